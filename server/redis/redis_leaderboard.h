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
#include "storage.h"

namespace marivo_server::redis {

class RedisLeaderboard final : public ScoreService {
 public:
  // `owner` keeps alive what the client runs on.
  explicit RedisLeaderboard(std::shared_ptr<Client> client, std::shared_ptr<const void> owner = nullptr)
      : owner_(std::move(owner)), client_(std::move(client)) {}
  void Report(const std::string& board, const std::string& account, int64_t score, int64_t maxRaise,
              Then<Reported> then) override;
  void Load(const std::string& board, const std::string& account, Then<Standing> then) override;
  void Top(const std::string& board, int count, Then<std::vector<ScoreEntry>> then) override;

 private:
  std::shared_ptr<const void> owner_;  // declared first, so the client goes before its loop
  std::shared_ptr<Client> client_;
};

}  // namespace marivo_server::redis
