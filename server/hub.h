#pragma once
// The game services, apart from the transport: sign-in, the leaderboard, quick match,
// rooms and relay. The WebSocket sessions hand it each message; it answers through the
// connection's Peer. Every message and field is described in docs/protocol.md.
//
// Thread-safe, with no lock that every relay waits on. The relay path reads only the
// sending and the receiving connection, each under its own small lock, so relays on
// different I/O threads never wait for each other; connections are found through shards
// of their own. Sign-in, matchmaking and departures go under the hub's control lock.
// Storage is never asked under that lock: a request is queued while it is held and asked
// once it is let go, and the answer comes back through a callback that takes the lock
// again. Sending through a Peer only queues, so no lock is held across I/O.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json_fwd.hpp>

#include "cluster.h"
#include "config.h"
#include "rate_limit.h"
#include "storage.h"

namespace marivo_server {

// WebSocket close codes the server uses.
enum class CloseCode : uint16_t {
  Normal = 1000,
  GoingAway = 1001,    // the server drains
  InvalidData = 1007,  // a frame that is not a message of the protocol
  Policy = 1008,       // a limit passed, or a message out of turn
  TooBig = 1009,
};

// One connection as the hub sees it. Safe from any thread; nothing blocks.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void SendText(std::string text) = 0;
  virtual void SendBinary(std::string bytes) = 0;
  // Sends a close frame after what is already queued; the connection then ends.
  virtual void Close(CloseCode code, std::string reason) = 0;
  // Ends the connection at once, dropping what is queued.
  virtual void Abort() = 0;
  virtual const std::string& Address() const = 0;
  // The connection has signed in: the transport no longer holds it to the sign-in deadline
  // nor counts it among the connections that have not signed in.
  virtual void SignedIn() {}
  // The connection has signed out: it is held to the sign-in deadline again, and counted
  // among those not signed in (closed when that is past its limit).
  virtual void SignedOut() {}
};

// What the transport does with the connection after a message.
struct Verdict {
  bool keep = true;
  CloseCode code = CloseCode::Normal;
  std::string reason;
  static Verdict Keep() { return {}; }
  static Verdict Close(CloseCode code, std::string reason) { return {false, code, std::move(reason)}; }
};

enum class DisconnectCause { Closed, Lost, TimedOut, Dropped };

struct Stores {
  std::unique_ptr<AccountService> accounts;
  std::unique_ptr<ScoreService> leaderboard;
  std::unique_ptr<ReportCredits> credits;  // null: kept in this node's memory
  std::unique_ptr<MatchQueue> matchQueue;  // a single node's queue; unused with a cluster
  std::unique_ptr<RoomDirectory> rooms;    // the rooms this node holds a member of
  std::shared_ptr<Cluster> cluster;        // set when several nodes share one player base
};

class Hub final : private ClusterHooks {
 public:
  Hub(Stores stores, Limits limits);
  ~Hub() override;

  // A new connection; returns its id for the calls below.
  uint64_t Connect(std::shared_ptr<Peer> peer, SteadyTime now);
  Verdict OnText(uint64_t connection, std::string_view text, SteadyTime now);
  Verdict OnBinary(uint64_t connection, std::string_view frame, SteadyTime now);
  // A ping frame from the client: it counts against the connection's message rate.
  Verdict OnPing(uint64_t connection, SteadyTime now);
  // The connection has ended (any cause); its room hears of it. Safe to call twice. A
  // connection of a client that can rejoin (version 2 on) whose link was lost in a room
  // is held for the rejoin grace instead: its rival hears `peer_away`, what is sent to it
  // waits, and only when the grace runs out does the room hear of the end.
  void Disconnect(uint64_t connection, DisconnectCause cause);
  // Ends the holds whose grace has run out by `now` (the server calls it every second).
  void ExpireHolds(SteadyTime now);

  // Stops taking requests: waiting requests fail, rooms close, every client is told
  // and its connection closed after that.
  void Drain();
  // Ends every connection still open (the end of a drain that ran out of time).
  void AbortAll();

  size_t ConnectionCount();
  size_t RoomCount();

 private:
  struct Connection;
  struct Seat;
  using ConnectionPtr = std::shared_ptr<Connection>;
  using SeatPtr = std::shared_ptr<Seat>;
  using Handler = Verdict (Hub::*)(Connection&, const nlohmann::json&, SteadyTime);
  class Guard;

