#pragma once
// The win and lose windows' state: the coins of the match, the player's avatar and skin,
// the rewarded double-coins button and the confetti. The view draws it.

#include <optional>
#include <string>

#include "game/economy/economy_links.h"

namespace Marivo {

class EndWindow final : public RewardedWinWindow {
 public:
  EndWindow(bool hasRewardedButton, bool hasConfetti)
      : hasRewardedButton_(hasRewardedButton), hasConfetti_(hasConfetti) {}

  // Called when the window opens and when it closes.
  void OnShown();
  void OnHidden();
  void SetRewardedButtonEnabled(bool enabled);
  // The rewarded advertisement paid the extra coins: the window shows the doubled amount.
  void RewardedHasBeenUsed() override;
  int32_t CoinsEarned() const override { return coinsEarned; }
  void CreateConfetti() { ++confettiObject; }
  void DestroyConfetti() { confettiObject = 0; }

  bool HasRewardedButton() const { return hasRewardedButton_; }
  // Where the window's analytics event goes; the match hands on its own.
  EventReport report;
  bool HasConfetti() const { return hasConfetti_; }

  bool shown = false;
  std::optional<std::string> avatarImage;
  std::optional<std::string> shipImage;
  int coinsEarned = 0;
  bool rewardedEnabled = false;
  bool rewardedUsed = false;
  float rewardedImageAlpha = 1;
  float rewardedTextAlpha = 1;
  // Non-zero while confetti shows; counts the confetti created so the view restarts it.
  int confettiObject = 0;

 private:
  bool hasRewardedButton_;
  bool hasConfetti_;
};

}  // namespace Marivo
