#pragma once
// What the match asks of online play: the rival of a real room, sending the player's
// attacks, the handshake tick, the leaderboard and leaving the room. Online play
// implements it; without it (tests of the rules alone) a match has no room.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/board/records.h"

namespace Marivo {

class MarivoMatch;
class MatchHandshake;

class MatchOnline {
 public:
  struct RoomRival {
    bool youStart = false;
    std::string displayName;
    std::string participantId;
  };
  virtual ~MatchOnline() = default;
  // The rival of the room just connected; none when the room has fewer than two players.
  virtual std::optional<RoomRival> RivalFromRoom() = 0;
  // The player's attack, to the rival of a real online match.
  virtual void SendAttack(const Marivo_AttackInfo& attack) = 0;
  // A fresh handshake for a real online match with the room's rival.
  virtual std::unique_ptr<MatchHandshake> NewHandshake() = 0;
  // The handshake tick of a real online match still waiting for match information.
  virtual void HandshakeTick(MarivoMatch& match) = 0;
  virtual bool ServicesInitialized() const = 0;
  virtual void SubmitScore(int64_t score) = 0;
  // Play again or leave after an online match: the room goes first.
  virtual void CancelOnlineMatch() = 0;
  virtual void LeaveRoom() = 0;
  // A device of the match is away from the room, trying to rejoin it: the turn timers
  // stand still meanwhile, so no automatic shot is fired at or by an absent player.
  virtual bool TurnsHeld() const { return false; }
};

}  // namespace Marivo
