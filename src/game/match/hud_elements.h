#pragma once
// One heads-up display of the game screen. Each board has one; it shows the side that
// fires at that board (name, avatar, skin, power-ups and, for the local player, the turn
// timer) and the board's own fleet as ten silhouettes by size, crossed out in red once sunk. While a ship of
// that fleet burns, the HUD loops the fire sound. The view draws it from these fields.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/geometry.h"
#include "game/board/records.h"
#include "game/powerups/power_up_in_game.h"

namespace Marivo {

class MatchEngine;
class Sounds;

class HudElements {
 public:
  // The looping fire sound of the HUD, a manual sound of the audio manager made on the
  // first fire.
  void Setup(Sounds* sounds, const std::string& fireClip);

  void SetName(std::string name) { nameText = std::move(name); }
  // Shown only when a picture is given.
  void SetAvatar(std::optional<std::string> avatar) { avatarImage_ = std::move(avatar); }
  void SetShip(std::optional<std::string> ship) { shipImage_ = std::move(ship); }

  // Prepares the HUD for a match. `ships` null: logs and leaves the HUD as it was.
  void InitHUD(MatchEngine& gm, const std::vector<Ship>* ships, bool isOpponent);
  // Crosses red for sunk ships; the fire sound loops at `volume` while one burns.
  void UpdateShipCrosses(const std::vector<Ship>& ships, float volume, bool soundOn);

  void Show() { SetAlpha(1); }
  void Hide() { SetAlpha(0); }
  // The profile background and the ship picture keep their alpha.
  void SetAlpha(float alphaValue);

  // One cooldown step over the icons in slot order; the indices of the icons that have
  // just become available again.
  std::vector<int> UpdatePowerUpCooldowns();

  std::string nameText;
  std::optional<std::string> avatarImage_;
  std::optional<std::string> shipImage_;
  std::array<engine::Color, SHIP_SIZES.size()> shipsCrosses_{};
  // Each ship of the fleet, by fleet order: drawn as its silhouette, crossed out once sunk.
  std::array<bool, SHIP_SIZES.size()> shipsSunk_{};
  int crossCount = static_cast<int>(SHIP_SIZES.size());
  int shipsAfloat = static_cast<int>(SHIP_SIZES.size());  // crosses still white
  bool hasTimer = false;  // the local player's HUD has the turn timer
  std::vector<PowerUpInGame> powerUpList;
  Sounds* sounds_ = nullptr;
  std::string fireClip_;
  engine::AudioSource* fireAudioSource_ = nullptr;
  bool isAnyFire = false;
  bool isOpponent_ = false;
  float alpha = 1;  // of avatar, border, name, crosses and timer parts
};

}  // namespace Marivo
