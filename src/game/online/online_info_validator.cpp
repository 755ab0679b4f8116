#include "game/online/online_info_validator.h"

#include "game/diagnostics/debug_system.h"
#include "game/match/marivo_match.h"

namespace Marivo {

OnlineInfoValidator::OnlineInfoValidator(bool validated)
    : matchInfoSent(validated),
      rivalGotMatchInfoReceived(validated),
      myACKSent(validated),
      matchInfoReceived(validated),
      gotMatchInfoSent(validated),
      rivalACKreceived(validated) {}

bool OnlineInfoValidator::IsValidated() const {
  return matchInfoSent && rivalGotMatchInfoReceived && myACKSent && matchInfoReceived && gotMatchInfoSent &&
         rivalACKreceived;
}

void OnlineInfoValidator::Validate() {
  matchInfoSent = rivalGotMatchInfoReceived = myACKSent = true;
  matchInfoReceived = gotMatchInfoSent = rivalACKreceived = true;
}

// The flags and timers move whether or not the send got through: a lost MatchInfo or
// GotMatchInfo goes again after the interval, and the room's reliable delivery carries
// the ACK.
void OnlineInfoValidator::SendMyInfo(HandshakeLink& link) {
  link.SendMarivoMessage(PacketData(link.MyMatchInfo()));
  Log("MatchInfo sent");
  matchInfoSent = true;
  myTimer = link.Now();
}

void OnlineInfoValidator::SendMyACK(HandshakeLink& link) {
  link.SendMarivoMessage(PacketData(Marivo_MessageType::ACK, std::nullopt));
  Log("ACK sent");
  myACKSent = true;
}

void OnlineInfoValidator::SendGotMatchInfo(HandshakeLink& link) {
  link.SendMarivoMessage(PacketData(Marivo_MessageType::GotMatchInfo, std::nullopt));
  Log("GotMatchInfo sent");
  gotMatchInfoSent = true;
  rivalsTimer = link.Now();
}

void OnlineInfoValidator::Update(HandshakeLink& link) {
  if (!myACKSent) {
    if (rivalGotMatchInfoReceived) {
      SendMyACK(link);
    } else if (matchInfoSent) {
      if (link.Now() - myTimer > timeToReact) SendMyInfo(link);
    } else {
      SendMyInfo(link);
    }
  }
  if (!rivalACKreceived) {
    if (gotMatchInfoSent) {
      if (link.Now() - rivalsTimer > timeToReact) SendGotMatchInfo(link);
    } else if (matchInfoReceived) {
      SendGotMatchInfo(link);
    }
  }
}

OnlineInfoValidator* RealHandshake(MarivoMatch& match) {
  if (!match.isOnline_ || match.isFakeOnline_) return nullptr;
  return dynamic_cast<OnlineInfoValidator*>(match.onlineInfoValidator_.get());
}

}  // namespace Marivo
