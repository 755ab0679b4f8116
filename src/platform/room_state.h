#pragma once
// The client's view of its quick-match request and room, kept on the main thread and
// shared by both game-services implementations: they feed it the room's events, it
// keeps the participant list and calls the listener.

#include "platform/game_services.h"

namespace platform {

class RoomState {
 public:
  // A new request: later events go to `listener`; the earlier listener hears nothing more.
  void Begin(GameServicesClient::Listener listener);
  // Counts the requests begun: events meant for an earlier one can be told apart.
  uint64_t Request() const { return request_; }
  bool RequestPending() const { return requestPending_; }
  bool InRoom() const { return !selfId_.empty(); }

  void Progress(float percent);
  // The one answer to the pending request (ignored when none is pending).
  void Connected(bool success, const std::string& selfId, std::vector<Participant> participants);
  void Left();
  void ParticipantLeft(const std::string& participantId);
  void PeersDisconnected(const std::vector<std::string>& participantIds);
  void Message(const std::string& senderId, const std::vector<uint8_t>& data);
  // The link to the services is gone: the request fails, the room is left.
  void ConnectionLost();
  // The link is gone but the room kept for a rejoin (true), or rejoined (false).
  void Reconnecting(bool reconnecting);
  void PeerAway(const std::string& participantId, int64_t graceMs);
  void PeerBack(const std::string& participantId);

  std::vector<Participant> ConnectedParticipants() const;
  std::optional<Participant> Self() const { return Find(selfId_); }
  std::optional<Participant> Find(const std::string& participantId) const;

 private:
  void MarkLeft(const std::string& participantId);
  GameServicesClient::Listener listener_;
  uint64_t request_ = 0;
  bool requestPending_ = false;
  std::string selfId_;
  std::vector<Participant> participants_;
};

}  // namespace platform
