#pragma once
// The game services, apart from the transport: sign-in, the leaderboard, quick match,
// rooms and relay. The WebSocket sessions hand it each message; it answers through the
// connection's Peer. Every message and field is described in docs/protocol.md.
//
// Thread-safe: one lock around the whole state. Sending through a Peer only queues, so
// the lock is never held across I/O. Accounts and scores answer through callbacks, which
// take the lock again (at once, for stores on this host: the lock is recursive).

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
  // The connection has ended (any cause); its room hears of it. Safe to call twice.
  void Disconnect(uint64_t connection, DisconnectCause cause);

  // Stops taking requests: waiting requests fail, rooms close, every client is told
  // and its connection closed after that.
  void Drain();
  // Ends every connection still open (the end of a drain that ran out of time).
  void AbortAll();

  size_t ConnectionCount();
  size_t RoomCount();

 private:
  struct Connection;
  using Handler = Verdict (Hub::*)(Connection&, const nlohmann::json&, SteadyTime);

  Verdict Hello(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict Register(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict SignIn(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict SignOut(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict LoadScore(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict ReportScore(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict TopScores(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict QuickMatch(Connection& c, const nlohmann::json& m, SteadyTime now);
  Verdict Leave(Connection& c, const nlohmann::json& m, SteadyTime now);

  bool SignInAllowed(Connection& c, SteadyTime now);
  void TryRegister(uint64_t id, const nlohmann::json& m, const std::string& name, const std::string& secret, int tries);
  void FinishSignIn(Connection& c, const std::string& account, const std::string& name, const std::string& secret);
  // Takes the connection out of its queue or room; `disconnected` picks the event the
  // rest of the room hears.
  void Withdraw(Connection& c, bool disconnected);
  void OpenRoom(Connection& first, Connection& second);
  // Enters the room `members` describe, as the member held by `c`.
  void EnterRoom(Connection& c, const std::string& room, const std::vector<RoomMember>& members);
  Connection* Find(uint64_t id);
  // Why a frame is refused before it is read: its connection is gone, or it came past the
  // connection's message rate (every frame counts, whatever it holds). Nothing when it may
  // be read.
  std::optional<Verdict> Admit(Connection* c, SteadyTime now);
  // Runs `then` under the lock on the connection, if it is still there.
  void Resume(uint64_t id, const std::function<void(Connection&)>& then);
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

  // What the other nodes tell this one.
  void Matched(uint64_t connection, const std::string& room, const std::vector<RoomMember>& members) override;
  void Queued(uint64_t connection) override;
  void SearchFailed(uint64_t connection, const std::string& reason) override;
  void RelayArrived(const std::string& room, const std::string& from, const std::string& to,
                    const std::string& payload) override;
  void MemberGone(const std::string& room, const std::string& participant, bool disconnected) override;
  void Availability(bool up) override;

  std::recursive_mutex mutex_;
  Stores stores_;
  Limits limits_;
  bool draining_ = false;
  uint64_t nextId_ = 1;
  std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections_;
  std::unordered_map<std::string, TokenBucket> signInBuckets_;
  std::unordered_map<std::string, Handler> handlers_;
  // Rooms made for two searches of this node, one of whose players went away first.
  std::unordered_set<std::string> abandoned_;
};

// The SHA-256 of a secret, raw bytes.
std::string HashSecret(std::string_view secret);
// `bytes` random bytes from the system's generator, as lower-case hex.
std::string RandomHex(size_t bytes);

}  // namespace marivo_server
