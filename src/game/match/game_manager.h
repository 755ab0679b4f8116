#pragma once
// The game controller: one object for the whole run. It owns the catalogues, the
// player's saved state, the screens and the current match. Each group of fields below
// belongs to one subsystem, and that subsystem's folder defines the operations on it
// (economy/ holds the catalogue loaders and the saved state, match/ the match engine...).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/board/records.h"

namespace engine {
struct Engine;
}

namespace Marivo {

enum class GameMode : int32_t { PRACTICE = 0, ONLINE = 1, FAKE_ONLINE = 2 };

class GameManager {
 public:
  // The one live controller; null when there is none. A second controller made while one
  // exists stays inert (IsInstance() false) and does nothing.
  static GameManager* Instance;

  explicit GameManager(engine::Engine& engine);
  ~GameManager();
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  bool IsInstance() const { return Instance == this; }
  engine::Engine& Engine() { return engine_; }

  // ---- Catalogues and saved state (economy/) -------------------------------------------
  // BEGIN economy fields
  // END economy fields

  // ---- Match engine (match/) -----------------------------------------------------------
  // BEGIN match fields
  GameMode gameMode_ = GameMode::PRACTICE;
  // END match fields

 private:
  engine::Engine& engine_;
};

}  // namespace Marivo
