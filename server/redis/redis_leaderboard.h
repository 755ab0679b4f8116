#pragma once
// A leaderboard as a Redis sorted set: a report keeps the better of the stored and the
// reported score, equal scores share a rank, and among equals the one reached first
// comes first. Scores are kept exactly (64-bit) beside the set, which only orders them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "redis_client.h"
#include "result.h"

namespace marivo_server::redis {

struct BoardEntry {
  int64_t rank = 0;  // 1 for the best
  std::string account;
  std::string name;
  int64_t score = 0;
};

// An account's place on a board; nullopt fields when it has no score there.
struct Standing {
  std::optional<int64_t> score;
  std::optional<int64_t> rank;
};

class RedisLeaderboard {
 public:
  explicit RedisLeaderboard(std::shared_ptr<Client> client) : client_(std::move(client)) {}
  // The stored best after the report.
  void Report(const std::string& board, const std::string& account, int64_t score, Done<int64_t> done);
  void Load(const std::string& board, const std::string& account, Done<Standing> done);
  // The best `count` entries, best first.
  void Top(const std::string& board, int count, Done<std::vector<BoardEntry>> done);

 private:
  std::shared_ptr<Client> client_;
};

}  // namespace marivo_server::redis
