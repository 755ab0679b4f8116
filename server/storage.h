#pragma once
// What the server keeps, each behind a small interface: accounts and the leaderboard are
// stored (SQLite by default); the matchmaking queue and the room routing live where the
// node can reach them (in memory for one node). A distributed store implements the same
// four interfaces and nothing else changes.
//
// The hub calls every method under its own lock, one call at a time. A storage failure
// throws StorageError; the hub answers the request with an error and goes on.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace marivo_server {

struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct AccountRecord {
  std::string id;
  std::string secretHash;  // SHA-256 of the device's secret, raw bytes
  std::string name;
};

class AccountStore {
 public:
  virtual ~AccountStore() = default;
  // False when the id is taken.
  virtual bool Create(const AccountRecord& account) = 0;
  virtual std::optional<AccountRecord> Find(const std::string& id) = 0;
  virtual void Rename(const std::string& id, const std::string& name) = 0;
};

struct ScoreEntry {
  int64_t rank = 0;  // 1 for the best; equal scores share a rank
  std::string account;
  std::string name;
  int64_t score = 0;
};

class LeaderboardStore {
 public:
  virtual ~LeaderboardStore() = default;
  virtual std::optional<int64_t> Load(const std::string& board, const std::string& account) = 0;
  // Keeps the larger of the stored and the reported score; returns what is stored after.
  virtual int64_t Report(const std::string& board, const std::string& account, int64_t score) = 0;
  // The best `count` entries, best first; ties in the order they were reached.
  virtual std::vector<ScoreEntry> Top(const std::string& board, int count) = 0;
  // nullopt when the account has no score on the board.
  virtual std::optional<int64_t> Rank(const std::string& board, const std::string& account) = 0;
};

// Waiting quick-match requests, one queue per variant, first come first served.
class MatchQueue {
 public:
  virtual ~MatchQueue() = default;
  // Adds a request. When one of the same variant was waiting it is taken out and
  // returned (the two make a room) and `ticket` is not queued.
  virtual std::optional<uint64_t> Join(uint32_t variant, uint64_t ticket) = 0;
  // Removes a waiting request; false when it was not waiting.
  virtual bool Cancel(uint64_t ticket) = 0;
};

struct RoomMember {
  std::string participantId;
  uint64_t connection = 0;  // the hub's connection that holds this participant
  std::string name;
};

// Which connection holds each participant of each room.
class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;
  // Records a room; members keep the order given (the participant order both sides see).
  virtual void Create(const std::string& room, std::vector<RoomMember> members) = 0;
  // The members still in the room, in order; empty when the room is gone.
  virtual std::vector<RoomMember> Members(const std::string& room) = 0;
  // The member `participantId` of `room`, if it is still there.
  virtual std::optional<RoomMember> Route(const std::string& room, const std::string& participantId) = 0;
  // Takes a member out; the room goes when its last member has left.
  virtual void Remove(const std::string& room, const std::string& participantId) = 0;
  virtual size_t RoomCount() = 0;
};

}  // namespace marivo_server
