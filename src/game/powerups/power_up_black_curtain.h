#pragma once
// The dark curtain over the game screen while a special attack is aimed: its hole leaves
// the squares the attack may be centred on visible, and a reticle in the attack's colour
// frames them. Sizes are in the game screen's units (the view scales them to the board).

#include "engine/geometry.h"
#include "game/board/records.h"

namespace Marivo {

class PowerUpBlackCurtain {
 public:
  // Sizes and colours the curtain for an attack type.
  void SetSize(Marivo_AttackType attackType) {
    nextAttack = attackType;
    switch (attackType) {
      case Marivo_AttackType::ATOMIC: holeScale = {41, 41}, frameSize = {4.15f, 4.15f}; break;
      case Marivo_AttackType::BURST: holeScale = {51, 31}, frameSize = {5.15f, 3.15f}; break;
      default: holeScale = {51, 51}, frameSize = {5.15f, 5.15f}; break;
    }
    const int type = static_cast<int>(attackType);
    frameColor = colorReticula[static_cast<size_t>(type >= 1 && type <= 3 ? type - 1 : 0)];
  }
  void ShowReticula(bool show) { reticleShown = show; }

  // By attack type TRIPLE, ATOMIC, BURST; scene-set.
  engine::Color colorReticula[3] = {engine::Color::Hex("#FF8A1F"), engine::Color::Hex("#C8FF3A"),
                                    engine::Color::Hex("#FF8A1F")};
  Marivo_AttackType nextAttack = Marivo_AttackType::TRIPLE;
  engine::Vec2 holeScale{51, 51};
  engine::Vec2 frameSize{5.15f, 5.15f};
  engine::Color frameColor = engine::Color::Hex("#FF8A1F");
  bool reticleShown = false;
};

}  // namespace Marivo
