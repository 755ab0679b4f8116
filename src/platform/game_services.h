#pragma once
// The game-services client: sign-in, the one leaderboard, quick-match rooms with a room
// listener, and reliable messages to one participant. Two implementations: the network
// client for marivo-server and an in-process loopback one for tests.
//
// Every operation is called on the main thread, and every callback (login events, the
// score callback, the room listener) arrives on the main thread, through the engine's
// main-thread queue: never from inside the operation that caused it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class ParticipantStatus { Invited, Joined, Declined, Left, ConnectionEstablished, Unknown };
const char* ParticipantStatusName(ParticipantStatus status);

struct Participant {
  std::string participantId;
  std::string displayName;
  ParticipantStatus status = ParticipantStatus::Unknown;
  bool operator==(const Participant&) const = default;
};

// A quick-match request: rooms hold exactly two players; variants 0-511 keep groups apart.
struct QuickMatchRequest {
  uint32_t minimumPlayers = 2;
  uint32_t maximumPlayers = 2;
  uint32_t variant = 0;
  uint64_t exclusiveBitmask = 0;
};

// An invitation to a room. Nothing delivers invitations yet; accepting one fails the room.
struct Invitation {
  std::string invitationId;
  Participant inviter;
  uint32_t variant = 0;
};

// The room callbacks, in the order of the listener interface.
class RealTimeMultiplayerListener {
 public:
  virtual ~RealTimeMultiplayerListener() = default;
  virtual void OnRoomSetupProgress(float percent) = 0;
  // Exactly once per quick-match request: true when a room with the rival is ready.
  virtual void OnRoomConnected(bool success) = 0;
  // After every leave request, also when no room exists.
  virtual void OnLeftRoom() = 0;
  virtual void OnParticipantLeft(const Participant& participant) = 0;
  virtual void OnPeersConnected(const std::vector<std::string>& participantIds) = 0;
  virtual void OnPeersDisconnected(const std::vector<std::string>& participantIds) = 0;
  virtual void OnRealTimeMessageReceived(const std::string& senderId, const std::vector<uint8_t>& data) = 0;
  virtual bool ShouldReinviteDisconnectedPlayer(const Participant& participant) = 0;
  // The second chance after a lost connection, for the clients that have one. This
  // device lost its connection in the room and tries to rejoin it (true), or is back in
  // it with nothing lost (false); a rejoin that fails ends the room as a lost connection.
  virtual void OnReconnecting(bool reconnecting) { (void)reconnecting; }
  // The rival's connection is lost and the server keeps its place for `graceMs`; it is
  // back (OnPeerBack), or the grace runs out (OnPeersDisconnected).
  virtual void OnPeerAway(const std::string& participantId, int64_t graceMs) {
    (void)participantId;
    (void)graceMs;
  }
  virtual void OnPeerBack(const std::string& participantId) { (void)participantId; }
};

// One row of the leaderboard overlay.
struct LeaderboardEntry {
  int64_t rank = 0;
  std::string name;
  int64_t score = 0;
  bool self = false;
};

// What "show the leaderboard" shows: the top entries and the player's own place.
struct LeaderboardPage {
  std::string leaderboard;
  std::vector<LeaderboardEntry> top;
  std::optional<LeaderboardEntry> self;
};

// Shows a leaderboard page (our own overlay, see leaderboard_overlay.h).
class LeaderboardView {
 public:
  virtual ~LeaderboardView() = default;
  virtual void Show(const LeaderboardPage& page) = 0;
  virtual bool IsShown() const = 0;
  virtual void Close() = 0;
};

class GameServicesClient {
 public:
  using LoginHandler = std::function<void()>;
  using ScoreLoaded = std::function<void(const std::string& leaderboard, int64_t score)>;
  using Listener = std::shared_ptr<RealTimeMultiplayerListener>;

  virtual ~GameServicesClient() = default;

  // Initialises the services layer (once, at start-up); the other operations work after.
  virtual void InitializeServices() = 0;
  // True once the player is signed in.
  virtual bool IsInitialized() const = 0;
  // Starts sign-in; a login-succeeded or login-failed event follows.
  virtual void Initialize() = 0;
  virtual void SignOut() = 0;

  // The login events: handlers stay subscribed until unsubscribed by their token.
  int SubscribeLogin(LoginHandler succeeded, LoginHandler failed);
  void UnsubscribeLogin(int token);

  // The signed-in player's display name ("" before sign-in).
  virtual std::string LocalUserName() const = 0;
  // Delivers the player's score on `leaderboard` (0 when none is stored yet).
  virtual void LoadLocalUserScore(const std::string& leaderboard, ScoreLoaded done) = 0;
  // The leaderboard keeps the best score the player reported.
  virtual void ReportScore(int64_t score, const std::string& leaderboard) = 0;
  // Opens the leaderboard overlay: top entries and the player's rank.
  virtual void ShowLeaderboard() = 0;

  // Looks for a rival; exactly one OnRoomConnected follows on `listener`. A request still
  // waiting, or a room still held, is left first: its listener hears nothing more, and no
  // late answer of it reaches `listener`.
  virtual void CreateQuickMatch(const QuickMatchRequest& request, Listener listener) = 0;
  // Leaves the room or cancels the request; OnLeftRoom follows, also with no room.
  virtual void LeaveRoom() = 0;
  // Sends `data` (at most 1400 bytes) to one participant of the room: in order, once.
  virtual void SendMessage(bool reliable, const std::string& participantId, const std::vector<uint8_t>& data) = 0;
  // The room's connected participants, in the same order on every device of the room.
  virtual std::vector<Participant> GetConnectedParticipants() const = 0;
  virtual std::optional<Participant> GetSelf() const = 0;
  virtual std::optional<Participant> GetParticipant(const std::string& participantId) const = 0;
  virtual void AcceptInvitation(const Invitation& invitation, bool showWaitingScreen, Listener listener) = 0;

  // Where ShowLeaderboard draws; without one it only logs.
  void SetLeaderboardView(LeaderboardView* view) { leaderboardView_ = view; }
  // The back key on the leaderboard screen: closes it when it shows; false when it did not.
  bool CloseLeaderboard() {
    if (!leaderboardView_ || !leaderboardView_->IsShown()) return false;
    leaderboardView_->Close();
    return true;
  }
  // Diagnostics; never handed a secret.
  std::function<void(const std::string&)> log;

 protected:
  void RaiseLogin(bool succeeded);
  void Log(const std::string& line) const {
    if (log) log(line);
  }
  LeaderboardView* leaderboardView_ = nullptr;

 private:
  struct LoginHandlers {
    LoginHandler succeeded, failed;
  };
  std::map<int, LoginHandlers> loginHandlers_;
  int nextLoginToken_ = 1;
};

}  // namespace platform
