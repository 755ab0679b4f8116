#pragma once
// The match summary on a result window: a row per figure, the player's column under the
// player's avatar and the rival's under the rival's, and the match's length.

#include <array>
#include <functional>
#include <string>

#include "game/model/match_summary.h"

namespace engine {
class Node;
}

namespace Marivo {

class MatchSummaryView {
 public:
  // Builds the table inside `panel`, its top edge at `top` (panel coordinates).
  MatchSummaryView(engine::Node& panel, float top);

  // Writes only what changed, so an open window costs nothing per frame.
  void Sync(const MatchSummary& summary, const std::string& playerAvatar, const std::string& rivalAvatar,
            const std::function<std::string(const std::string&)>& text);

  static constexpr float kHeight = 372;

 private:
  static constexpr size_t kRows = 6;
  engine::Node* root_ = nullptr;
  engine::Node* playerAvatar_ = nullptr;
  engine::Node* rivalAvatar_ = nullptr;
  std::array<engine::Node*, kRows> labels_{};
  std::array<engine::Node*, kRows> mine_{};
  std::array<engine::Node*, kRows> theirs_{};
  engine::Node* lengthLabel_ = nullptr;
  engine::Node* length_ = nullptr;
};

}  // namespace Marivo
