#include "game/powerups/power_up_store.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/audio/sounds.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"
#include "game/powerups/power_up_in_game.h"

namespace Marivo {

PowerUpStore::PowerUpStore(engine::Engine& engine, Economy& economy, Sounds* sounds, std::function<void()> openShop,
                           std::function<void()> play)
    : engine_(engine), economy_(economy), sounds_(sounds), openShop_(std::move(openShop)), play_(std::move(play)) {}

PowerUpStore::~PowerUpStore() { engine_.scheduler.StopAll(this); }

void PowerUpStore::PlaySound(const char* clip) {
  if (sounds_) sounds_->PlaySound(clip, 1);
}

void PowerUpStore::Show() {
  engine_.scheduler.StopAll(this);
  RemoveParticles();
  visible = true;
  closing = false;
  controlsEnabled = false;
  currentSlotIndex = 0;
  playButtonShown = false;
  spentCoins = 0;
  shownAt = engine_.Now();
  LoadData();
  // The gate winds open and its bolts strike home as the controls come on, in a spray of
  // sparks and a hiss of air.
  PlaySound("gate_mechanic");
  engine_.scheduler.Invoke(this, kEnterSeconds, [this] {
    EnableControls();
    PlaySound("gate_clank");
    CreateSparks();
    Sparks();
  });
}

void PowerUpStore::Sparks() {
  if (!particles) return;
  PlaySound("gate_air");
  ++sparks;
}

void PowerUpStore::Hide() {
  engine_.scheduler.StopAll(this);
  RemoveParticles();
  visible = closing = controlsEnabled = false;
}

void PowerUpStore::LoadData() {
  const int skin = economy_.PlayerShipIndex();
  shipImage = economy_.ShipSkinSprite(skin);
  noSlotsAvailable = false;
  powerUpButtonList.clear();
  const std::vector<Marivo_PowerUpInfo>& catalogue = economy_.PowerUpsCatalogue();
  for (size_t i = 0; i < catalogue.size(); ++i) {
    const Marivo_PowerUpInfo& info = catalogue[i];
    PowerUpButton button;
    button.powerUpIndex = static_cast<int>(i);
    button.type = info.type_;
    button.name = std::string("PowerUp_") + AttackTypeName(info.type_);
    button.sprite = info.sprite_;
    button.nameText = economy_.Text(info.textCode_);
    button.price = info.price_;
    button.priceText = Economy::CoinsToString(info.price_);
    button.cooldown = info.cooldown_;
    button.enabled = !GotPowerUp(info.type_);
    powerUpButtonList.push_back(std::move(button));
  }
  slotList.assign(static_cast<size_t>(std::max(0, economy_.SkinTier(skin))), SlotScript{});
  UpdateSelectors();
}

bool PowerUpStore::GotPowerUp(Marivo_AttackType type) const {
  const std::vector<Marivo_AttackType>& loadout = economy_.Loadout();
  return std::find(loadout.begin(), loadout.end(), type) != loadout.end();
}

void PowerUpStore::PressPowerUp(int powerUpIndex) {
  if (!visible || !controlsEnabled || currentSlotIndex == -1) return;
  if (powerUpIndex < 0 || static_cast<size_t>(powerUpIndex) >= powerUpButtonList.size()) return;
  const PowerUpButton& button = powerUpButtonList[static_cast<size_t>(powerUpIndex)];
  // Each kind goes into the loadout once: a disabled button takes no press.
  if (!button.enabled) return;
  if (economy_.CoinAmount() < button.price) {
    if (openShop_) openShop_();
    return;
  }
  PlaySound("powerup_add");
  AddPowerUp(powerUpIndex);
}

void PowerUpStore::AddPowerUp(int powerUpIndex) {
  PowerUpButton& button = powerUpButtonList[static_cast<size_t>(powerUpIndex)];
  economy_.AddCoins(-button.price, true);
  spentCoins += button.price;
  button.enabled = false;
  SlotScript& slot = slotList[static_cast<size_t>(currentSlotIndex)];
  slot.type_ = button.type;
  slot.icon = button.sprite;
  IncreaseCurrentSlot();
}

void PowerUpStore::IncreaseCurrentSlot() {
  if (currentSlotIndex + 1 > static_cast<int>(slotList.size()) - 1) {
    currentSlotIndex = -1;
    noSlotsAvailable = true;
  } else {
    ++currentSlotIndex;
  }
  UpdateSelectors();
  if (currentSlotIndex != 0 && !playButtonShown) playButtonShown = true;
}

void PowerUpStore::DecreaseCurrentSlot() {
  if (currentSlotIndex - 1 < 0) return;
  --currentSlotIndex;
  UpdateSelectors();
}

void PowerUpStore::UpdateSelectors() {
  for (size_t i = 0; i < slotList.size(); ++i) slotList[i].selector = static_cast<int>(i) == currentSlotIndex;
}

void PowerUpStore::PressBackButton() {
  // Only an open window closes; a second press while the gate closes finds nothing to pay.
  if (!visible || closing) return;
  controlsEnabled = false;
  closing = true;
  closedAt = engine_.Now();
  PlaySound("click");
  GetMyMoneyBack();
  engine_.scheduler.StopAll(this);
  engine_.scheduler.Invoke(this, kExitSeconds, [this] { DisableWindow(); });
}

void PowerUpStore::GetMyMoneyBack() {
  if (spentCoins <= 0) return;
  economy_.AddCoins(spentCoins, true);
  PlaySound("coins_refund");
  Log("POWER-UPS REFUNDED: " + std::to_string(spentCoins));
  spentCoins = 0;  // what this opening took is paid back once
}

void PowerUpStore::DisableWindow() {
  visible = closing = controlsEnabled = false;
}

void PowerUpStore::PressPlayButton() {
  if (!visible || !controlsEnabled) return;
  PlaySound("click");
  std::vector<Marivo_AttackType> loadout(slotList.size(), Marivo_AttackType::BASIC);
  for (size_t i = 0; i < slotList.size(); ++i) loadout[i] = slotList[i].type_;
  economy_.SetLoadout(loadout);
  controlsEnabled = false;
  if (play_) play_();
}

}  // namespace Marivo
