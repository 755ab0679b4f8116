#include "game/match/end_window.h"


namespace Marivo {

void EndWindow::OnShown() {
  shown = true;
  if (hasRewardedButton_) {
    SetRewardedButtonEnabled(coinsEarned > 0);
    rewardedUsed = false;
  }
  if (hasConfetti_) CreateConfetti();
}

void EndWindow::OnHidden() {
  shown = false;
  DestroyConfetti();
}

void EndWindow::SetRewardedButtonEnabled(bool enabled) {
  rewardedImageAlpha = enabled ? 1.0f : 0.3f;
  rewardedTextAlpha = enabled ? 1.0f : 0.3f;
  rewardedEnabled = enabled;
}

void EndWindow::RewardedHasBeenUsed() {
  if (report) report("DUPLICAR_ORO", "SI");
  rewardedUsed = true;
  coinsEarned *= 2;
  SetRewardedButtonEnabled(false);
}

}  // namespace Marivo
