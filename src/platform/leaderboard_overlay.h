#pragma once
// Our own leaderboard screen: a dimmed backdrop, a panel with the top entries (rank, name,
// score), the player's own rank beneath, and a close button. Built from engine nodes under
// a parent the caller gives (the scene's root, or a layer of it); tapping outside the
// panel or the close button takes it away.

#include <string>

#include "engine/node.h"
#include "platform/game_services.h"

namespace platform {

// The overlay's texts, in the player's language (the caller looks them up).
struct LeaderboardTexts {
  std::string title = "Scoreboard";
  std::string you = "You";
  std::string noScore = "No score yet";
  std::string empty = "No scores yet";
  std::string close = "Close";
};

class LeaderboardOverlay final : public LeaderboardView {
 public:
  static constexpr int kSortingOrder = 900;

  explicit LeaderboardOverlay(engine::Node& parent, LeaderboardTexts texts = {});
  ~LeaderboardOverlay() override;

  // Shows `page`, replacing what was shown.
  void Show(const LeaderboardPage& page) override;
  void Close() override;
  bool IsShown() const override { return root_ != nullptr; }
  // The overlay's node ("LeaderboardOverlay"), or null when closed.
  engine::Node* Root() const { return root_; }

 private:
  engine::Node& parent_;
  LeaderboardTexts texts_;
  engine::Node* root_ = nullptr;
};

}  // namespace platform
