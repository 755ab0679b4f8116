// The coin balance and the rewards of rewarded videos.

#include <algorithm>
#include <limits>

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"

namespace Marivo {

void Economy::AddCoins(int32_t amountAdded, bool save) {
  Report(amountAdded < 0 ? "GASTAR_MONEDAS" : "GANAR_MONEDAS", std::to_string(amountAdded));
  // A 32-bit balance cannot hold more: it stops at its limits instead of wrapping round.
  const int64_t balance = int64_t{coinAmount} + amountAdded;
  coinAmount = static_cast<int32_t>(
      std::clamp<int64_t>(balance, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  saved_.Set(PP_Coins, coinAmount);
  if (save) saved_.Save("the coin balance waits for the next save");
}

std::string Economy::CoinsToString(int32_t coinAmount) {
  // Groups of three digits from the right; a minus sign counts as a digit.
  const std::string digits = std::to_string(coinAmount);
  const size_t n = digits.size();
  const size_t firstGroup = n % 3 == 0 ? 3 : n % 3;
  std::string result;
  result.reserve(n + n / 3);
  for (size_t i = 0; i < n; ++i) {
    if (i != 0 && i >= firstGroup && (i - firstGroup) % 3 == 0) result += ' ';
    result += digits[i];
  }
  return result;
}

void Economy::OnRewardEarned() { RealRewardedRewardUser(); }

void Economy::RealRewardedRewardUser() {
  switch (nextReward_) {
    case Marivos_Rewards::DOUBLE_POINTS_WIN:
      if (rewardedWinWindow_ == nullptr) {
        Log("REWARD NOT PAID: NO WIN WINDOW TO DOUBLE");
        return;
      }
      AddCoins(rewardedWinWindow_->CoinsEarned(), true);
      rewardedWinWindow_->RewardedHasBeenUsed();
      return;
    case Marivos_Rewards::COINS:
      Report("REWARDED_TIENDA", "OK");
      AddCoins(coinsForRewarded, true);
      return;
  }
}

}  // namespace Marivo
