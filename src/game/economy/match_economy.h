#pragma once
// What the match reads of the catalogues and the saved state, and how it pays: the one
// door from the match into the economy. The economy implements it; a match test may hand
// the match any other implementation. Nothing here exposes how the economy stores things,
// so a change inside the economy rebuilds the match only when this door changes.

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/records.h"
#include "game/economy/economy_links.h"

namespace Marivo {

class MatchEconomy {
 public:
  virtual ~MatchEconomy() = default;

  // The player's placed fleet (`shipsInfo`), made empty when none is saved yet; the same
  // objects become the match's `myShips_`.
  virtual std::vector<Ship>& PlayerFleet() = 0;
  // The player's loadout (`powerUps`), one slot per tier of the skin.
  virtual std::vector<Marivo_AttackType>& PlayerLoadout() = 0;
  virtual int PlayerAvatarIndex() const = 0;
  virtual int PlayerShipIndex() const = 0;

  virtual const std::vector<Marivo_ShipInfo>& ShipsCatalogue() const = 0;
  virtual int AvatarCount() const = 0;
  virtual const std::vector<std::string>& ComputerNames() const = 0;
  // Null for a type the catalogue does not list.
  virtual const Marivo_PowerUpInfo* PowerUpInfo(Marivo_AttackType type) const = 0;
  // Sprite names by catalogue index; empty for an index outside the catalogue.
  virtual std::string ShipSkinSprite(int skinIndex) const = 0;
  virtual std::string AvatarSprite(int avatarIndex) const = 0;
  // The plane and its shadow a skin's attacks fly with; empty when the skin has none.
  virtual std::string PlaneSprite(int skinIndex) const = 0;
  virtual std::string PlaneShadowSprite(int skinIndex) const = 0;
  // The index of the plane a skin flies (0 when the skin is unknown).
  virtual int PlaneIndex(int skinIndex) const = 0;
  // 0 for an index outside the catalogue.
  virtual int SkinTier(int skinIndex) const = 0;

  // Coins the match pays (negative to charge), saved at once.
  virtual void PayCoins(int amount) = 0;
  // What the end of a match leaves in the saved state, stored and saved at once: one more
  // match played, and a first win remembered.
  virtual void StoreMatchEnd(bool won) = 0;
  // The player has won a match before (the computer plays its first matches softer).
  virtual bool FirstMatchWon() const = 0;
  // The rewarded video the player is about to watch, and the win window it would double
  // (null when no win window is shown).
  virtual void SetNextReward(Marivos_Rewards reward) = 0;
  virtual void SetRewardedWinWindow(RewardedWinWindow* window) = 0;

  // The text of a key in the player's language; the key itself when there is no table.
  virtual std::string Text(const std::string& key) const = 0;
  virtual bool IsSoundOn() const = 0;
  virtual bool CameraPan() const = 0;
  // The settings' "Fast animations": the match plays at twice the speed.
  virtual bool FastAnimations() const { return false; }
  // The computer level chosen in the settings, as stored (0 Easy, 1 Normal, 2 Hard).
  virtual int32_t ComputerLevelStored() const { return 1; }
};

}  // namespace Marivo
