#pragma once
// Report credits as one counter per account in Redis, with the credit's life as its expiry:
// a node that restarts, or a player who comes back on another node, finds them there.

#include <memory>
#include <string>

#include "redis_client.h"
#include "storage.h"

namespace marivo_server::redis {

class RedisCredits final : public ReportCredits {
 public:
  // `owner` keeps alive what the client runs on.
  explicit RedisCredits(std::shared_ptr<Client> client, std::shared_ptr<const void> owner = nullptr)
      : owner_(std::move(owner)), client_(std::move(client)) {}
  void Grant(const std::string& account) override;
  void Take(const std::string& account, Then<bool> then) override;

 private:
  std::shared_ptr<const void> owner_;  // declared first, so the client goes before its loop
  std::shared_ptr<Client> client_;
};

}  // namespace marivo_server::redis
