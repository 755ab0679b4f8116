#include "memory_stores.h"

#include <algorithm>

namespace marivo_server {

std::optional<uint64_t> MemoryMatchQueue::Join(uint32_t variant, uint64_t ticket) {
  auto& queue = waiting_[variant];
  if (!queue.empty()) {
    const uint64_t other = queue.front();
    queue.pop_front();
    variantOf_.erase(other);
    if (queue.empty()) waiting_.erase(variant);
    return other;
  }
  queue.push_back(ticket);
  variantOf_[ticket] = variant;
  return std::nullopt;
}

bool MemoryMatchQueue::Cancel(uint64_t ticket) {
  const auto found = variantOf_.find(ticket);
  if (found == variantOf_.end()) return false;
  auto& queue = waiting_[found->second];
  queue.erase(std::remove(queue.begin(), queue.end(), ticket), queue.end());
  if (queue.empty()) waiting_.erase(found->second);
  variantOf_.erase(found);
  return true;
}

void MemoryRoomDirectory::Create(const std::string& room, std::vector<RoomMember> members) {
  rooms_[room] = std::move(members);
}

std::vector<RoomMember> MemoryRoomDirectory::Members(const std::string& room) {
  const auto found = rooms_.find(room);
  return found == rooms_.end() ? std::vector<RoomMember>{} : found->second;
}

std::optional<RoomMember> MemoryRoomDirectory::Route(const std::string& room, const std::string& participantId) {
  const auto found = rooms_.find(room);
  if (found == rooms_.end()) return std::nullopt;
  for (const auto& member : found->second)
    if (member.participantId == participantId) return member;
  return std::nullopt;
}

void MemoryRoomDirectory::Remove(const std::string& room, const std::string& participantId) {
  const auto found = rooms_.find(room);
  if (found == rooms_.end()) return;
  auto& members = found->second;
  members.erase(std::remove_if(members.begin(), members.end(),
                               [&](const RoomMember& m) { return m.participantId == participantId; }),
                members.end());
  if (members.empty()) rooms_.erase(found);
}

void MemoryRoomDirectory::Rehome(const std::string& room, const std::string& participantId, uint64_t connection) {
  const auto found = rooms_.find(room);
  if (found == rooms_.end()) return;
  for (auto& member : found->second)
    if (member.participantId == participantId) member.connection = connection;
}

void MemoryCredits::Grant(const std::string& account) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (credits_.size() >= kMaxAccounts)
    std::erase_if(credits_, [&](const auto& entry) { return now - entry.second.since > kLife; });
  // Full of live credits: a new account's room is not counted rather than another's lost.
  if (credits_.size() >= kMaxAccounts && !credits_.count(account)) return;
  Credit& credit = credits_[account];
  credit.rooms = std::min(credit.rooms + 1, kMaxRooms);
  credit.since = now;
}

void MemoryCredits::Take(const std::string& account, Then<bool> then) {
  bool taken = false;
  {
    std::lock_guard lock(mutex_);
    const auto found = credits_.find(account);
    if (found != credits_.end()) {
      const bool live = std::chrono::steady_clock::now() - found->second.since <= kLife;
      taken = live && found->second.rooms > 0;
      if (taken) --found->second.rooms;
      if (!live || found->second.rooms == 0) credits_.erase(found);
    }
  }
  then({taken, ""});
}

}  // namespace marivo_server
