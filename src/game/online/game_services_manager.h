#pragma once
// The game's front to the game-services client: sign-in and its events, the leaderboard
// ("Scoreboard"), starting and cancelling the search for a rival, and the room listener
// of the latest search. One per run; the online-play subsystem owns it.

#include <cstdint>
#include <memory>

#include "platform/game_services.h"

namespace Marivo {

class OnlinePlay;
class MarivoMultiplayerListener;

class GameServicesManager {
 public:
  static inline GameServicesManager* Instance = nullptr;
  static constexpr const char* kLeaderboard = "Scoreboard";

  // `client` may be null (a build or a test without game services): then nothing signs in.
  GameServicesManager(OnlinePlay& online, platform::GameServicesClient* client);
  ~GameServicesManager();
  GameServicesManager(const GameServicesManager&) = delete;
  GameServicesManager& operator=(const GameServicesManager&) = delete;

  bool IsInstance() const { return Instance == this; }
  platform::GameServicesClient* Client() const { return client_; }

  void LogIn();
  bool IsGameServicesInitialized() const;
  void LogOut();
  void OnUserLoginSucceeded();
  void OnUserLoginFailed();
  void SubmitScore(int64_t score);
  void ShowScoreboard();
  void FindMatch(bool alreadyFindingMatch);
  void CancelOnlineMatch();
  void LeaveRoom();

  std::shared_ptr<MarivoMultiplayerListener> listener_;

 private:
  OnlinePlay& online_;
  platform::GameServicesClient* client_;
  int loginToken_ = 0;
  // Cleared when the manager goes, so a score that arrives later touches nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Marivo
