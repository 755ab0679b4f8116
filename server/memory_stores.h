#pragma once
// The matchmaking queue, room routing and report credits of a single node, in memory.

#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

#include "storage.h"

namespace marivo_server {

class MemoryMatchQueue final : public MatchQueue {
 public:
  std::optional<uint64_t> Join(uint32_t variant, uint64_t ticket) override;
  bool Cancel(uint64_t ticket) override;

 private:
  std::map<uint32_t, std::deque<uint64_t>> waiting_;
  std::unordered_map<uint64_t, uint32_t> variantOf_;
};

class MemoryRoomDirectory final : public RoomDirectory {
 public:
  void Create(const std::string& room, std::vector<RoomMember> members) override;
  std::vector<RoomMember> Members(const std::string& room) override;
  std::optional<RoomMember> Route(const std::string& room, const std::string& participantId) override;
  void Remove(const std::string& room, const std::string& participantId) override;
  void Rehome(const std::string& room, const std::string& participantId, uint64_t connection) override;
  size_t RoomCount() override { return rooms_.size(); }

 private:
  std::unordered_map<std::string, std::vector<RoomMember>> rooms_;
};

// Thread-safe (a lock of its own); holds at most kMaxAccounts accounts, forgetting those
// whose credit has lapsed when full.
class MemoryCredits final : public ReportCredits {
 public:
  void Grant(const std::string& account) override;
  void Take(const std::string& account, Then<bool> then) override;

 private:
  static constexpr size_t kMaxAccounts = 100000;
  struct Credit {
    int rooms = 0;
    std::chrono::steady_clock::time_point since{};
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Credit> credits_;
};

}  // namespace marivo_server
