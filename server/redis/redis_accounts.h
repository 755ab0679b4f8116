#pragma once
// Accounts in Redis, one hash per account. Redis keeps them only as well as it is told
// to: run it with append-only persistence (docs/operations.md).

#include <memory>
#include <optional>
#include <string>

#include "redis_client.h"
#include "storage.h"

namespace marivo_server::redis {

class RedisAccounts final : public AccountService {
 public:
  // `owner` keeps alive what the client runs on.
  explicit RedisAccounts(std::shared_ptr<Client> client, std::shared_ptr<const void> owner = nullptr)
      : owner_(std::move(owner)), client_(std::move(client)) {}
  void Create(const AccountRecord& account, Then<bool> then) override;
  void Find(const std::string& id, Then<std::optional<AccountRecord>> then) override;
  // False when there is no such account (no half account is made).
  void Rename(const std::string& id, const std::string& name, Then<bool> then) override;

 private:
  std::shared_ptr<const void> owner_;  // declared first, so the client goes before its loop
  std::shared_ptr<Client> client_;
};

}  // namespace marivo_server::redis