  Verdict Hello(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict Register(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict SignIn(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict SignOut(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict LoadScore(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict ReportScore(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict TopScores(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict QuickMatch(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict Leave(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict Rejoin(Connection& c, const nlohmann::json& m, SteadyTime now);

  // Registration is limited per address; every attempt counts.
  bool RegisterAllowed(Connection& c, SteadyTime now);
  // A failed sign-in, counted against its address and (when known) its account; past
  // either limit the connection is told `rate_limited` and closed. Success is never counted.
  void SignInFailed(Connection& c, const std::string& account, const char* reason, SteadyTime now);
  void TryRegister(uint64_t id, const nlohmann::json& m, const std::string& name, const std::string& secret, int tries);
  void FinishSignIn(Connection& c, const std::string& account, const std::string& name, const std::string& secret);
  // The account is no longer this connection's (signed out, replaced, gone from storage).
  void DropAccount(Connection& c);
  // A newer sign-in of its account (`by`, for the log) takes the connection's place; with
  // `mayRejoin`, its place in a room is held for the newer connection to rejoin.
  void Replace(Connection& older, const std::string& by, bool mayRejoin);
  // Takes the connection out of its queue or room; `disconnected` picks the event the
  // rest of the room hears. Leaving a room earns the account one score report.
  void Withdraw(Connection& c, bool disconnected);
  void OpenRoom(Connection& first, Connection& second);
  // Enters the room `members` describe, as the member held by `c`.
  void EnterRoom(Connection& c, const std::string& room, const std::vector<RoomMember>& members);
  // The relay path's copy of the connection's room: its own id and the other members.
  void SetRelayRoute(Connection& c, const std::vector<RoomMember>& members);
  void ClearRelayRoute(Connection& c);
  // The seat of a room's participant on this node: its live connection's, or a held one's.
  SeatPtr SeatOf(const std::string& room, const RoomMember& member);
  // Gives the connection a fresh place in `room`.
  void TakeSeat(Connection& c, const std::string& room);
  // Keeps the lost connection's place in its room for the grace; false when it cannot be
  // held (an older client, no grace, a room with a member on another node, a drain).
  bool Hold(Connection& c);
  // Ends a hold as the connection's end would have: the rest of the room hears of it.
  void EndHold(const std::string& key);
  // Sends to a member of the room on this node, or keeps it for the member's rejoin.
  void SendToMember(const std::string& room, const RoomMember& member, const nlohmann::json& message, bool onlyRejoining);
  // The match of the connection's room is over (it left, or its rival did): the account
  // may report once for it, and a report it made in the room is taken now.
  void MatchEnded(Connection& c);
  // One more score report the account may make (or the one it made and is held, taken now).
  void GrantReport(Connection& c);
  // A report the account may make now that a room of its has ended.
  void ProcessReport(Connection& c, const nlohmann::json& m);
  // The rest of a report once its credit is taken: the account checked, then the score stored.
  void CheckAndReport(uint64_t id, const nlohmann::json& m, nlohmann::json answer, const std::string& board,
                      const std::string& account, int64_t score, const std::function<void()>& giveBack);
  ConnectionPtr Lookup(uint64_t id);
  // Under the control lock: the connection, or null once it has gone.
  Connection* Find(uint64_t id);
  // Runs `then` under the lock on the connection, if it is still there.
  void Resume(uint64_t id, const std::function<void(Connection&)>& then);
  // Queues storage work to run once this thread lets go of the control lock.
  void Later(std::function<void()> work);
  void StorageFailed(Connection& c, const nlohmann::json& request, const std::string& error);
  // A store's answer carried back to the connection `id`, if it is still there: a failure
  // is answered as one; otherwise `complete` fills in `answer`, which is then sent.
  template <class T>
  Then<T> SendWhenStored(uint64_t id, nlohmann::json request, nlohmann::json answer,
                         std::function<void(nlohmann::json&, const T&)> complete);
  // Opens a leaderboard request: the answer it will get (the request's id and the board
  // echoed back), or nullopt once it has been refused with an error: not signed in, a
  // board other than the Scoreboard, or `refusal` when the caller found the request wanting.
  static std::optional<nlohmann::json> LeaderboardAnswer(Connection& c, const nlohmann::json& request, const char* type,
                                                         const std::string& board, const char* refusal = nullptr);
  bool Local(const RoomMember& m) const;
  // Drops a room none of whose members this node holds any more.
  void ForgetIfNoneHere(const std::string& room);
  template <class F>
  void ForEachConnection(F&& f);

  // What the other nodes tell this one.
  void Matched(uint64_t connection, const std::string& room, const std::vector<RoomMember>& members) override;
  void Queued(uint64_t connection) override;
  void SearchFailed(uint64_t connection, const std::string& reason) override;
  void RelayArrived(const std::string& room, const std::string& from, const std::string& to, uint64_t connection,
                    const std::string& payload) override;
  void Replaced(uint64_t connection, const std::string& account) override;
  void MemberGone(const std::string& room, const std::string& participant, bool disconnected) override;
  void Availability(bool up) override;

  struct Shard {
    std::mutex mutex;
    std::unordered_map<uint64_t, ConnectionPtr> connections;
  };
  static constexpr size_t kShards = 64;

  std::recursive_mutex mutex_;  // the control lock
  Stores stores_;
  Limits limits_;
  std::atomic<bool> draining_{false};
  std::atomic<uint64_t> nextId_{1};
  std::atomic<size_t> connectionCount_{0};
  std::array<Shard, kShards> shards_;
  // Under the control lock from here on.
  std::unordered_map<std::string, TokenBucket> registerBuckets_;
  std::unordered_map<std::string, TokenBucket> failuresByAddress_;
  std::unordered_map<std::string, TokenBucket> failuresByAccount_;
  std::unordered_map<std::string, uint64_t> signedIn_;  // account → its connection
  std::unordered_map<std::string, Handler> handlers_;
  // Rooms made for two searches of this node, one of whose players went away first.
  std::unordered_set<std::string> abandoned_;
  // Lost connections whose place in a room is kept for the rejoin grace, by
  // "<room> <participant>".
  struct Held {
    ConnectionPtr connection;
    SteadyTime deadline{};
    std::vector<nlohmann::json> events;  // control messages for it, sent on its rejoin
  };
  std::unordered_map<std::string, Held> holds_;
};

// The SHA-256 of a secret, raw bytes.
std::string HashSecret(std::string_view secret);
// `bytes` random bytes from the system's generator, as lower-case hex.
std::string RandomHex(size_t bytes);

}  // namespace marivo_server
