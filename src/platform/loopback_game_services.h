#pragma once
// Game services inside one process, for tests and headless runs: LoopbackServices plays
// the server (accounts, the leaderboard, quick match, rooms, relay) for any number of
// LoopbackGameServices clients, each answering on its own main-thread queue. The rules
// are the server's: two players per room, variants apart, one room-connected answer per
// request, payloads of at most 1400 bytes to one participant of the same room.

#include <deque>
#include <map>
#include <memory>
#include <set>

#include "platform/room_client.h"

namespace platform {

class LoopbackGameServices;

class LoopbackServices {
 public:
  size_t RoomCount() const { return rooms_.size(); }
  size_t WaitingCount() const;

 private:
  friend class LoopbackGameServices;
  struct Member {
    LoopbackGameServices* client;
    std::string participantId;
  };
  void Join(LoopbackGameServices& client, uint32_t variant);
  void Withdraw(LoopbackGameServices& client, bool vanished);
  std::map<std::string, int64_t> scores_;
  std::map<std::string, std::string> names_;
  std::map<uint32_t, std::deque<LoopbackGameServices*>> waiting_;
  std::map<std::string, std::vector<Member>> rooms_;
  uint64_t nextId_ = 1;
};

class LoopbackGameServices final : public RoomClient {
 public:
  LoopbackGameServices(LoopbackServices& services, engine::MainThreadQueue& mainThread, std::string displayName);
  // Like a device that goes away without a word: its room hears the disconnect.
  ~LoopbackGameServices() override;

  void InitializeServices() override {}
  void Initialize() override;
  void SignOut() override;
  void LoadLocalUserScore(const std::string& leaderboard, ScoreLoaded done) override;
  void ReportScore(int64_t score, const std::string& leaderboard) override;
  void ShowLeaderboard() override;
  void CreateQuickMatch(const QuickMatchRequest& request, Listener listener) override;
  void LeaveRoom() override;
  void SendMessage(bool reliable, const std::string& participantId, const std::vector<uint8_t>& data) override;

  // The services stop hearing this device (their heartbeat ran out while it was stopped,
  // the network went): its room hears the disconnect, and this device finds itself signed
  // out with its request or room gone.
  void LoseConnection();

  // While set, sign-in fails (a device without a connection).
  bool refuseSignIn = false;

 private:
  friend class LoopbackServices;

  LoopbackServices& services_;
  std::string account_;
  // The server's side of this client: waiting, or in a room as a participant.
  bool waiting_ = false;
  std::string roomId_;
  std::string participantId_;
};

}  // namespace platform
