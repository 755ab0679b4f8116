#pragma once
// The rival's seat: whoever fires at the player's board. The match tells it when its
// turn begins, when its hit gives it another shot, when its attack was refused or
// resolved, and what the player fired; each kind of rival answers in its own way (the
// computer queues its next attack after its thinking time, an online rival's device sends
// its attacks as messages). The match never asks which kind it faces.

#include <memory>

#include "game/board/grid.h"
#include "game/board/records.h"
#include "game/model/attack_resolution.h"
#include "game/model/match_command.h"

namespace Marivo {

class MatchEngine;
class MatchOnline;

class RivalSeat {
 public:
  virtual ~RivalSeat() = default;
  // Its turn has begun on screen.
  virtual void TurnBegins() = 0;
  // Its plain shot hit: it fires again.
  virtual void FiresAgain() = 0;
  // The match refused its attack (`why`); nothing changed.
  virtual void Refused(Refusal why) = 0;
  // Its attack was resolved on the player's board.
  virtual void Resolved(const AttackOutcome& outcome, const Grid& playersBoard) = 0;
  // The player fired `attack`, about to be resolved on the rival's board.
  virtual void PlayerFired(const Marivo_AttackInfo& attack) = 0;
};

// The computer, in practice, just-play and an emulated online match (`thinks`: it waits
// 1-4 s before its first shot of a turn and 1-2.5 s before each further one).
std::unique_ptr<RivalSeat> MakeComputerSeat(MatchEngine& match, bool thinks);
// A real online rival: the player's attacks go to its device, whose attacks come back as
// messages.
std::unique_ptr<RivalSeat> MakeOnlineRivalSeat(MatchOnline* online);

}  // namespace Marivo
