#pragma once
// A label that shows the coin balance, updated in the frame after any change.

#include <cstdint>

#include "engine/node.h"

namespace Marivo {

class Economy;

class CoinTextUpdater : public engine::Behaviour {
 public:
  // The first enable takes the node's label and shows the balance.
  void OnEnable() override;
  void Update(float dt) override;
  void UpdateText();

  int32_t currentValue = 0;
  engine::Label* coinText = nullptr;

  // The balance every coin label shows: the live controller's economy, handed in when it
  // becomes the live controller and taken back when it goes; null while there is none.
  static void SetEconomy(const Economy* economy) { economy_ = economy; }

 private:
  static inline const Economy* economy_ = nullptr;
  bool started_ = false;
  bool shown_ = false;  // a balance has been shown at least once
};

}  // namespace Marivo
