#pragma once
// The power-up window over the pre-match screen: the catalogue's buttons, one slot per
// tier of the selected skin, each kind at most once. Coins are taken when a power-up
// enters a slot and given back, exactly once, when the player leaves with Back; Play
// keeps the purchase and starts the match. The view draws from these fields.

#include <functional>
#include <string>
#include <vector>

#include "game/board/records.h"

namespace engine {
struct Engine;
}

namespace Marivo {

class Economy;
class Sounds;

class PowerUpStore {
 public:
  // How long the gate takes to open (controls come on at its end) and to close.
  static constexpr double kEnterSeconds = 0.45;
  static constexpr double kExitSeconds = 0.3;

  // One catalogue entry's button.
  struct PowerUpButton {
    int powerUpIndex = 0;
    Marivo_AttackType type = Marivo_AttackType::BASIC;
    std::string name;       // "PowerUp_<type>"
    std::string sprite;     // the catalogue icon
    std::string nameText;   // the power-up's name in the player's language
    std::string priceText;  // grouped digits
    int price = 0;
    int cooldown = 1;
    bool enabled = true;
  };
  // One slot of the loadout.
  struct SlotScript {
    Marivo_AttackType type_ = Marivo_AttackType::BASIC;
    std::string icon;       // shown once filled
    bool selector = false;  // the slot the next power-up goes into
  };

  // `openShop` opens the coin shop; `play` starts the match once the loadout is stored.
  PowerUpStore(engine::Engine& engine, Economy& economy, Sounds* sounds, std::function<void()> openShop,
               std::function<void()> play);
  ~PowerUpStore();
  PowerUpStore(const PowerUpStore&) = delete;
  PowerUpStore& operator=(const PowerUpStore&) = delete;

  // The window becomes visible: controls off, slot cursor on the first slot, nothing
  // spent, the catalogue and the slots of the skin's tier built, then the gate opens.
  void Show();
  // Hidden at once, with nothing refunded (the pre-match screen is being prepared or left).
  void Hide();
  void EnableControls() { controlsEnabled = true; }
  // A catalogue button: buys into the current slot, or opens the coin shop when short.
  void PressPowerUp(int powerUpIndex);
  void AddPowerUp(int powerUpIndex);
  void IncreaseCurrentSlot();
  void DecreaseCurrentSlot();
  void UpdateSelectors();
  // Controls off, what this opening took comes back, the gate closes.
  void PressBackButton();
  void GetMyMoneyBack();
  void DisableWindow();
  // Ignored unless the controls are on: the slots become the loadout and the match starts.
  void PressPlayButton();

  // True when the loadout holds `type`.
  bool GotPowerUp(Marivo_AttackType type) const;

  // The gate's sparks, as its bolts strike home: made (CreateSparks), thrown with the
  // air's hiss (Sparks), and gone when the window next opens or hides (RemoveParticles).
  void CreateSparks() { particles = true; }
  void Sparks();
  void RemoveParticles() { particles = false; }

  bool visible = false;
  bool closing = false;
  bool controlsEnabled = false;
  int spentCoins = 0;
  int currentSlotIndex = 0;  // -1 once every slot is filled
  bool playButtonShown = false;
  bool noSlotsAvailable = false;
  double shownAt = 0, closedAt = 0;  // when the gate started to open and to close
  bool particles = false;            // the gate's sparks are there
  int sparks = 0;                    // throws of sparks so far; the view bursts on each new one
  std::string shipImage;
  std::vector<PowerUpButton> powerUpButtonList;
  std::vector<SlotScript> slotList;

 private:
  void LoadData();
  void PlaySound(const char* clip);

  engine::Engine& engine_;
  Economy& economy_;
  Sounds* sounds_;
  std::function<void()> openShop_, play_;
};

}  // namespace Marivo
