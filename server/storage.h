#pragma once
// What the server keeps, each behind a small interface: accounts and the leaderboard are
// stored (SQLite by default); the matchmaking queue and the room routing live where the
// node can reach them (in memory for one node). A distributed store implements the same
// four interfaces and nothing else changes.
//
// The hub calls accounts and the leaderboard from any I/O thread, never under a lock that
// relays wait on, so those stores keep their own locks; the queue and the room directory
// are called under the hub's lock, one call at a time. A storage failure throws
// StorageError; the hub answers the request with an error and goes on.
//
// The hub asks accounts and the leaderboard through AccountService and ScoreService
// (below), whose answers come through a callback: at once for a store on this host, later
// for one across the network, so no thread waits on a round trip.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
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

// What a report did: the stored score after it, and whether it was refused for rising
// more than the caller allows above the stored score (0 when there was none).
struct Reported {
  int64_t best = 0;
  bool tooHigh = false;
};

class LeaderboardStore {
 public:
  virtual ~LeaderboardStore() = default;
  virtual std::optional<int64_t> Load(const std::string& board, const std::string& account) = 0;
  // Keeps the larger of the stored and the reported score, unless the report is more than
  // `maxRaise` above the stored one (then nothing changes).
  virtual Reported Report(const std::string& board, const std::string& account, int64_t score, int64_t maxRaise) = 0;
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
  uint64_t connection = 0;  // the connection that holds this participant, on `node`
  std::string name;
  std::string node;  // the cluster node that holds it; empty for this node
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
  // The member is now held by another connection of this node (it rejoined the room).
  virtual void Rehome(const std::string& room, const std::string& participantId, uint64_t connection) = 0;
  virtual size_t RoomCount() = 0;
};

// A store's answer: a value, or why there is none.
template <class T>
struct Stored {
  T value{};
  std::string error;  // empty when the store answered
  bool Ok() const { return error.empty(); }
};
template <class T>
using Then = std::function<void(Stored<T>)>;

class AccountService {
 public:
  virtual ~AccountService() = default;
  virtual void Create(const AccountRecord& account, Then<bool> then) = 0;  // false: id taken
  virtual void Find(const std::string& id, Then<std::optional<AccountRecord>> then) = 0;
  virtual void Rename(const std::string& id, const std::string& name, Then<bool> then) = 0;
};

// An account's score and rank on a board; both empty when it has no score there.
struct Standing {
  std::optional<int64_t> score;
  std::optional<int64_t> rank;
};

class ScoreService {
 public:
  virtual ~ScoreService() = default;
  // As LeaderboardStore::Report.
  virtual void Report(const std::string& board, const std::string& account, int64_t score, int64_t maxRaise,
                      Then<Reported> then) = 0;
  virtual void Load(const std::string& board, const std::string& account, Then<Standing> then) = 0;
  // The best `count` entries, best first; ties in the order they were reached.
  virtual void Top(const std::string& board, int count, Then<std::vector<ScoreEntry>> then) = 0;
};

// Rooms an account has played to their end and not yet reported a score for: what the
// score rule needs to take a report. Kept where every node can reach it, so a restart or
// a player who comes back on another node loses none.
class ReportCredits {
 public:
  virtual ~ReportCredits() = default;
  // The rooms counted for one account, at most, and how long after the last is counted.
  static constexpr int kMaxRooms = 8;
  static constexpr std::chrono::hours kLife{1};
  // One more room ended for the account (or one taken is given back).
  virtual void Grant(const std::string& account) = 0;
  // Takes one room's credit; `then` gets false when the account has none.
  virtual void Take(const std::string& account, Then<bool> then) = 0;
};

// The services over stores of this host: each callback runs before the call returns.
std::unique_ptr<AccountService> AnswerAtOnce(std::unique_ptr<AccountStore> store);
std::unique_ptr<ScoreService> AnswerAtOnce(std::unique_ptr<LeaderboardStore> store);

}  // namespace marivo_server
