#pragma once
// The room listener of one quick-match search: every room callback of the game-services
// client, each logged as the debug log expects, handed to online play.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_services.h"

namespace Marivo {

class OnlinePlay;

class MarivoMultiplayerListener final : public platform::RealTimeMultiplayerListener {
 public:
  // `alive` is online play's: when it is gone the callbacks do nothing.
  MarivoMultiplayerListener(OnlinePlay& online, std::weak_ptr<bool> alive);

  void OnRoomSetupProgress(float percent) override;
  void OnRoomConnected(bool success) override;
  void OnLeftRoom() override;
  void OnParticipantLeft(const platform::Participant& participant) override;
  void OnPeersConnected(const std::vector<std::string>& participantIds) override;
  void OnPeersDisconnected(const std::vector<std::string>& participantIds) override;
  void OnRealTimeMessageReceived(const std::string& senderId, const std::vector<uint8_t>& data) override;
  bool ShouldReinviteDisconnectedPlayer(const platform::Participant& participant) override;
  void OnReconnecting(bool reconnecting) override;
  void OnPeerAway(const std::string& participantId, int64_t graceMs) override;
  void OnPeerBack(const std::string& participantId) override;

  // Does not depend on a listener: at sign-in no search has made one yet.
  static void OnLocalUserScoreLoaded(OnlinePlay& online, const std::string& leaderboardName, int64_t score);
  void OnInvitationReceived(const platform::Invitation& invitation, bool shouldAutoAccept);
  std::vector<platform::Participant> GetConnectedParticipants() const;
  std::optional<platform::Participant> GetParticipant(const std::string& participantID) const;
  std::vector<platform::Participant> GetAllPlayers() const;
  std::string GetMyParticipantId() const;

  std::optional<platform::Invitation> incomingInvitation_;
  bool matchmakingCancelledByUser = false;

 private:
  bool Alive() const { return !alive_.expired(); }
  OnlinePlay& online_;
  std::weak_ptr<bool> alive_;
};

}  // namespace Marivo
