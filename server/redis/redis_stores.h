#pragma once
// Stores for a node that shares one player base with other nodes through Redis.

#include <chrono>
#include <string>

#include "hub.h"

namespace marivo_server::redis {

// Accounts, the leaderboard, the quick-match queue and the room routing in the Redis at
// `url`, the rooms this node holds a member of cached in memory, and this node's place
// in the cluster (heartbeat, inbox). Redis I/O runs on an Asio loop of its own thread.
// Throws StorageError naming the URL (never its password) when the URL is bad or Redis
// does not answer within `limit`.
Stores RedisStores(const std::string& url, const std::string& nodeAddress, std::chrono::milliseconds limit);

}  // namespace marivo_server::redis
