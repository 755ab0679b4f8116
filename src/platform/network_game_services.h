#pragma once
// The game-services client for marivo-server: one WebSocket connection (wss:// checks the
// server's certificate and name), its I/O on a thread of its own, every answer handed to
// the main thread through the engine's main-thread queue. The device's account is made
// at its first sign-in and kept in the credentials file (credentials.h).

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/main_thread_queue.h"
#include "platform/credentials.h"
#include "platform/game_services.h"
#include "platform/room_state.h"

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

class NetworkGameServices final : public GameServicesClient {
 public:
  NetworkGameServices(NetworkGameServicesConfig config, engine::MainThreadQueue& mainThread);
  // Closes the connection (its room hears the disconnect) and stops the I/O thread.
  ~NetworkGameServices() override;

  void InitializeServices() override;
  bool IsInitialized() const override { return signedIn_; }
  void Initialize() override;
  void SignOut() override;
  std::string LocalUserName() const override { return signedIn_ ? name_ : ""; }
  void LoadLocalUserScore(const std::string& leaderboard, ScoreLoaded done) override;
  void ReportScore(int64_t score, const std::string& leaderboard) override;
  void ShowLeaderboard() override;
  void CreateQuickMatch(const QuickMatchRequest& request, Listener listener) override;
  void LeaveRoom() override;
  void SendMessage(bool reliable, const std::string& participantId, const std::vector<uint8_t>& data) override;
  std::vector<Participant> GetConnectedParticipants() const override { return room_.ConnectedParticipants(); }
  std::optional<Participant> GetSelf() const override { return room_.Self(); }
  std::optional<Participant> GetParticipant(const std::string& id) const override { return room_.Find(id); }
  void AcceptInvitation(const Invitation& invitation, bool showWaitingScreen, Listener listener) override;

  struct Link;

 private:
  friend struct Link;
  // Main-thread handlers of what the link reports.
  void OnSignedIn(const std::string& name);
  void OnLinkLost(const std::string& reason);
  void HandleServerMessage(const std::string& text);
  void SendJson(const std::string& text);
  // Runs `work` on the main thread, unless this client is gone by then.
  void PostToMain(std::function<void(NetworkGameServices&)> work);

  NetworkGameServicesConfig config_;
  engine::MainThreadQueue& mainThread_;
  // Cleared at destruction; work already queued for the main thread checks it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<Link> link_;
  bool connecting_ = false;
  bool signedIn_ = false;
  std::string name_;
  int leavesPending_ = 0;
  RoomState room_;
  int64_t nextRequestId_ = 1;
  std::map<int64_t, ScoreLoaded> pendingScores_;
};

}  // namespace platform
