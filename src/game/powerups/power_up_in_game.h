#pragma once
// One power-up button of a HUD during a match: its state, its cooldown count and how it
// looks in each state. The HUD view draws it from these fields.

#include <string>

#include "game/board/records.h"
#include "game/powerups/power_up_status.h"

namespace Marivo {

class PowerUpInGame {
 public:
  // Draw orders of the button: a pressed one lies above the others.
  static constexpr int kSortingOrder = 59;
  static constexpr int kPressedSortingOrder = 62;

  // `info` is the catalogue entry of the type (null for an empty BASIC slot).
  void Initialize(bool isRival, int index, Marivo_AttackType attackType, const Marivo_PowerUpInfo* info);

  void SetStatus(PowerUpStatus status);
  PowerUpStatus GetStatus() const { return status_; }
  // One turn of cooldown; true when the power-up has just become available again.
  bool DecreaseCooldown(bool isRivals);
  void RestoreAnimation() { ++idleRestarts_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }

  bool isRival_ = false;
  int index_ = 0;
  Marivo_AttackType attackType_ = Marivo_AttackType::BASIC;
  PowerUpStatus status_ = PowerUpStatus::EMPTY;
  int coldown_ = 1;

  // What the button shows.
  std::string name;    // "PowerUp_<type>", with "CLICKABLE_" before it on the player's side
  std::string sprite;  // the catalogue icon
  int catalogueCooldown = 1;
  int sortingOrder = kSortingOrder;
  bool pressedEffectShown = false;
  bool shineShown = false;  // shadow, glow and moving shine
  bool iconShown = false;
  bool cooldownShown = false;
  float cooldownFill = 0;  // the part of the cooldown left, for the radial dial
  bool clickable = false;
  float alpha_ = 0;
  int idleRestarts_ = 0;
};

}  // namespace Marivo
