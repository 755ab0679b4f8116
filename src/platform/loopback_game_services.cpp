#include "platform/loopback_game_services.h"

#include <algorithm>

#include "platform/credentials.h"
#include "platform/game_services_protocol.h"

namespace platform {

namespace protocol = services_protocol;

constexpr size_t kLeaderboardRows = 10;

size_t LoopbackServices::WaitingCount() const {
  size_t count = 0;
  for (const auto& [variant, queue] : waiting_) count += queue.size();
  return count;
}

void LoopbackServices::Join(LoopbackGameServices& client, uint32_t variant) {
  auto& queue = waiting_[variant];
  if (queue.empty()) {
    queue.push_back(&client);
    client.waiting_ = true;
    client.PostRoomEvent([&client] { client.room_.Progress(20); });
    return;
  }
  LoopbackGameServices* first = queue.front();
  queue.pop_front();
  first->waiting_ = false;
  const std::string room = "room" + std::to_string(nextId_++);
  std::vector<Participant> participants;
  auto& members = rooms_[room];
  for (LoopbackGameServices* member : {first, &client}) {
    member->roomId_ = room;
    member->participantId_ = "p" + std::to_string(nextId_++);
    members.push_back({member, member->participantId_});
    participants.push_back({member->participantId_, member->name_, ParticipantStatus::Joined});
  }
  for (const auto& member : members)
    member.client->PostRoomEvent([c = member.client, self = member.participantId, participants] {
      c->room_.Connected(true, self, participants);
    });
}

void LoopbackServices::Withdraw(LoopbackGameServices& client, bool vanished) {
  if (client.waiting_) {
    for (auto& [variant, queue] : waiting_) queue.erase(std::remove(queue.begin(), queue.end(), &client), queue.end());
    client.waiting_ = false;
  }
  const auto room = rooms_.find(client.roomId_);
  if (room != rooms_.end()) {
    auto& members = room->second;
    members.erase(std::remove_if(members.begin(), members.end(), [&](const Member& m) { return m.client == &client; }),
                  members.end());
    for (const auto& member : members)
      member.client->PostRoomEvent([c = member.client, id = client.participantId_, vanished] {
        if (vanished)
          c->room_.PeersDisconnected({id});
        else
          c->room_.ParticipantLeft(id);
      });
    if (members.empty()) rooms_.erase(room);
  }
  client.roomId_.clear();
  client.participantId_.clear();
}

LoopbackGameServices::LoopbackGameServices(LoopbackServices& services, engine::MainThreadQueue& mainThread,
                                           std::string displayName)
    : RoomClient(mainThread), services_(services) {
  name_ = DisplayName(displayName);
  account_ = "loopback" + std::to_string(services_.nextId_++);
}

LoopbackGameServices::~LoopbackGameServices() { services_.Withdraw(*this, true); }

void LoopbackGameServices::Initialize() {
  PostToMain([this] {
    signedIn_ = !refuseSignIn;
    if (signedIn_) services_.names_[account_] = name_;
    RaiseLogin(signedIn_);
  });
}

void LoopbackGameServices::SignOut() {
  if (waiting_ || !roomId_.empty()) {
    services_.Withdraw(*this, false);
    PostRoomEvent([this] { room_.ConnectionLost(); });
  }
  signedIn_ = false;
}

void LoopbackGameServices::LoseConnection() {
  services_.Withdraw(*this, true);
  signedIn_ = false;
  PostToMain([this] { room_.ConnectionLost(); });
}

void LoopbackGameServices::LoadLocalUserScore(const std::string& leaderboard, ScoreLoaded done) {
  if (!signedIn_ || leaderboard != protocol::kScoreboard) {
    Log("cannot load the score of leaderboard \"" + leaderboard + "\"");
    return;
  }
  const auto found = services_.scores_.find(account_);
  const int64_t score = found == services_.scores_.end() ? 0 : found->second;
  PostToMain([leaderboard, score, done = std::move(done)] {
    if (done) done(leaderboard, score);
  });
}

void LoopbackGameServices::ReportScore(int64_t score, const std::string& leaderboard) {
  if (!signedIn_ || leaderboard != protocol::kScoreboard || score < 0) {
    Log("score not reported to \"" + leaderboard + "\"");
    return;
  }
  auto [entry, added] = services_.scores_.try_emplace(account_, score);
  if (!added) entry->second = std::max(entry->second, score);
}

void LoopbackGameServices::ShowLeaderboard() {
  if (!signedIn_) return;
  std::vector<std::pair<std::string, int64_t>> ranked(services_.scores_.begin(), services_.scores_.end());
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  LeaderboardPage page{std::string(protocol::kScoreboard), {}, std::nullopt};
  int64_t rank = 0;
  for (size_t i = 0; i < ranked.size(); ++i) {
    // Equal scores share the rank of the first of them.
    if (i == 0 || ranked[i].second != ranked[i - 1].second) rank = static_cast<int64_t>(i) + 1;
    const LeaderboardEntry entry{rank, services_.names_[ranked[i].first], ranked[i].second,
                                 ranked[i].first == account_};
    if (entry.self) page.self = entry;
    if (page.top.size() < kLeaderboardRows) page.top.push_back(entry);
  }
  PostToMain([this, page] {
    if (leaderboardView_) leaderboardView_->Show(page);
  });
}

void LoopbackGameServices::CreateQuickMatch(const QuickMatchRequest& request, Listener listener) {
  // The earlier request (still waiting, or its room) goes first, unheard.
  services_.Withdraw(*this, false);
  room_.Begin(std::move(listener));
  const bool supported = request.minimumPlayers == 2 && request.maximumPlayers == 2 && request.exclusiveBitmask == 0 &&
                         request.variant <= protocol::kMaxVariant;
  if (!signedIn_ || !supported) return FailRequestSoon();
  services_.Join(*this, request.variant);
}

void LoopbackGameServices::LeaveRoom() {
  services_.Withdraw(*this, false);
  PostRoomEvent([this] {
    if (room_.RequestPending()) room_.Connected(false, "", {});
    room_.Left();
  });
}

void LoopbackGameServices::SendMessage(bool, const std::string& participantId, const std::vector<uint8_t>& data) {
  const auto room = services_.rooms_.find(roomId_);
  if (room == services_.rooms_.end() || data.empty() || data.size() > protocol::kMaxPayload ||
      participantId == participantId_) {
    Log("message not sent: " + std::to_string(data.size()) + " bytes to " + participantId);
    return;
  }
  for (const auto& member : room->second)
    if (member.participantId == participantId)
      member.client->PostRoomEvent(
          [c = member.client, sender = participantId_, data] { c->room_.Message(sender, data); });
}

}  // namespace platform
