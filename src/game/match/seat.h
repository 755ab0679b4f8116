#pragma once
// A seat: whoever fires for one side of the match. The local player (taps, aims and the
// turn timer on this device), the computer, the internal test script and a real online
// rival (whose device sends its attacks as messages) each produce commands that the
// match applies alike through its model, and each hears what became of them: when its
// turn begins, when its hit gives it another shot, when its command was refused or
// resolved, and what the other side fired. Only the match's creation chooses the seats;
// the match never asks which kind a side has.

#include <functional>
#include <memory>

#include "game/board/grid.h"
#include "game/board/records.h"
#include "game/model/attack_resolution.h"
#include "game/model/match_command.h"

namespace Marivo {

class MatchEngine;
class MatchOnline;

class Seat {
 public:
  virtual ~Seat() = default;
  // Its turn has begun on screen.
  virtual void TurnBegins() = 0;
  // Its plain shot hit: it fires again.
  virtual void FiresAgain() = 0;
  // The match refused its command (`why`); nothing changed.
  virtual void Refused(Refusal why) = 0;
  // Its command was resolved on the other side's board.
  virtual void Resolved(const AttackOutcome& outcome, const Grid& targetBoard) = 0;
  // The other side fired `command`, about to be applied.
  virtual void OtherSideFired(const MatchCommand& command) = 0;
};

// The computer, in practice, just-play and an emulated online match (`thinks`: it waits
// 1-4 s before its first shot of a turn and 1-2.5 s before each further one).
std::unique_ptr<Seat> MakeComputerSeat(MatchEngine& match, bool thinks);
// The internal test script: the computer's seat, firing the scripted attacks
// (`TEST_ATTACKS` from `TEST_ATTACK_INDEX`) before it chooses for itself. While more of
// the script remains, a scripted special attack leaves its power-up charged.
std::unique_ptr<Seat> MakeScriptSeat(MatchEngine& match, bool thinks);
// A real online rival: the player's commands go to its device, whose attacks come back
// as messages.
std::unique_ptr<Seat> MakeOnlineRivalSeat(MatchOnline* online);

}  // namespace Marivo
