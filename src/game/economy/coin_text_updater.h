#pragma once
// A label that shows the coin balance, updated in the frame after any change.

#include <cstdint>

#include "engine/node.h"

namespace Marivo {

class CoinTextUpdater : public engine::Behaviour {
 public:
  // The first enable takes the node's label and shows the balance.
  void OnEnable() override;
  void Update(float dt) override;
  void UpdateText();

  int32_t currentValue = 0;
  engine::Label* coinText = nullptr;

 private:
  bool started_ = false;
  bool shown_ = false;  // a balance has been shown at least once
};

}  // namespace Marivo
