#pragma once
// The match-information handshake of a real online match: each side sends its match
// information until the rival confirms it (GotMatchInfo), confirms the rival's until the
// rival acknowledges (ACK), and acknowledges the rival's confirmation once. The match
// starts when all six flags hold. Matches against the computer make it complete.

#include "game/match/match_handshake.h"
#include "game/online/codec/packets.h"

namespace Marivo {

// What the handshake needs of the game: the clock, the way out, and this side's own
// match information.
class HandshakeLink {
 public:
  virtual ~HandshakeLink() = default;
  virtual double Now() const = 0;
  virtual void SendMarivoMessage(const PacketData& packetData) = 0;
  virtual MatchInfo_Packet MyMatchInfo() const = 0;
};

class MarivoMatch;

class OnlineInfoValidator final : public MatchHandshake {
 public:
  explicit OnlineInfoValidator(bool validated);

  bool IsValidated() const override;
  bool RivalInfoHeld() const override { return matchInfoReceived; }
  void HoldRivalInfo() override { matchInfoReceived = true; }
  void Validate();
  void SendMyInfo(HandshakeLink& link);
  void SendMyACK(HandshakeLink& link);
  void SendGotMatchInfo(HandshakeLink& link);
  // The handshake tick, once per frame until it is complete.
  void Update(HandshakeLink& link);

  float timeToReact = 2.0f;
  double myTimer = 0;
  bool matchInfoSent;
  bool rivalGotMatchInfoReceived;
  bool myACKSent;
  double rivalsTimer = 0;
  bool matchInfoReceived;
  bool gotMatchInfoSent;
  bool rivalACKreceived;
};

// The handshake a real online match runs, which online play made; none for a match
// against the computer.
OnlineInfoValidator* RealHandshake(MarivoMatch& match);

}  // namespace Marivo
