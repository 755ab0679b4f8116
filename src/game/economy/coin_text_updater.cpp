#include "game/economy/coin_text_updater.h"

#include "game/economy/economy.h"

namespace Marivo {

void CoinTextUpdater::OnEnable() {
  if (started_) return;
  started_ = true;
  if (node() != nullptr) coinText = node()->label();
  UpdateText();
}

void CoinTextUpdater::Update(float) {
  // Until there is an economy there is no balance; the first one seen is shown even
  // when it equals the initial currentValue.
  if (economy_ == nullptr) return;
  if (!shown_ || currentValue != economy_->CoinAmount()) UpdateText();
}

void CoinTextUpdater::UpdateText() {
  if (economy_ == nullptr) return;
  currentValue = economy_->CoinAmount();
  if (coinText != nullptr) coinText->text = Economy::CoinsToString(currentValue);
  shown_ = true;
}

}  // namespace Marivo
