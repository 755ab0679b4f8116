#include "game/powerups/power_up_in_game.h"

namespace Marivo {

void PowerUpInGame::Initialize(bool isRival, int index, Marivo_AttackType attackType, const Marivo_PowerUpInfo* info) {
  isRival_ = isRival;
  index_ = index;
  attackType_ = attackType;
  name = std::string(isRival ? "" : "CLICKABLE_") + "PowerUp_" + AttackTypeName(attackType);
  if (attackType != Marivo_AttackType::BASIC && info != nullptr) {
    sprite = info->sprite_;
    // A catalogue cooldown below one turn would never count down; one is the least.
    catalogueCooldown = info->cooldown_ < 1 ? 1 : info->cooldown_;
    coldown_ = catalogueCooldown;
    SetStatus(PowerUpStatus::ENABLED);
  } else {
    SetStatus(PowerUpStatus::EMPTY);
  }
  SetAlpha(0);
}

void PowerUpInGame::SetStatus(PowerUpStatus status) {
  status_ = status;
  sortingOrder = status == PowerUpStatus::PRESSED ? kPressedSortingOrder : kSortingOrder;
  pressedEffectShown = status == PowerUpStatus::PRESSED;
  shineShown = status == PowerUpStatus::ENABLED && !isRival_;
  iconShown = status == PowerUpStatus::ENABLED || status == PowerUpStatus::PRESSED || status == PowerUpStatus::COOLDOWN;
  cooldownShown = status == PowerUpStatus::COOLDOWN;
  cooldownFill = static_cast<float>(coldown_) / static_cast<float>(catalogueCooldown);
  clickable = status == PowerUpStatus::ENABLED && !isRival_;
}

bool PowerUpInGame::DecreaseCooldown(bool isRivals) {
  if (status_ != PowerUpStatus::COOLDOWN) return false;
  --coldown_;
  cooldownFill = static_cast<float>(coldown_) / static_cast<float>(catalogueCooldown);
  if (coldown_ > 0) return false;
  if (!isRivals) RestoreAnimation();
  coldown_ = catalogueCooldown;
  SetStatus(PowerUpStatus::ENABLED);
  return true;
}

}  // namespace Marivo
