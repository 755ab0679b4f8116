#include "game/match/match_engine.h"

#include "engine/engine.h"
#include "game/audio/sounds.h"
#include "game/economy/match_economy.h"

namespace Marivo {

const char* GameModeName(GameMode mode) {
  switch (mode) {
    case GameMode::PRACTICE:
      return "PRACTICE";
    case GameMode::ONLINE:
      return "ONLINE";
    case GameMode::FAKE_ONLINE:
      return "FAKE_ONLINE";
  }
  return "UNKNOWN";
}

MatchEngine::MatchEngine(engine::Engine& engine, MatchEconomy& economy) : engine_(engine), economy_(economy) {
  pacing_.SetListener([this](MatchPacing::Step step, Side side) { PacingStep(step, side); });
}

MatchEngine::~MatchEngine() {
  engine_.updates.RemoveAll(this);
  DropMatch();
  engine_.scheduler.StopAll(this);
}

void MatchEngine::StartUp(Sounds* sounds) {
  sounds_ = sounds;
  powerUpIntroClips = {"voice_powerup_0", "voice_powerup_1", "voice_powerup_2"};
  powerUpConfirmedClips = {"voice_confirm_0", "voice_confirm_1", "voice_confirm_2"};

  playersElements.Setup(sounds_, "fire_loop");
  opponentsElements.Setup(sounds_, "fire_loop");
  opponentsElements.hasTimer = true;
  opponentsSpecialAttackEffect.Setup(sounds_, "alarm");
  opponentsSpecialAttackEffect.OnEnable();

  engine_.updates.Add(this, 0, [this](float dt) { MatchTick(dt); });
  engine_.updates.Add(this, 20, [this](float) { inGameAnimations.Update(); });
}

Marivo_Layer MatchEngine::ActiveLayer() const {
  return screenChanges_ ? screenChanges_->ActiveLayer() : Marivo_Layer::MainMenu;
}

void MatchEngine::StartPowerUpAim(Marivo_AttackType type, int slotIndex) {
  powerUpAttack = true;
  nextPowerUpAttackType = type;
  nextPowerUpAttackIndex = slotIndex;
}

double MatchEngine::Now() const { return engine_.Now(); }

bool MatchEngine::SoundOn() const { return sounds_ != nullptr && economy_.IsSoundOn(); }

void MatchEngine::PlaySound(const std::string& clip, float volume) {
  if (sounds_) sounds_->PlaySound(clip, volume);
}

std::string MatchEngine::NumberedClip(const std::string& prefix) {
  // The clips of a run do not change: each family is counted once, not at every shot.
  auto known = numberedClipCounts_.find(prefix);
  if (known == numberedClipCounts_.end()) {
    int count = 0;
    while (count < 16 && engine_.audio->Clip(prefix + std::to_string(count))) ++count;
    known = numberedClipCounts_.emplace(prefix, count).first;
  }
  if (known->second == 0) return prefix + "0";
  return prefix + std::to_string(engine_.random->Range(0, known->second));
}

std::string MatchEngine::Text(const std::string& key) const { return economy_.Text(key); }

Grid* MatchEngine::BoardOf(bool toEnemy) {
  if (!match_) return nullptr;
  auto& grid = toEnemy ? match_->rivalsGrid_ : match_->myGrid_;
  return grid ? &*grid : nullptr;
}

std::vector<Ship>* MatchEngine::FleetOf(bool toEnemy) {
  if (!match_) return nullptr;
  return toEnemy ? &match_->rivalShips_ : &match_->myShips_;
}

PlaneLook MatchEngine::PlaneLookFor(bool toEnemy) const {
  const int skin = toEnemy ? economy_.PlayerShipIndex() : (match_ ? match_->rivalShipIndex_ : -1);
  PlaneLook look;
  if (std::string sprite = economy_.PlaneSprite(skin); !sprite.empty()) look.planeImage = std::move(sprite);
  if (std::string sprite = economy_.PlaneShadowSprite(skin); !sprite.empty()) look.shadowImage = std::move(sprite);
  look.planeSound = PlaneSound(economy_.PlaneIndex(skin));
  return look;
}

}  // namespace Marivo
