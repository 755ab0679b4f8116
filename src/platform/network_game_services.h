#pragma once
// The game-services client for marivo-server: the protocol of docs/protocol.md over one
// WebSocket, whichever transport carries it (services_transport.h: Boost.Beast on an I/O
// thread of its own on the desktop, where wss:// checks the server's certificate and
// name; the browser's WebSocket in the browser build). Everything the transport reports
// is handled on the main thread, through the engine's main-thread queue. The device's
// account is made at its first sign-in and kept in the credentials file (credentials.h).

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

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
};

}  // namespace platform
