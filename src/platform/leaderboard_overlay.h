#pragma once
// Our own leaderboard screen, in the game's look: a dimmed backdrop, the popup panel with
// the title in its header band, the top entries (rank, name, score), the player's own rank
// beneath a rule, and a close button. Built from engine nodes under
// a parent the caller gives (the scene's root, or a layer of it); tapping outside the
// panel or the close button takes it away.

#include <functional>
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

  // The texts of the language in force when a page is shown.
  using TextsOf = std::function<LeaderboardTexts()>;

  explicit LeaderboardOverlay(engine::Node& parent, LeaderboardTexts texts = {});
  LeaderboardOverlay(engine::Node& parent, TextsOf texts);
  ~LeaderboardOverlay() override;

  // Shows `page`, replacing what was shown.
  void Show(const LeaderboardPage& page) override;
  void Close() override;
  bool IsShown() const override { return root_ != nullptr; }
  // The overlay's node ("LeaderboardOverlay"), or null when closed.
  engine::Node* Root() const { return root_; }

 private:
  engine::Node& parent_;
  TextsOf textsOf_;
  engine::Node* root_ = nullptr;
};

}  // namespace platform
