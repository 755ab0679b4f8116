#include "game/online/marivo_multiplayer_listener.h"

#include "game/diagnostics/debug_system.h"
#include "game/match/match_engine.h"
#include "game/online/online_play.h"

namespace Marivo {

MarivoMultiplayerListener::MarivoMultiplayerListener(OnlinePlay& online, std::weak_ptr<bool> alive)
    : online_(online), alive_(std::move(alive)) {}

void MarivoMultiplayerListener::OnRoomSetupProgress(float percent) {
  if (!Alive()) return;
  Log("We are " + std::to_string(static_cast<int>(percent)) + "% done with setup");
}

void MarivoMultiplayerListener::OnRoomConnected(bool success) {
  if (!Alive()) return;
  if (success) {
    online_.roomStatus = Marivo_RoomStatus::IN_ROOM;
    Log("ON ROOM CONNECTED SUCCESS");
    online_.RoomConnected();
    GetConnectedParticipants();
    return;
  }
  online_.roomStatus = Marivo_RoomStatus::LEAVING;
  Log("Encountered some error connecting to the room.");
  if (matchmakingCancelledByUser) {
    Log("Matchmaking cancelled by user.");
  } else if (online_.Match().FindingTimeOver()) {
    Log("Matchmaking cancelled: Finding time is Over.");
  } else {
    Log("Internal Error.");
  }
  online_.Services().LeaveRoom();
}

void MarivoMultiplayerListener::OnLeftRoom() {
  if (!Alive()) return;
  Log("ON LEFT ROOM");
  online_.RoomLeft();
}

void MarivoMultiplayerListener::OnParticipantLeft(const platform::Participant& participant) {
  if (!Alive()) return;
  Log("ON PARTICIPANT LEFT DURING ROOM SETUP: Player " + participant.participantId + " has left.");
  online_.RivalGone();
}

void MarivoMultiplayerListener::OnPeersConnected(const std::vector<std::string>& participantIds) {
  if (!Alive()) return;
  Log("PEERS CONNECTED");
  for (const std::string& id : participantIds) Log("Player " + id + " has joined.");
}

void MarivoMultiplayerListener::OnPeersDisconnected(const std::vector<std::string>& participantIds) {
  if (!Alive()) return;
  for (const std::string& id : participantIds) Log("ON PEERS DISCONNECTED: Player " + id + " has left.");
  online_.RivalGone();
}

void MarivoMultiplayerListener::OnRealTimeMessageReceived(const std::string& senderId,
                                                          const std::vector<uint8_t>& data) {
  if (!Alive()) return;
  online_.OnRealTimeMessageReceived(senderId, data);
}

void MarivoMultiplayerListener::OnReconnecting(bool reconnecting) {
  if (!Alive()) return;
  Log(reconnecting ? "CONNECTION LOST: RECONNECTING" : "RECONNECTED: BACK IN THE ROOM");
  online_.SelfReconnecting(reconnecting);
}

void MarivoMultiplayerListener::OnPeerAway(const std::string& participantId, int64_t graceMs) {
  if (!Alive()) return;
  Log("ON PEER AWAY: Player " + participantId + " may come back within " + std::to_string(graceMs) + " ms");
  online_.RivalAway(static_cast<double>(graceMs) / 1000.0);
}

void MarivoMultiplayerListener::OnPeerBack(const std::string& participantId) {
  if (!Alive()) return;
  Log("ON PEER BACK: Player " + participantId + " is back");
  online_.RivalBack();
}

bool MarivoMultiplayerListener::ShouldReinviteDisconnectedPlayer(const platform::Participant& /*participant*/) {
  return false;
}

void MarivoMultiplayerListener::OnLocalUserScoreLoaded(OnlinePlay& online, const std::string& /*leaderboardName*/,
                                                       int64_t score) {
  Log("SCORE LOADED [Score: " + std::to_string(score));
  online.Match().SetUserScore(score);
  online.userScoreRetrieved = true;
}

void MarivoMultiplayerListener::OnInvitationReceived(const platform::Invitation& invitation, bool shouldAutoAccept) {
  platform::GameServicesClient* client = online_.Services().Client();
  if (shouldAutoAccept && client != nullptr) {
    client->AcceptInvitation(invitation, true, online_.Services().listener_);
  } else {
    incomingInvitation_ = invitation;
  }
}

std::vector<platform::Participant> MarivoMultiplayerListener::GetConnectedParticipants() const {
  const platform::GameServicesClient* client = online_.Services().Client();
  std::vector<platform::Participant> participants;
  if (client != nullptr) participants = client->GetConnectedParticipants();
  Log("Got " + std::to_string(participants.size()) + " participants");
  for (const platform::Participant& p : participants)
    Log("Participant: " + p.participantId + " (player: " + p.displayName + ") status -> " +
        platform::ParticipantStatusName(p.status) + "\n");
  return participants;
}

std::optional<platform::Participant> MarivoMultiplayerListener::GetParticipant(const std::string& participantID) const {
  const platform::GameServicesClient* client = online_.Services().Client();
  return client != nullptr ? client->GetParticipant(participantID) : std::nullopt;
}

std::vector<platform::Participant> MarivoMultiplayerListener::GetAllPlayers() const {
  const platform::GameServicesClient* client = online_.Services().Client();
  return client != nullptr ? client->GetConnectedParticipants() : std::vector<platform::Participant>{};
}

std::string MarivoMultiplayerListener::GetMyParticipantId() const {
  const platform::GameServicesClient* client = online_.Services().Client();
  const auto self = client != nullptr ? client->GetSelf() : std::nullopt;
  return self ? self->participantId : "";
}

}  // namespace Marivo
