#include "game/match/game_manager.h"

#include "engine/engine.h"

namespace Marivo {

GameManager* GameManager::Instance = nullptr;

GameManager::GameManager(engine::Engine& engine) : engine_(engine) {
  if (Instance == nullptr) Instance = this;
}

GameManager::~GameManager() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace Marivo
