#include "redis_stores.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <thread>

#include "cluster_node.h"
#include "log.h"
#include "memory_stores.h"
#include "redis_accounts.h"
#include "redis_credits.h"
#include "redis_leaderboard.h"

namespace marivo_server::redis {

namespace {

// The cluster node with the loop it runs on; the last owner stops both.
class RedisCluster final : public Cluster {
 public:
  RedisCluster(const RedisUrl& url, const std::string& nodeAddress, std::chrono::milliseconds limit)
      : work_(boost::asio::make_work_guard(io_)), thread_([this] { io_.run(); }) {
    ClusterNode::Options options;
    options.address = nodeAddress;
    options.log = [](const std::string& line) { LogLine(line); };
    node_ = ClusterNode::Create(io_, url, options);
    std::string error;
    if (!node_->Start(limit, error)) {
      Shut();
      throw StorageError(error + " (" + url.Display() + ")");
    }
    LogLine("redis: node " + node_->Id() + " joined the cluster at " + url.Display());
  }
  ~RedisCluster() override { Shut(); }

  const std::shared_ptr<Client>& Commands() const { return node_->Commands(); }

  void Attach(ClusterHooks& hooks) override { node_->Attach(hooks); }
  void Detach() override { node_->Detach(); }
  const std::string& NodeId() const override { return node_->Id(); }
  bool Available() const override { return node_->Available(); }
  void Search(uint32_t variant, uint64_t connection, const std::string& name) override {
    node_->Search(variant, connection, name);
  }
  void Cancel(uint64_t connection) override { node_->Cancel(connection); }
  void Relay(const std::string& room, const std::string& from, const std::string& to,
             const std::string& payload) override {
    node_->Relay(room, from, to, payload);
  }
  void Depart(const std::string& room, const std::string& participant, bool disconnected) override {
    node_->Depart(room, participant, disconnected);
  }
  void SignedIn(const std::string& account, uint64_t connection) override { node_->SignedIn(account, connection); }
  void SignedOut(const std::string& account, uint64_t connection) override { node_->SignedOut(account, connection); }

 private:
  void Shut() {
    if (!thread_.joinable()) return;
    node_->Stop();
    // The loop runs out once the connections have closed and their last callbacks ran;
    // what still runs after two seconds is stopped.
    work_.reset();
    for (int i = 0; i < 200 && !io_.stopped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    io_.stop();
    thread_.join();
  }

  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::thread thread_;
  std::shared_ptr<ClusterNode> node_;
};

}  // namespace

Stores RedisStores(const std::string& url, const std::string& nodeAddress, std::chrono::milliseconds limit) {
  std::string error;
  const auto parsed = ParseRedisUrl(url, error);
  if (!parsed) throw StorageError(error);
  auto cluster = std::make_shared<RedisCluster>(*parsed, nodeAddress, limit);
  Stores stores;
  stores.accounts = std::make_unique<RedisAccounts>(cluster->Commands(), cluster);
  stores.leaderboard = std::make_unique<RedisLeaderboard>(cluster->Commands(), cluster);
  stores.credits = std::make_unique<RedisCredits>(cluster->Commands(), cluster);
  stores.rooms = std::make_unique<MemoryRoomDirectory>();
  stores.cluster = cluster;
  return stores;
}

}  // namespace marivo_server::redis
