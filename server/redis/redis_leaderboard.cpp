#include "redis_leaderboard.h"

#include <charconv>

#include "keys.h"

namespace marivo_server::redis {

namespace {

// Set members are "<order>:<account>": among equal scores Redis orders members by their
// bytes, highest first in a reverse range, so the order part falls as the sequence grows
// and the score reached first sorts first. Entries hold "<exact score> <member>".
constexpr const char* kCommon = R"lua(
local function greater(a, b)
  local na, nb = a:sub(1, 1) == '-', b:sub(1, 1) == '-'
  if na ~= nb then return nb end
  local da, db = na and a:sub(2) or a, nb and b:sub(2) or b
  if da == db then return false end
  local gt
  if #da ~= #db then gt = #da > #db else gt = da > db end
  if na then return not gt end
  return gt
end
local function rank(set, member)
  local s = redis.call('ZSCORE', set, member)
  return redis.call('ZCOUNT', set, '(' .. s, '+inf') + 1
end
)lua";

// KEYS: set, entries, sequence. ARGV: account, score, largest raise ("" for none).
// {stored score after, 1 when refused for rising too far}. The raise is compared in Lua's
// doubles: exact, as the hub refuses scores past 2^53.
constexpr const char* kReport = R"lua(
local entry = redis.call('HGET', KEYS[2], ARGV[1])
local old, member = '0', nil
if entry then
  old, member = string.match(entry, '^(%S+) (%S+)$')
  if not greater(ARGV[2], old) then return {old, 0} end
end
if ARGV[3] ~= '' and tonumber(ARGV[2]) - tonumber(old) > tonumber(ARGV[3]) then return {old, 1} end
if member then redis.call('ZREM', KEYS[1], member) end
local seq = redis.call('INCR', KEYS[3])
member = string.format('%015d', 999999999999999 - seq) .. ':' .. ARGV[1]
redis.call('ZADD', KEYS[1], ARGV[2], member)
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2] .. ' ' .. member)
return {ARGV[2], 0}
)lua";

// KEYS: set, entries. ARGV: account. {score, rank} or nil.
constexpr const char* kStanding = R"lua(
local entry = redis.call('HGET', KEYS[2], ARGV[1])
if not entry then return false end
local score, member = string.match(entry, '^(%S+) (%S+)$')
return {score, rank(KEYS[1], member)}
)lua";

// KEYS: set, entries. ARGV: count, account key prefix. {{account, name, score, rank}...}
constexpr const char* kTop = R"lua(
local members = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1)
local out = {}
for i, member in ipairs(members) do
  local account = string.match(member, '^%d+:(.*)$')
  local score = string.match(redis.call('HGET', KEYS[2], account) or '0', '^(%S+)')
  local name = redis.call('HGET', ARGV[2] .. account, 'name') or ''
  out[i] = {account, name, score, rank(KEYS[1], member)}
end
return out
)lua";

std::optional<int64_t> Number(const Reply& r) {
  if (r.type == Reply::Type::Integer) return r.integer;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(r.text.data(), r.text.data() + r.text.size(), value);
  if (r.type != Reply::Type::String || ec != std::errc() || end != r.text.data() + r.text.size()) return std::nullopt;
  return value;
}

std::string Script(const char* body) { return std::string(kCommon) + body; }

template <class T>
Stored<T> Unexpected(const Reply& r) {
  return {T{}, r.IsError() ? r.text : "unexpected reply from redis"};
}

}  // namespace

void RedisLeaderboard::Report(const std::string& board, const std::string& account, int64_t score, int64_t maxRaise,
                              Then<Reported> done) {
  client_->Command(
      {"EVAL", Script(kReport), "3", keys::Board(board), keys::BoardEntries(board), keys::BoardSequence(board), account,
       std::to_string(score), maxRaise == INT64_MAX ? std::string() : std::to_string(maxRaise)},
      [done = std::move(done)](const Reply& r) {
        if (r.type != Reply::Type::Array || r.elements.size() != 2) return done(Unexpected<Reported>(r));
        const auto best = Number(r.elements[0]), refused = Number(r.elements[1]);
        if (!best || !refused) return done(Unexpected<Reported>(r));
        done({Reported{*best, *refused == 1}, ""});
      });
}

void RedisLeaderboard::Load(const std::string& board, const std::string& account, Then<Standing> done) {
  client_->Command({"EVAL", Script(kStanding), "2", keys::Board(board), keys::BoardEntries(board), account},
                   [done = std::move(done)](const Reply& r) {
                     if (r.IsNil()) return done({Standing{}, ""});
                     if (r.type != Reply::Type::Array || r.elements.size() != 2) return done(Unexpected<Standing>(r));
                     const auto score = Number(r.elements[0]), rank = Number(r.elements[1]);
                     if (!score || !rank) return done(Unexpected<Standing>(r));
                     done({Standing{score, rank}, ""});
                   });
}

void RedisLeaderboard::Top(const std::string& board, int count, Then<std::vector<ScoreEntry>> done) {
  client_->Command({"EVAL", Script(kTop), "2", keys::Board(board), keys::BoardEntries(board),
                    std::to_string(std::max(count, 1)), keys::Account("")},
                   [done = std::move(done)](const Reply& r) {
                     if (r.type != Reply::Type::Array) return done(Unexpected<std::vector<ScoreEntry>>(r));
                     Stored<std::vector<ScoreEntry>> result;
                     for (const Reply& row : r.elements) {
                       if (row.type != Reply::Type::Array || row.elements.size() != 4)
                         return done(Unexpected<std::vector<ScoreEntry>>(r));
                       const auto score = Number(row.elements[2]), rank = Number(row.elements[3]);
                       if (!score || !rank) return done(Unexpected<std::vector<ScoreEntry>>(r));
                       result.value.push_back({*rank, row.elements[0].text, row.elements[1].text, *score});
                     }
                     done(std::move(result));
                   });
}

}  // namespace marivo_server::redis
