/*
 * Adds to and takes from a per-account counter, each in one Lua script, which Redis runs without
 * another command in between. Two nodes taking the last credit at once therefore cannot both get
 * it.
 */
#include "redis_credits.h"

#include <chrono>

#include "keys.h"
#include "log.h"

namespace marivo_server::redis {

namespace {

// KEYS: the account's counter. ARGV: most rooms counted, life in milliseconds.
constexpr const char* kGrant = R"lua(
if redis.call('INCR', KEYS[1]) > tonumber(ARGV[1]) then redis.call('SET', KEYS[1], ARGV[1]) end
redis.call('PEXPIRE', KEYS[1], ARGV[2])
return 1
)lua";

// KEYS: the account's counter. 1 when a credit was taken.
constexpr const char* kTake = R"lua(
local rooms = tonumber(redis.call('GET', KEYS[1]) or '0')
if rooms <= 0 then return 0 end
if rooms == 1 then redis.call('DEL', KEYS[1]) else redis.call('DECR', KEYS[1]) end
return 1
)lua";

}  // namespace

void RedisCredits::Grant(const std::string& account) {
  const auto life = std::chrono::duration_cast<std::chrono::milliseconds>(kLife).count();
  // At kMaxRooms the INCR goes one over and the script sets it back; the expiry is renewed in
  // either case.
  client_->Command({"EVAL", kGrant, "1", keys::Credits(account), std::to_string(kMaxRooms), std::to_string(life)},
                   [account](const Reply& r) {
                     if (r.IsError()) LogEvent("storage failure", "counting a room for account " + account + ": " + r.text);
                   });
}

void RedisCredits::Take(const std::string& account, Then<bool> then) {
  client_->Command({"EVAL", kTake, "1", keys::Credits(account)}, [then = std::move(then)](const Reply& r) {
    // No credit left is the integer 0, an answer without an error; other reply types count as
    // failures.
    if (r.type != Reply::Type::Integer) return then({false, r.IsError() ? r.text : "unexpected reply from redis"});
    then({r.integer == 1, ""});
  });
}

}  // namespace marivo_server::redis
