#include "redis_accounts.h"

#include <chrono>

#include "keys.h"

namespace marivo_server::redis {

namespace {

// Both check and write in one step, so two nodes cannot create the same id.
constexpr const char* kCreate = R"lua(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'secret', ARGV[1], 'name', ARGV[2], 'created', ARGV[3])
return 1
)lua";

constexpr const char* kRename = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
redis.call('HSET', KEYS[1], 'name', ARGV[1])
return 1
)lua";

Client::Callback Flag(Then<bool> done) {
  return [done = std::move(done)](const Reply& r) {
    if (!done) return;
    if (r.type != Reply::Type::Integer) return done({false, r.IsError() ? r.text : "unexpected reply from redis"});
    done({r.integer == 1, ""});
  };
}

}  // namespace

void RedisAccounts::Create(const AccountRecord& account, Then<bool> done) {
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  client_->Command(
      {"EVAL", kCreate, "1", keys::Account(account.id), account.secretHash, account.name, std::to_string(now.count())},
      Flag(std::move(done)));
}

void RedisAccounts::Find(const std::string& id, Then<std::optional<AccountRecord>> done) {
  client_->Command({"HMGET", keys::Account(id), "secret", "name"}, [id, done = std::move(done)](const Reply& r) {
    if (r.type != Reply::Type::Array || r.elements.size() != 2)
      return done({std::nullopt, r.IsError() ? r.text : "unexpected reply from redis"});
    if (r.elements[0].IsNil()) return done({std::nullopt, ""});
    done({AccountRecord{id, r.elements[0].text, r.elements[1].text}, ""});
  });
}

void RedisAccounts::Rename(const std::string& id, const std::string& name, Then<bool> done) {
  client_->Command({"EVAL", kRename, "1", keys::Account(id), name}, Flag(std::move(done)));
}

}  // namespace marivo_server::redis
