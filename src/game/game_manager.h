#pragma once
// The game controller: one object for the whole run. It owns one object per subsystem,
// makes them in the order below (each is handed, at construction or start-up, the
// interfaces it needs of the ones made before it), and keeps the entry points that the
// screens, the scene and the platform call; those forward to the subsystem that does
// the work. No subsystem's state is declared here: each one's lives in its own folder.
//
//   economy/    Economy       catalogues, saved state, coins, rewarded videos
//   audio/      AudioManager  effects, manual sounds, the music and the sound switch
//   match/      MatchEngine   the match, its turn flow, the computer's turn, the HUDs
//
// Subsystems still to come take their place in the same list (docs/architecture.md):
// placement/ (the pre-match screen and the loadout), online/ (matchmaking and the room),
// frontend/ (layers, popups, menus), ads/, analytics/.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
struct Engine;
}

namespace Marivo {

class AudioManager;
class Economy;
class MatchEngine;
class MatchScreen;
enum class GameMode : int32_t;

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

  // ---- The subsystems --------------------------------------------------------------------
  Marivo::Economy& Economy() { return *economy_; }
  Marivo::MatchEngine& MatchEngine() { return *match_; }

  // ---- Entry points ----------------------------------------------------------------------
  // Start-up of the controller, once when it first becomes active. Empty on success;
  // otherwise the message (naming the broken data file) that must stop the game.
  std::string StartUp();
  // The screen the match plays on; none in tests that drive the callbacks themselves.
  void SetScreen(MatchScreen* screen);

  // The match (match/).
  void SetGameMode(GameMode mode);
  void EnterMatch();
  void PlayPractice();
  void PlayFakeOnline();
  void ShowGameLayer();
  void DeleteGrids();
  void PressPlayAgain();
  // The fade's middle: carries out the pending change of screen.
  void DoPendingAction();

  // Coins and rewarded videos (economy/).
  void AddCoins(int32_t amountAdded, bool save);
  static std::string CoinsToString(int32_t coinAmount);
  void OnRewardEarned();

 private:
  engine::Engine& engine_;
  std::unique_ptr<Marivo::Economy> economy_;
  std::unique_ptr<AudioManager> audioManager_;  // made at start-up
  std::unique_ptr<Marivo::MatchEngine> match_;
};

}  // namespace Marivo
