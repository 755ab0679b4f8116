#pragma once
// This node's part in a cluster of marivo-server nodes that share one Redis: the
// quick-match queue per variant (pairing is one Lua step, so two nodes never take the
// same request), rooms whose two players sit on different nodes, relay between nodes
// through each node's inbox stream (one reader, read in order, so relay stays in order),
// and node liveness (a heartbeat key with a short expiry; a node whose key lapses is gone,
// its players are reported disconnected and its waiting requests are never paired).
//
// Thread-safe. Hooks are called without any lock of this class held, from the Redis
// clients' strands, one message at a time per inbox; the hub may call back in at once.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "cluster.h"
#include "redis_client.h"

namespace marivo_server::redis {

class ClusterNode final : public Cluster, public std::enable_shared_from_this<ClusterNode> {
 public:
  struct Options {
    std::chrono::milliseconds heartbeat{1000};
    std::chrono::milliseconds nodeTtl{3000};
    std::chrono::milliseconds pairTimeout{5000};
    size_t maxPayload = 1400;
    std::string address;                          // shown in the heartbeat key, for operators
    std::function<void(const std::string&)> log;  // one line per event worth an operator's attention
  };

  static std::shared_ptr<ClusterNode> Create(boost::asio::io_context& io, RedisUrl url, Options options);
  ~ClusterNode() override;

  // Connects; true once Redis answered within `limit`, else false with the reason. The
  // node joins the cluster (heartbeat, inbox) when a hub attaches.
  bool Start(std::chrono::milliseconds limit, std::string& error);
  // Leaves the cluster: the heartbeat key goes at once (waiting up to `limit` for Redis
  // to take that), then the connections close.
  void Stop(std::chrono::milliseconds limit = std::chrono::milliseconds(500));

  void Attach(ClusterHooks& hooks) override;
  void Detach() override;
  const std::string& NodeId() const override { return id_; }
  const std::string& Id() const { return id_; }
  bool Available() const override;
  // The connection that accounts and the leaderboard use.
  const std::shared_ptr<Client>& Commands() const { return commands_; }

  // Queues `connection` for a rival of the same variant; the answer comes through the
  // hooks (Matched or SearchFailed).
  void Search(uint32_t variant, uint64_t connection, const std::string& name) override;
  // Withdraws a search; no hook is called for it afterwards.
  void Cancel(uint64_t connection) override;
  // Relays to a participant on another node (checked by the receiver).
  void Relay(const std::string& room, const std::string& from, const std::string& to,
             const std::string& payload) override;
  // This node's participant left a room that has a member on another node.
  void Depart(const std::string& room, const std::string& participant, bool disconnected) override;
  // Records which connection holds the account now (key `marivo:signed-in:<account>`);
  // the node of the one it held before hears `replace`.
  void SignedIn(const std::string& account, uint64_t connection) override;
  void SignedOut(const std::string& account, uint64_t connection) override;

  // For tests and the operator's status line.
  size_t WaitingSearches() const;

 private:
  struct Search_ {
    uint32_t variant = 0;
    std::string ticket;
    std::string name;
    bool told = false;  // the hub heard it is queued
    enum class Phase { Joining, Queued, Pairing } phase = Phase::Joining;
  };
  struct Pairing {
    uint64_t connection = 0;
    std::string node;
    std::vector<RoomMember> members;
    std::chrono::steady_clock::time_point deadline;
  };
  using Fields = std::vector<std::pair<std::string, std::string>>;
  using Actions = std::vector<std::function<void()>>;

  ClusterNode(boost::asio::io_context& io, RedisUrl url, Options options);
  void RunActions(Actions& actions);

  void Join(uint64_t connection);
  void Joined(uint64_t connection, uint32_t variant, const std::string& ticket, const Reply& reply);
  void Send(const std::string& node, Fields fields);
  void Read();
  void Handle(const std::string& id, const Fields& fields, Actions& actions);
  void HandlePair(const std::string& from, const std::map<std::string, std::string>& m, Actions& actions);
  void Beat();
  void NodeLost(const std::string& node, Actions& actions);
  void LinkDown(bool up);
  void DropCrossNodeRooms(Actions& actions);
  void Forget(const std::string& room);
  void OpenCrossNodeRoom(const std::string& room, const std::vector<RoomMember>& members, Actions& actions);
  void Route(const std::string& room, const std::vector<RoomMember>& members);
  void Unroute(const std::string& room, const std::string& participant);
  std::string NewParticipant();
  void LogLine(const std::string& line) const;

  boost::asio::io_context& io_;
  Options options_;
  std::mutex hooksMutex_;  // held while hooks run, so Detach can wait for them
  ClusterHooks* hooks_ = nullptr;
  std::string id_;
  std::shared_ptr<Client> commands_;
  std::shared_ptr<Client> reader_;
  std::unique_ptr<boost::asio::steady_timer> beatTimer_;
  std::unique_ptr<boost::asio::steady_timer> readRetry_;

  mutable std::mutex mutex_;
  bool stopped_ = false;
  bool available_ = false;
  bool everUp_ = false;
  std::chrono::steady_clock::time_point lostAt_;
  std::string lastRead_ = "0-0";
  std::unordered_map<uint64_t, Search_> searches_;
  std::unordered_map<std::string, Pairing> pairings_;  // by room, rooms this node proposed
  // Rooms with members on other nodes: the members, and per node which of them sit there.
  std::unordered_map<std::string, std::vector<RoomMember>> rooms_;
  std::map<std::string, std::set<std::pair<std::string, std::string>>> remote_;  // node -> (room, participant)
  // Departures a node has not heard because sending to it failed; sent when Redis is back.
  std::vector<std::pair<std::string, Fields>> owed_;
  // Requests left in the queues when Redis was lost; taken out when it is back.
  std::vector<std::pair<uint32_t, std::string>> stale_;
  bool beaten_ = false;   // the heartbeat key was set once
  bool dropped_ = false;  // cross-node rooms dropped during this outage
};

}  // namespace marivo_server::redis
