#pragma once
// The game-services client for marivo-server: the protocol of docs/protocol.md over one
// WebSocket, whichever transport carries it (services_transport.h: Boost.Beast on an I/O
// thread of its own on the desktop, where wss:// checks the server's certificate and
// name; the browser's WebSocket in the browser build). Everything the transport reports
// is handled on the main thread, through the engine's main-thread queue. The device's
// account is made at its first sign-in and kept in the credentials file (credentials.h).

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/credentials.h"
#include "platform/room_client.h"
#include "platform/services_transport.h"

namespace platform {

struct NetworkGameServicesConfig {
  // ws://host:port/ (loopback play) or wss://host:port/.
  std::string url = "ws://127.0.0.1:7480/";
  std::filesystem::path credentialsPath = CredentialsFile::DefaultPath();
  // The display-name setting; cleaned, and the system user name when empty.
  std::string displayName;
  // PEM file of the authorities trusted for wss://; empty trusts the system's.
  std::string caFile;
  std::chrono::milliseconds connectTimeout{10000};
  // Called after the device's account was stored (the browser then keeps the file).
  std::function<void()> afterCredentialsSaved;
};

// Where a ws:// or wss:// address points; nullopt when it is not one.
struct ServerAddress {
  bool tls = false;
  std::string host;
  std::string port;
  std::string path;
};
std::optional<ServerAddress> ParseServerUrl(const std::string& url);

// The wait before the `attempt`-th try (from 0) to reconnect to a room kept for a rejoin:
// a quarter of a second, doubling, at most four seconds.
std::chrono::milliseconds RejoinBackoff(int attempt);

class NetworkGameServices final : public RoomClient {
 public:
  // `transport` is the build's own (MakeServicesTransport) unless a test gives one.
  NetworkGameServices(NetworkGameServicesConfig config, engine::MainThreadQueue& mainThread,
                      std::unique_ptr<ServicesTransport> transport = nullptr);
  // Closes the connection (its room hears the disconnect) and ends the transport.
  ~NetworkGameServices() override;

  void InitializeServices() override;
  void Initialize() override;
  void SignOut() override;
  void LoadLocalUserScore(const std::string& leaderboard, ScoreLoaded done) override;
  void ReportScore(int64_t score, const std::string& leaderboard) override;
  void ShowLeaderboard() override;
  void CreateQuickMatch(const QuickMatchRequest& request, Listener listener) override;
  void LeaveRoom() override;
  void SendMessage(bool reliable, const std::string& participantId, const std::vector<uint8_t>& data) override;

  // Ends the connection at once, as a network that went away would (no close frame), and
  // lets no new one be made for `offline`. For tests and headless test runs.
  void CutConnection(std::chrono::milliseconds offline);
  // This device is trying to get back into its room after a lost connection.
  bool Reconnecting() const { return reconnecting_; }

 private:
  // Main-thread handlers of what the transport reports.
  void OnOpened();
  void OnReceived(const std::string& data, bool binary);
  void SignInStep(const std::string& text);
  static bool ToldToRegisterAgain(const std::string& text);
  void OnSignedIn(const std::string& name);
  void OnLinkLost(const std::string& reason);
  void HandleServerMessage(const std::string& text);
  // A room event from the server, unless it belongs to a withdrawn request.
  bool RoomEventCurrent() const { return staleLeaves_ == 0; }
  void SendJson(const std::string& text);
  // What the transport reports, handed to the main thread.
  ServicesTransport::Events LinkEvents();
  // The room's second chance: the next try to reconnect, the rejoin once signed in again,
  // its answer, and giving up (the room ends as a lost connection; `signedInAgain`: the
  // connection is back, only the room is not).
  void TryReconnect();
  void SendRejoin();
  void Rejoined(const nlohmann::json& m);
  void GiveUpRejoin(const std::string& why, bool signedInAgain);
  void ForgetRejoin();

  NetworkGameServicesConfig config_;
  std::unique_ptr<ServicesTransport> transport_;
  bool connecting_ = false;
  // The exchange from the welcome to signed_in is over on this connection (it starts
  // again when the server no longer knows the account).
  bool signInOver_ = false;
  // The server broke the protocol: nothing more it says counts until the close.
  bool droppingUntilClosed_ = false;
  int leavesPending_ = 0;
  // The answers to leaves that withdrew a request for a newer one: until the last of them
  // arrives, whatever the server says of rooms is about the withdrawn request (it answers
  // in order).
  int staleLeaves_ = 0;
  int64_t nextRequestId_ = 1;
  std::map<int64_t, ScoreLoaded> pendingScores_;

  // What a rejoin needs (from a server that keeps rooms for one), and the relay counted
  // both ways, so that nothing is lost or played twice across it: the server resends what
  // this device has not received, and this device what the server has not.
  std::string roomId_, selfId_, rejoinToken_;
  std::chrono::milliseconds rejoinGrace_{0};
  uint64_t relayReceived_ = 0;
  uint64_t relaySent_ = 0;           // frames sent in the room; the last of them in sentLog_
  std::deque<std::string> sentLog_;  // encoded relay frames
  bool reconnecting_ = false;
  bool closing_ = false;  // the connection is closed on purpose (sign-out)
  int reconnectAttempt_ = 0;
  std::chrono::steady_clock::time_point reconnectUntil_;
};

}  // namespace platform
