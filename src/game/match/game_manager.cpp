#include "game/match/game_manager.h"

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/text/game_texts_container.h"

namespace Marivo {

GameManager* GameManager::Instance = nullptr;

const char* GameModeName(GameMode mode) {
  switch (mode) {
    case GameMode::PRACTICE: return "PRACTICE";
    case GameMode::ONLINE: return "ONLINE";
    case GameMode::FAKE_ONLINE: return "FAKE_ONLINE";
  }
  return "UNKNOWN";
}

GameManager::GameManager(engine::Engine& engine) : engine_(engine) {
  if (Instance == nullptr) Instance = this;
}

GameManager::~GameManager() {
  engine_.updates.RemoveAll(this);
  DropMatch();
  engine_.scheduler.StopAll(this);
  if (soundSwitch_ == audioManager_.get()) soundSwitch_ = nullptr;
  if (Instance == this) Instance = nullptr;
}

std::string GameManager::StartUp() {
  // A second controller stays inert: the first one keeps the game.
  if (!IsInstance()) return {};
  if (std::string fatal = LoadCatalogues(); !fatal.empty()) return fatal;
  audioManager_ = std::make_unique<AudioManager>(*engine_.audio, *engine_.clock, *engine_.preferences);
  if (audioManager_->IsInstance()) soundSwitch_ = audioManager_.get();
  if (std::string fatal = CreateTextsContainer(); !fatal.empty()) return fatal;
  if (userName.empty()) userName = Text("default_username");
  if (engine_.preferences->GetInt(PP_gameLaunched) == 0) ResetPreferences();
  LoadDataFromPreferences();
  powerUpIntroClips = {"voice_powerup_0", "voice_powerup_1", "voice_powerup_2"};
  powerUpConfirmedClips = {"voice_confirm_0", "voice_confirm_1", "voice_confirm_2"};

  playersElements.Setup("fire_loop");
  opponentsElements.Setup("fire_loop");
  opponentsElements.hasTimer = true;
  opponentsSpecialAttackEffect.Setup("alarm");
  opponentsSpecialAttackEffect.OnEnable();

  engine_.updates.Add(this, 0, [this](float dt) { MatchTick(dt); });
  engine_.updates.Add(this, 5, [this](float) { audioManager_->Update(); });
  engine_.updates.Add(this, 20, [this](float) { inGameAnimations.Update(); });
  // The main menu comes with the front end; until then the game waits for a match.
  activeLayer_ = Marivo_Layer::MainMenu;
  return {};
}

double GameManager::Now() const { return engine_.Now(); }

void GameManager::PlaySound(const std::string& clip, float volume) {
  if (AudioManager::Instance) AudioManager::Instance->PlaySound(clip, volume);
}

Grid* GameManager::BoardOf(bool toEnemy) {
  if (!match_) return nullptr;
  auto& grid = toEnemy ? match_->rivalsGrid_ : match_->myGrid_;
  return grid ? &*grid : nullptr;
}

std::vector<Ship>* GameManager::FleetOf(bool toEnemy) {
  if (!match_) return nullptr;
  return toEnemy ? &match_->rivalShips_ : &match_->myShips_;
}

// ---- What the match reads of the economy and the text table ---------------------------

namespace {

template <typename T>
const T* At(const std::vector<T>& items, int index) {
  return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

std::vector<Ship>& GameManager::PlayerFleet() {
  if (!shipsInfo) shipsInfo.emplace();
  return *shipsInfo;
}
std::vector<Marivo_AttackType>& GameManager::PlayerLoadout() { return powerUps; }
int GameManager::PlayerAvatarIndex() const { return avatarIndex; }
int GameManager::PlayerShipIndex() const { return shipIndex; }
const std::vector<Marivo_ShipInfo>& GameManager::ShipsCatalogue() const { return shipsArray; }
int GameManager::AvatarCount() const { return static_cast<int>(avatarsArray.size()); }
const std::vector<std::string>& GameManager::ComputerNames() const { return IANames; }
const Marivo_PowerUpInfo* GameManager::PowerUpInfo(Marivo_AttackType type) const {
  for (const auto& info : powerUpsArray)
    if (info.type_ == type) return &info;
  return nullptr;
}
void GameManager::PayCoins(int amount) { AddCoins(amount, true); }
int& GameManager::PlayedMatchesCounter() { return playedMatches; }

std::string GameManager::Text(const std::string& key) const {
  if (GameTextsContainer::Instance == nullptr) return key;
  return GameTextsContainer::Instance->texts_.GetText(language_, key);
}

std::string GameManager::ShipSkinSprite(int skinIndex) const {
  const Marivo_ShipInfo* skin = At(shipsArray, skinIndex);
  const std::string* sprite = skin ? At(allShipsSprites, skin->shipSpriteID_) : nullptr;
  return sprite ? *sprite : std::string();
}

std::string GameManager::AvatarSprite(int index) const {
  const Marivo_AvatarInfo* avatar = At(avatarsArray, index);
  return avatar ? avatar->sprite_ : std::string();
}

int GameManager::SkinTier(int skinIndex) const {
  const Marivo_ShipInfo* skin = At(shipsArray, skinIndex);
  return skin ? skin->tier_ : 0;
}

PlaneLook GameManager::PlaneLookFor(bool toEnemy) const {
  const Marivo_ShipInfo* skin = At(shipsArray, toEnemy ? PlayerShipIndex() : (match_ ? match_->rivalShipIndex_ : -1));
  const int plane = skin ? skin->planeSpriteID_ : 0;
  PlaneLook look;
  if (const std::string* sprite = At(allPlanesSprites, plane)) look.planeImage = *sprite;
  if (const std::string* sprite = At(allPlanesShadowSprites, plane)) look.shadowImage = *sprite;
  look.planeSound = plane == 0 ? "seagull" : (plane >= 1 && plane <= 4 ? "drone" : "plane");
  return look;
}

}  // namespace Marivo
