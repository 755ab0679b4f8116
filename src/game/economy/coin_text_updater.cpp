#include "game/economy/coin_text_updater.h"

#include "game/economy/economy.h"
#include "game/game_manager.h"

namespace Marivo {

void CoinTextUpdater::OnEnable() {
  if (started_) return;
  started_ = true;
  if (node() != nullptr) coinText = node()->label();
  UpdateText();
}

void CoinTextUpdater::Update(float) {
  // Until a controller exists there is no balance; the first one seen is shown even
  // when it equals the initial currentValue.
  if (GameManager::Instance == nullptr) return;
  if (!shown_ || currentValue != GameManager::Instance->Economy().CoinAmount()) UpdateText();
}

void CoinTextUpdater::UpdateText() {
  if (GameManager::Instance == nullptr) return;
  currentValue = GameManager::Instance->Economy().CoinAmount();
  if (coinText != nullptr) coinText->text = Economy::CoinsToString(currentValue);
  shown_ = true;
}

}  // namespace Marivo
