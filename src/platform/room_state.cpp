#include "platform/room_state.h"

namespace platform {

const char* ParticipantStatusName(ParticipantStatus status) {
  static constexpr const char* kNames[] = {"INVITED", "JOINED", "DECLINED", "LEFT", "CONNECTION_ESTABLISHED",
                                           "UNKNOWN"};
  static_assert(std::size(kNames) == static_cast<size_t>(ParticipantStatus::Unknown) + 1);
  return kNames[static_cast<size_t>(status)];
}

int GameServicesClient::SubscribeLogin(LoginHandler succeeded, LoginHandler failed) {
  const int token = nextLoginToken_++;
  loginHandlers_[token] = {std::move(succeeded), std::move(failed)};
  return token;
}

void GameServicesClient::UnsubscribeLogin(int token) { loginHandlers_.erase(token); }

void GameServicesClient::RaiseLogin(bool succeeded) {
  // A handler may unsubscribe itself: walk a copy.
  const auto handlers = loginHandlers_;
  for (const auto& [token, h] : handlers) {
    const auto& handler = succeeded ? h.succeeded : h.failed;
    if (handler) handler();
  }
}

void RoomState::Begin(GameServicesClient::Listener listener) {
  listener_ = std::move(listener);
  ++request_;
  requestPending_ = true;
  selfId_.clear();
  participants_.clear();
}

void RoomState::Progress(float percent) {
  if (requestPending_ && listener_) listener_->OnRoomSetupProgress(percent);
}

void RoomState::Connected(bool success, const std::string& selfId, std::vector<Participant> participants) {
  if (!requestPending_) return;
  requestPending_ = false;
  if (success) {
    selfId_ = selfId;
    participants_ = std::move(participants);
  }
  if (listener_) listener_->OnRoomConnected(success);
}

void RoomState::Left() {
  selfId_.clear();
  participants_.clear();
  if (listener_) listener_->OnLeftRoom();
}

void RoomState::MarkLeft(const std::string& participantId) {
  for (auto& p : participants_)
    if (p.participantId == participantId) p.status = ParticipantStatus::Left;
}

void RoomState::ParticipantLeft(const std::string& participantId) {
  const auto participant = Find(participantId);
  if (!participant || !InRoom()) return;
  MarkLeft(participantId);
  if (listener_) listener_->OnParticipantLeft(*Find(participantId));
}

void RoomState::PeersDisconnected(const std::vector<std::string>& participantIds) {
  if (!InRoom()) return;
  for (const auto& id : participantIds) MarkLeft(id);
  if (listener_) listener_->OnPeersDisconnected(participantIds);
}

void RoomState::Message(const std::string& senderId, const std::vector<uint8_t>& data) {
  if (InRoom() && listener_) listener_->OnRealTimeMessageReceived(senderId, data);
}

void RoomState::ConnectionLost() {
  const bool hadRoom = InRoom() || requestPending_;
  if (requestPending_) Connected(false, "", {});
  if (hadRoom) Left();
}

void RoomState::Reconnecting(bool reconnecting) {
  if (InRoom() && listener_) listener_->OnReconnecting(reconnecting);
}

void RoomState::PeerAway(const std::string& participantId, int64_t graceMs) {
  if (InRoom() && Find(participantId) && listener_) listener_->OnPeerAway(participantId, graceMs);
}

void RoomState::PeerBack(const std::string& participantId) {
  if (InRoom() && Find(participantId) && listener_) listener_->OnPeerBack(participantId);
}

std::vector<Participant> RoomState::ConnectedParticipants() const {
  std::vector<Participant> connected;
  for (const auto& p : participants_)
    if (p.status == ParticipantStatus::Joined) connected.push_back(p);
  return connected;
}

std::optional<Participant> RoomState::Find(const std::string& participantId) const {
  for (const auto& p : participants_)
    if (p.participantId == participantId) return p;
  return std::nullopt;
}

}  // namespace platform
