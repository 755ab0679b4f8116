#pragma once
// What a hub needs from the other nodes when several share one player base: searches
// that may meet a player on another node, relay and departures toward other nodes, and
// whether the shared store can be reached. A single node has none (the hub uses its
// MatchQueue and RoomDirectory alone).

#include <cstdint>
#include <string>
#include <vector>

#include "storage.h"

namespace marivo_server {

// What the cluster tells the hub. Called from the cluster's own thread, never while the
// cluster holds a lock of its own; the hub may call the cluster back at once.
class ClusterHooks {
 public:
  virtual ~ClusterHooks() = default;
  // A search of this node's `connection` met its rival; members in the order both see.
  virtual void Matched(uint64_t connection, const std::string& room, const std::vector<RoomMember>& members) = 0;
  // A search of this node's `connection` waits in the queue for a rival (said once).
  virtual void Queued(uint64_t connection) = 0;
  // A search ended without a room.
  virtual void SearchFailed(uint64_t connection, const std::string& reason) = 0;
  // A payload from a participant on another node, for this node's participant `to`, held
  // by `connection`; the cluster has checked sender and room against what it knows of the
  // room. The hub checks again against its own relay routes.
  virtual void RelayArrived(const std::string& room, const std::string& from, const std::string& to,
                            uint64_t connection, const std::string& payload) = 0;
  // The account signed in on another node: this node's `connection` of it is replaced.
  virtual void Replaced(uint64_t connection, const std::string& account) = 0;
  // A participant on another node left, or is gone (its node died or cannot be reached).
  virtual void MemberGone(const std::string& room, const std::string& participant, bool disconnected) = 0;
  // The shared store was lost (false) or is back (true).
  virtual void Availability(bool up) = 0;
};

class Cluster {
 public:
  virtual ~Cluster() = default;
  // Starts telling `hooks`; Detach stops it and returns once no hook call is running.
  virtual void Attach(ClusterHooks& hooks) = 0;
  virtual void Detach() = 0;
  virtual const std::string& NodeId() const = 0;
  virtual bool Available() const = 0;
  // The answer comes through the hooks (Matched or SearchFailed), unless cancelled first.
  virtual void Search(uint32_t variant, uint64_t connection, const std::string& name) = 0;
  virtual void Cancel(uint64_t connection) = 0;
  virtual void Relay(const std::string& room, const std::string& from, const std::string& to,
                     const std::string& payload) = 0;
  // This node's participant left a room with a member on another node.
  virtual void Depart(const std::string& room, const std::string& participant, bool disconnected) = 0;
  // The account signed in on this node's `connection`: its connection on another node, if
  // any, is replaced there.
  virtual void SignedIn(const std::string& account, uint64_t connection) = 0;
  // The account's sign-in on `connection` has ended (unless a newer one took its place).
  virtual void SignedOut(const std::string& account, uint64_t connection) = 0;
};

}  // namespace marivo_server
