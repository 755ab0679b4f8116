#pragma once
// The game-services client for marivo-server: one WebSocket connection (wss:// checks the
// server's certificate and name), its I/O on a thread of its own, every answer handed to
// the main thread through the engine's main-thread queue. The device's account is made
// at its first sign-in and kept in the credentials file (credentials.h).

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/credentials.h"
#include "platform/room_client.h"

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
  NetworkGameServices(NetworkGameServicesConfig config, engine::MainThreadQueue& mainThread);
  // Closes the connection (its room hears the disconnect) and stops the I/O thread.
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

  struct Link;

 private:
  friend struct Link;
  // Main-thread handlers of what the link reports.
  void OnSignedIn(const std::string& name);
  void OnLinkLost(const std::string& reason);
  void HandleServerMessage(const std::string& text);
  // A room event from the server, unless it belongs to a withdrawn request.
  bool RoomEventCurrent() const { return staleLeaves_ == 0; }
  void SendJson(const std::string& text);

  NetworkGameServicesConfig config_;
  std::unique_ptr<Link> link_;
  bool connecting_ = false;
  int leavesPending_ = 0;
  // The answers to leaves that withdrew a request for a newer one: until the last of them
  // arrives, whatever the server says of rooms is about the withdrawn request (it answers
  // in order).
  int staleLeaves_ = 0;
  int64_t nextRequestId_ = 1;
  std::map<int64_t, ScoreLoaded> pendingScores_;
};

}  // namespace platform
