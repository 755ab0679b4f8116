#pragma once
// Online play on the controller's side: the menu hooks, the finding-match countdown, the
// room's status and the rival-gone rule, sending and receiving the match's messages (with
// the checks every received attack passes), the emulated rival's entry points, the
// dialogs that end a match when a player goes away, and the app's pause and focus.
// Owned by the controller; it reaches the match through MatchEngine's operations and the
// screens through the front end.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/match/match_online.h"
#include "game/online/codec/packets.h"
#include "game/online/game_services_manager.h"
#include "game/online/online_info_validator.h"
#include "game/online/silent_rival.h"

namespace engine {
struct Engine;
}

namespace Marivo {

class Economy;
class FrontEnd;
class MatchEngine;
class MarivoMatch;

enum class Marivo_RoomStatus : int32_t { NO_ROOM = 0, CREATING = 1, LEAVING = 2, IN_ROOM = 3 };
const char* RoomStatusName(Marivo_RoomStatus status);

class OnlinePlay final : public MatchOnline, public HandshakeLink {
 public:
  static constexpr size_t MAX_RELIABLE_DATA_SIZE = 1400;

  // `client` may be null: then online play stays signed out.
  OnlinePlay(engine::Engine& engine, MatchEngine& match, Economy& economy, FrontEnd& frontEnd,
             platform::GameServicesClient* client);
  ~OnlinePlay() override;
  OnlinePlay(const OnlinePlay&) = delete;
  OnlinePlay& operator=(const OnlinePlay&) = delete;

  GameServicesManager& Services() { return *services_; }
  const GameServicesManager& Services() const { return *services_; }

  // ---- The menus and the search ----------------------------------------------------------
  void PressShowScoreboard();
  void PlayOnline();
  void UpdateFindingMatchCounter();
  void FindingMatchTimeOver();
  void PressCancelMatchmaking();
  // Opening the finding-match screen: the countdown starts now.
  void StartFindingMatch();
  // The main menu opens: whatever room there was is forgotten.
  void ResetForMainMenu() { roomStatus = Marivo_RoomStatus::NO_ROOM; }
  // The room callbacks' side (MarivoMultiplayerListener calls these).
  void RoomConnected();
  void RoomLeft();
  void RivalGone();
  // The second chance after a lost connection: this device is away from the room and
  // trying to rejoin it (true) or back (false); the rival is away, its place kept for
  // `graceSeconds`, or back.
  void SelfReconnecting(bool reconnecting);
  void RivalAway(double graceSeconds);
  void RivalBack();
  bool TurnsHeld() const override { return selfReconnecting_ || rivalAwayUntil_ >= 0; }

  // ---- Messages -----------------------------------------------------------------------
  void SendMarivoMessage(const PacketData& packetData) override;
  // The message callback: decoded, checked against the screen, the match and the sender,
  // then dispatched by kind.
  void OnRealTimeMessageReceived(const std::string& senderId, const std::vector<uint8_t>& data);
  void ReceiveAttackinfo(const Marivo_AttackInfo& attackinfo);
  std::string GetRandomFakeOpponentName();
  // Feed the dispatch as if the rival had sent a message (sender "0000"); for the debug
  // controls, never called by the game itself.
  void FakeReceiveAttackInfo();
  void FakeReceiveMatchInfo();
  void FakeReceiveACK();
  void FakeReceiveGotMatchInfo();

  // ---- Leaving and interruptions -------------------------------------------------------
  void OpenWarningMatchClosedYouWin();
  void OpenYouLeftRoomYouLost();
  // The rival went before the first shot: the match does not count. The player is told
  // and goes back to the menu with the power-ups bought for it refunded.
  void OpenMatchVoid();
  // The connection to the game services ended under a search or a match.
  void OpenConnectionLost();
  // The power-ups bought for an online match that never got to its first shot: their
  // price back, the loadout empty. Nothing when none is at stake.
  void RefundLoadout();
  void PressExitOnlineMatch();
  // The confirmed exit from a running online match.
  void ConfirmExitOnlineMatch();
  void OnApplicationPause(bool paused);
  void OnApplicationFocus(bool focused);

