#include "game/online/game_services_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/frontend/front_end.h"
#include "game/match/match_engine.h"
#include "game/online/marivo_multiplayer_listener.h"
#include "game/online/online_play.h"

namespace Marivo {

GameServicesManager::GameServicesManager(OnlinePlay& online, platform::GameServicesClient* client)
    : online_(online), client_(client) {
  // A second manager stays inert: the first keeps the services.
  if (Instance != nullptr) {
    client_ = nullptr;
    return;
  }
  Instance = this;
  if (client_ == nullptr) return;
  client_->InitializeServices();
  loginToken_ = client_->SubscribeLogin([this] { OnUserLoginSucceeded(); }, [this] { OnUserLoginFailed(); });
  LogIn();
}

GameServicesManager::~GameServicesManager() {
  if (client_ != nullptr && loginToken_ != 0) client_->UnsubscribeLogin(loginToken_);
  if (Instance == this) Instance = nullptr;
}

void GameServicesManager::LogIn() {
  Log("Logging in...");
  if (client_ != nullptr && !client_->IsInitialized()) client_->Initialize();
}

bool GameServicesManager::IsGameServicesInitialized() const { return client_ != nullptr && client_->IsInitialized(); }

void GameServicesManager::LogOut() {
  if (!IsGameServicesInitialized()) return;
  Log("Logging out...");
  client_->SignOut();
}

void GameServicesManager::OnUserLoginSucceeded() {
  Log("Login Success");
  online_.Match().userName = client_->LocalUserName();
  OnlinePlay& online = online_;
  std::weak_ptr<bool> alive = alive_;
  client_->LoadLocalUserScore(kLeaderboard, [&online, alive](const std::string& leaderboard, int64_t score) {
    if (!alive.expired()) MarivoMultiplayerListener::OnLocalUserScoreLoaded(online, leaderboard, score);
  });
}

void GameServicesManager::OnUserLoginFailed() { Log("Login failed"); }

void GameServicesManager::SubmitScore(int64_t score) {
  if (!IsGameServicesInitialized()) {
    Log("Cannot submit score: The user is not logged in Game Services.");
    return;
  }
  Log("Submitting " + std::to_string(score) + " points to scoreboard");
  client_->ReportScore(score, kLeaderboard);
}

void GameServicesManager::ShowScoreboard() {
  if (IsGameServicesInitialized()) {
    client_->ShowLeaderboard();
  } else {
    LogIn();
  }
}

void GameServicesManager::FindMatch(bool alreadyFindingMatch) {
  MatchEngine& match = online_.Match();
  if (!alreadyFindingMatch) {
    for (HudElements* hud : {&match.PlayersElements(), &match.OpponentsElements()}) {
      hud->SetName("");
      hud->SetAvatar(std::nullopt);
      hud->SetShip(std::nullopt);
    }
  }
  if (!IsGameServicesInitialized()) {
    LogIn();
    return;
  }
  online_.roomStatus = Marivo_RoomStatus::CREATING;
  if (!alreadyFindingMatch) online_.Front().Flow().FadeToChangeLayer(Marivo_Action::Open_FindingMatch, false);
  platform::QuickMatchRequest request;
  request.minimumPlayers = 2;
  request.maximumPlayers = 2;
  request.variant = std::min<uint32_t>(online_.onlineMatchVariant, 511);
  request.exclusiveBitmask = 0;
  listener_ = std::make_shared<MarivoMultiplayerListener>(online_, online_.AliveToken());
  client_->CreateQuickMatch(request, listener_);
}

void GameServicesManager::CancelOnlineMatch() {
  Log("CANCEL ONLINE MATCH: Leaving Room...");
  MatchEngine& match = online_.Match();
  if (match.FindingTimeOver()) {
    Log("LEAVE ROOM");
  } else if (match.AlreadyOut()) {
    // The rival left after the end of the match: the room is gone already.
    const bool again = match.PlayAgainPressed();
    match.DropMatch();
    online_.Front().Flow().FadeToChangeLayer(again ? Marivo_Action::Open_PreMatch : Marivo_Action::Open_MainMenu,
                                             false);
    return;
  } else if (listener_) {
    listener_->matchmakingCancelledByUser = true;
  }
  online_.roomStatus = Marivo_RoomStatus::LEAVING;
  LeaveRoom();
}

void GameServicesManager::LeaveRoom() {
  if (client_ != nullptr) {
    client_->LeaveRoom();
    return;
  }
  // Without game services there is no room, but leaving still ends where a client's
  // "left" answer would take it: the callback follows on a later frame, as it would.
  OnlinePlay& online = online_;
  std::weak_ptr<bool> alive = alive_;
  online.Engine().mainThread.Post([&online, alive] {
    if (!alive.expired()) online.RoomLeft();
  });
}

}  // namespace Marivo
