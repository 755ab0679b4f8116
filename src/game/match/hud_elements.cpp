#include "game/match/hud_elements.h"

#include "game/audio/audio_manager.h"
#include "game/diagnostics/debug_system.h"
#include "game/match/game_manager.h"

namespace Marivo {

void HudElements::Setup(const std::string& fireClip) {
  fireClip_ = fireClip;
  shipsCrosses_.fill(engine::Color{1, 1, 1, 1});
}

void HudElements::InitHUD(GameManager& gm, const std::vector<Ship>* ships, bool isOpponent) {
  isOpponent_ = isOpponent;
  if (ships == nullptr || ships->empty()) {
    Log("Ships list EMPTY. Something went WRONG.");
    return;
  }
  UpdateShipCrosses(*ships, 0, gm.SoundOn());
  int tier = 0;
  const std::vector<Marivo_AttackType>* loadout = nullptr;
  if (isOpponent) {
    SetName(gm.userName);
    SetAvatar(gm.AvatarSprite(gm.PlayerAvatarIndex()));
    SetShip(gm.ShipSkinSprite(gm.PlayerShipIndex()));
    tier = gm.SkinTier(gm.PlayerShipIndex());
    loadout = &gm.PlayerLoadout();
  } else if (gm.match_) {
    SetName(gm.match_->rivalDisplayName_);
    SetShip(gm.ShipSkinSprite(gm.match_->rivalShipIndex_));
    tier = gm.SkinTier(gm.match_->rivalShipIndex_);
    if (gm.match_->rivalPowerUps_) loadout = &*gm.match_->rivalPowerUps_;
  }
  powerUpList.clear();
  Log(std::to_string(tier) + " POWER UPS");
  for (int i = 0; i < tier; ++i) {
    const Marivo_AttackType type = loadout != nullptr && static_cast<size_t>(i) < loadout->size()
                                       ? (*loadout)[static_cast<size_t>(i)]
                                       : Marivo_AttackType::BASIC;
    Log("POWER UP " + std::to_string(i + 1) + " : " + AttackTypeName(type));
    PowerUpInGame icon;
    icon.Initialize(!isOpponent, i, type, gm.PowerUpInfo(type));
    powerUpList.push_back(std::move(icon));
  }
}

void HudElements::UpdateShipCrosses(const std::vector<Ship>& ships, float volume, bool soundOn) {
  isAnyFire = false;
  crossCount = static_cast<int>(std::min(ships.size(), shipsCrosses_.size()));
  for (size_t i = 0; i < static_cast<size_t>(crossCount); ++i) {
    shipsCrosses_[i] = ships[i].isSunk_ ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    if (ships[i].partsHit_ > 0 && !ships[i].isSunk_) isAnyFire = true;
  }
  if (!isAnyFire) {
    if (fireAudioSource_) fireAudioSource_->Stop();
    return;
  }
  if (AudioManager::Instance == nullptr || fireClip_.empty()) return;
  fireAudioSource_ = AudioManager::Instance->PlayManualSound(fireClip_, fireAudioSource_, soundOn ? volume : 0, true);
}

void HudElements::SetAlpha(float alphaValue) {
  alpha = alphaValue;
  for (PowerUpInGame& icon : powerUpList) icon.SetAlpha(alphaValue);
}

std::vector<int> HudElements::UpdatePowerUpCooldowns() {
  std::vector<int> restored;
  for (PowerUpInGame& icon : powerUpList)
    if (icon.DecreaseCooldown(!isOpponent_)) restored.push_back(icon.index_);
  return restored;
}

}  // namespace Marivo
