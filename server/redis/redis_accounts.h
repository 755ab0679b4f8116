#pragma once
// Accounts in Redis, one hash per account. Redis keeps them only as well as it is told
// to: run it with append-only persistence (docs/operations.md).

#include <memory>
#include <optional>
#include <string>

#include "redis_client.h"
#include "result.h"

namespace marivo_server::redis {

struct Account {
  std::string id;
  std::string secretHash;  // raw bytes
  std::string name;
};

class RedisAccounts {
 public:
  explicit RedisAccounts(std::shared_ptr<Client> client) : client_(std::move(client)) {}
  // False when the id is taken.
  void Create(const Account& account, Done<bool> done);
  // nullopt when there is no such account.
  void Find(const std::string& id, Done<std::optional<Account>> done);
  // False when there is no such account.
  void Rename(const std::string& id, const std::string& name, Done<bool> done);

 private:
  std::shared_ptr<Client> client_;
};

}  // namespace marivo_server::redis
