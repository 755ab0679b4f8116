#include "game/match/hud_elements.h"

#include "game/audio/sounds.h"
#include "game/diagnostics/debug_system.h"
#include "game/match/match_engine.h"

namespace Marivo {

void HudElements::Setup(Sounds* sounds, const std::string& fireClip) {
  sounds_ = sounds;
  fireClip_ = fireClip;
  shipsCrosses_.fill(engine::Color{1, 1, 1, 1});
}

void HudElements::InitHUD(MatchEngine& gm, const std::vector<Ship>* ships, bool isOpponent) {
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
    SetAvatar(gm.Economy().AvatarSprite(gm.Economy().PlayerAvatarIndex()));
    SetShip(gm.Economy().ShipSkinSprite(gm.Economy().PlayerShipIndex()));
    tier = gm.Economy().SkinTier(gm.Economy().PlayerShipIndex());
    loadout = &gm.Economy().PlayerLoadout();
  } else if (gm.CurrentMatch()) {
    SetName(gm.CurrentMatch()->rivalDisplayName_);
    SetShip(gm.Economy().ShipSkinSprite(gm.CurrentMatch()->rivalShipIndex_));
    tier = gm.Economy().SkinTier(gm.CurrentMatch()->rivalShipIndex_);
    if (gm.CurrentMatch()->rivalPowerUps_) loadout = &*gm.CurrentMatch()->rivalPowerUps_;
  }
  powerUpList.clear();
  Log(std::to_string(tier) + " POWER UPS");
  for (int i = 0; i < tier; ++i) {
    const Marivo_AttackType type = loadout != nullptr && static_cast<size_t>(i) < loadout->size()
                                       ? (*loadout)[static_cast<size_t>(i)]
                                       : Marivo_AttackType::BASIC;
    Log("POWER UP " + std::to_string(i + 1) + " : " + AttackTypeName(type));
    PowerUpInGame icon;
    icon.Initialize(!isOpponent, i, type, gm.Economy().PowerUpInfo(type));
    powerUpList.push_back(std::move(icon));
  }
}

void HudElements::UpdateShipCrosses(const std::vector<Ship>& ships, float volume, bool soundOn) {
  isAnyFire = false;
  crossCount = static_cast<int>(std::min(ships.size(), shipsCrosses_.size()));
  shipsAfloat = 0;
  for (size_t i = 0; i < static_cast<size_t>(crossCount); ++i) {
    shipsCrosses_[i] = ships[i].isSunk_ ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    shipsSunk_[i] = ships[i].isSunk_;
    if (!ships[i].isSunk_) ++shipsAfloat;
    if (ships[i].partsHit_ > 0 && !ships[i].isSunk_) isAnyFire = true;
  }
  if (!isAnyFire) {
    if (fireAudioSource_) fireAudioSource_->Stop();
    return;
  }
  if (sounds_ == nullptr || fireClip_.empty()) return;
  fireAudioSource_ = sounds_->PlayManualSound(fireClip_, fireAudioSource_, soundOn ? volume : 0, true);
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
