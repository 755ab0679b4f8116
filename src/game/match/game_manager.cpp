#include "game/match/game_manager.h"

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"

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
  if (Instance == this) Instance = nullptr;
}

void GameManager::StartUp() {
  // A second controller stays inert: the first one keeps the game.
  if (!IsInstance()) return;
  // INTERIM: built-in catalogues and an empty saved state until the economy lands; the
  // front end, text container, game services and popups come with their own issues.
  interim_.LoadDefaults(*engine_.resources);
  audio_ = std::make_unique<InterimAudio>(*engine_.audio);
  if (userName.empty()) userName = Text("default_username");

  playersElements.Setup(*engine_.audio, "fire_loop");
  opponentsElements.Setup(*engine_.audio, "fire_loop");
  opponentsElements.hasTimer = true;
  auto alarm = engine_.audio->CreateSource();
  alarm->SetClip(engine_.audio->Clip("alarm"));
  opponentsSpecialAttackEffect.Setup(std::move(alarm));
  opponentsSpecialAttackEffect.OnEnable();

  engine_.updates.Add(this, 0, [this](float dt) { MatchTick(dt); });
  engine_.updates.Add(this, 20, [this](float) { inGameAnimations.Update(); });
  activeLayer_ = Marivo_Layer::MainMenu;
}

double GameManager::Now() const { return engine_.Now(); }

void GameManager::PlaySound(const std::string& clip, float volume) {
  if (audio_) audio_->PlaySound(clip, volume);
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

// ---- INTERIM: economy, text and sound reads -----------------------------------------

std::vector<Ship>& GameManager::PlayerFleet() { return interim_.shipsInfo; }
std::vector<Marivo_AttackType>& GameManager::PlayerLoadout() { return interim_.powerUps; }
int GameManager::PlayerAvatarIndex() const { return interim_.avatarIndex; }
int GameManager::PlayerShipIndex() const { return interim_.shipIndex; }
const std::vector<Marivo_ShipInfo>& GameManager::ShipsCatalogue() const { return interim_.shipsArray; }
int GameManager::AvatarCount() const { return static_cast<int>(interim_.avatarsArray.size()); }
const std::vector<std::string>& GameManager::ComputerNames() const { return interim_.IANames; }
const Marivo_PowerUpInfo* GameManager::PowerUpInfo(Marivo_AttackType type) const {
  return interim_.GetPowerUpInfo(type);
}
void GameManager::PayCoins(int amount) { interim_.AddCoins(amount, true); }
int& GameManager::PlayedMatchesCounter() { return interim_.playedMatches; }
std::string GameManager::Text(const std::string& key) const { return InterimText(key); }

std::string GameManager::ShipSkinSprite(int skinIndex) const {
  if (skinIndex < 0 || static_cast<size_t>(skinIndex) >= interim_.shipsArray.size()) return {};
  const int sprite = interim_.shipsArray[static_cast<size_t>(skinIndex)].shipSpriteID_;
  if (sprite < 0 || static_cast<size_t>(sprite) >= interim_.shipSkinSprites.size()) return {};
  return interim_.shipSkinSprites[static_cast<size_t>(sprite)];
}

std::string GameManager::AvatarSprite(int avatarIndex) const {
  if (avatarIndex < 0 || static_cast<size_t>(avatarIndex) >= interim_.avatarsArray.size()) return {};
  return interim_.avatarsArray[static_cast<size_t>(avatarIndex)].sprite_;
}

int GameManager::SkinTier(int skinIndex) const {
  if (skinIndex < 0 || static_cast<size_t>(skinIndex) >= interim_.shipsArray.size()) return 0;
  return interim_.shipsArray[static_cast<size_t>(skinIndex)].tier_;
}

PlaneLook GameManager::PlaneLookFor(bool toEnemy) const {
  const int skin = toEnemy ? PlayerShipIndex() : (match_ ? match_->rivalShipIndex_ : -1);
  int plane = 0;
  if (skin >= 0 && static_cast<size_t>(skin) < interim_.shipsArray.size())
    plane = interim_.shipsArray[static_cast<size_t>(skin)].planeSpriteID_;
  PlaneLook look;
  if (plane >= 0 && static_cast<size_t>(plane) < interim_.planeSprites.size()) {
    look.planeImage = interim_.planeSprites[static_cast<size_t>(plane)];
    look.shadowImage = interim_.planeShadowSprites[static_cast<size_t>(plane)];
  }
  look.planeSound = plane == 0 ? "seagull" : (plane >= 1 && plane <= 4 ? "drone" : "plane");
  return look;
}

}  // namespace Marivo