  // ---- MatchOnline ----------------------------------------------------------------------
  std::optional<RoomRival> RivalFromRoom() override;
  void SendAttack(const Marivo_AttackInfo& attack) override;
  std::unique_ptr<MatchHandshake> NewHandshake() override;
  void HandshakeTick(MarivoMatch& match) override;
  bool ServicesInitialized() const override { return services_->IsGameServicesInitialized(); }
  void SubmitScore(int64_t score) override { services_->SubmitScore(score); }
  void CancelOnlineMatch() override { services_->CancelOnlineMatch(); }
  void LeaveRoom() override { services_->LeaveRoom(); }

  // ---- HandshakeLink --------------------------------------------------------------------
  double Now() const override;
  MatchInfo_Packet MyMatchInfo() const override;

  // The controller's state of online play.
  Marivo_RoomStatus roomStatus = Marivo_RoomStatus::NO_ROOM;
  double startTimeFindMatch = 0;
  uint32_t onlineMatchVariant = 0;
  bool userScoreRetrieved = false;
  bool appPaused = false;
  bool FullScreenAdShowed = false;
  // How the last online match ended early, for the automatic player and tests.
  bool opponentLeftShown = false;
  bool youLeftShown = false;
  bool matchVoidShown = false;
  bool connectionLostShown = false;
  const SilentRival& RivalSilence() const { return silence_; }

  engine::Engine& Engine() { return engine_; }
  MatchEngine& Match() { return match_; }
  Economy& EconomyOf() { return economy_; }
  FrontEnd& Front() { return frontEnd_; }
  std::weak_ptr<bool> AliveToken() const { return alive_; }

 private:
  // Steps 3-5 of receiving: the layer, match and (unless injected) sender checks, then
  // the dispatch by kind.
  void Dispatch(const std::string& senderId, const std::vector<uint8_t>& data, bool checkSender);
  void Inject(const PacketData& packet);
  void ShowMainMenuAtOnce();
  // The finding-match screen as the search stands: the time left, or the rival found.
  void ShowFindingMatch();
  // The resume table: what coming back from a pause does, by screen and match.
  void ResumeAfterPause();
  // Hands the next received attack to the match's slot once the previous one is over.
  void FeedReceivedAttacks();
  // Attacks of the rival wait or are about to play here, or the end window is still to come.
  bool RivalStillHeard() const;
  // The rival-gone rule, once what the rival sent before it went has played here.
  void RivalGoneWhenPlayedOut();
  void AddLeaderboardPoints(int points);
  // The rival's silence, watched once a frame: its countdown on screen, and its end.
  void WatchRivalSilence();
  // The line over the game screen while the rival is late with its turn or a device is
  // away from the room; none hides it.
  void ShowRivalLate(std::optional<std::string> text);
  // Cancel or leave on the finding-match screen while the match waits for the rival's
  // information: the room is left before anything was played.
  void LeaveBeforeMatchBegan();
  bool AnyShotFired() const;

  engine::Engine& engine_;
  MatchEngine& match_;
  Economy& economy_;
  FrontEnd& frontEnd_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<GameServicesManager> services_;
  // Received attacks behind the one in the match's slot. The rival's device may fire its
  // next shot while this one still plays the previous (a late frame, a slow network): the
  // slot alone would let the newer replace the older, and the two devices' boards part.
  std::deque<Marivo_AttackInfo> receivedAttacks_;
  // When the rival went while its attacks still played here, or when the last of them
  // played since; -1 when it has not gone.
  double rivalGoneAt_ = -1;
  int rivalShotsPlayed_ = 0;
  bool hasFocus_ = true;
  SilentRival silence_{10};
  // The loadout was bought for the online match being looked for, and no shot has used it.
  bool loadoutAtStake_ = false;
  // The void match's dialog waits for the change of screen under way.
  bool voidPending_ = false;
  // A message of the rival came since the last frame: it is not silent.
  bool rivalHeard_ = false;
  // This device is away from the room; the rival is, until this time (-1: it is not).
  bool selfReconnecting_ = false;
  double rivalAwayUntil_ = -1;
};

}  // namespace Marivo
