// The rules of the avatar and ship-skin stores on the saved state: selecting an owned
// entry, unlocking a bought one, and whether a skin opens a tier the player lacks. The
// popups (frontend/store_popups.cpp) show the results and play the sounds.

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"

namespace Marivo {

namespace {

constexpr const char* kStoreChoiceWaits = "the store's choice waits for the next save";

}  // namespace

bool Economy::IsNewTier(int32_t skin) const {
  if (skin < 0 || static_cast<size_t>(skin) >= shipsArray.size()) return true;
  const int32_t tier = shipsArray[static_cast<size_t>(skin)].tier_;
  for (const Marivo_ShipInfo& owned : shipsArray)
    if (owned.unlocked_ && owned.tier_ == tier) return false;
  return true;
}

int32_t Economy::AvatarPrice(int32_t avatar) const {
  return avatar >= 0 && static_cast<size_t>(avatar) < avatarsArray.size()
             ? avatarsArray[static_cast<size_t>(avatar)].price_
             : 0;
}

int32_t Economy::ShipPrice(int32_t skin) const {
  return skin >= 0 && static_cast<size_t>(skin) < shipsArray.size() ? shipsArray[static_cast<size_t>(skin)].price_ : 0;
}

bool Economy::IsAvatarOwned(int32_t avatar) const {
  return avatar >= 0 && static_cast<size_t>(avatar) < avatarsArray.size() &&
         avatarsArray[static_cast<size_t>(avatar)].unlocked_;
}

bool Economy::IsShipOwned(int32_t skin) const {
  return skin >= 0 && static_cast<size_t>(skin) < shipsArray.size() && shipsArray[static_cast<size_t>(skin)].unlocked_;
}

void Economy::SelectAvatar(int32_t avatar) {
  avatarIndex = avatar;
  saved_.Set(PP_Avatar, avatar);
  saved_.Save(kStoreChoiceWaits);
}

void Economy::UnlockAvatar(int32_t avatar) {
  if (avatar < 0 || static_cast<size_t>(avatar) >= avatarsArray.size()) return;
  avatarIndex = avatar;
  avatarsArray[static_cast<size_t>(avatar)].unlocked_ = true;
  saved_.Set(PP_Avatar_Prefix, static_cast<size_t>(avatar), 1);
  saved_.Set(PP_Avatar, avatar);
}

void Economy::SelectShip(int32_t skin) {
  shipIndex = skin;
  // The loadout is cleared: the new skin's tier sets the number of slots.
  powerUps.assign(static_cast<size_t>(std::max(0, SkinTier(skin))), Marivo_AttackType::BASIC);
  saved_.Set(PP_Ship, skin);
  saved_.Save(kStoreChoiceWaits);
}

void Economy::UnlockShip(int32_t skin) {
  if (skin < 0 || static_cast<size_t>(skin) >= shipsArray.size()) return;
  shipIndex = skin;
  powerUps.assign(static_cast<size_t>(std::max(0, SkinTier(skin))), Marivo_AttackType::BASIC);
  shipsArray[static_cast<size_t>(skin)].unlocked_ = true;
  saved_.Set(PP_Ship_Prefix, static_cast<size_t>(skin), 1);
  saved_.Set(PP_Ship, skin);
  saved_.Save(kStoreChoiceWaits);
}

bool Economy::PayForAvatar(int32_t avatar) {
  const int32_t price = AvatarPrice(avatar);
  if (coinAmount < price) return false;
  Report("COMPRAR_AVATAR", "AVATAR_" + std::to_string(avatar));
  AddCoins(-price, false);
  return true;
}

bool Economy::PayForShip(int32_t skin) {
  const int32_t price = ShipPrice(skin);
  if (coinAmount < price) return false;
  Report("COMPRAR_BARCO", "SHIP_" + std::to_string(skin));
  if (IsNewTier(skin))
    Report("PARTIDAS_ALCANZAR_TIER_" + std::to_string(SkinTier(skin)), std::to_string(playedMatches));
  AddCoins(-price, false);
  return true;
}

void Economy::SavePreferences() { saved_.Save(kStoreChoiceWaits); }

}  // namespace Marivo
