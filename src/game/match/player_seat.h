#pragma once
// The local player's seat: what the player chooses on this device's screen (a tap on
// the rival's board, an aim the confirmation fires) or the turn timer chooses for them
// becomes a command for the match. The board, the aim and the timer that lead to it are
// the match's screen side (targeting.cpp, turn_flow.cpp); the seat only speaks for the
// player.

#include <optional>

#include "game/match/seat.h"

namespace Marivo {

class PlayerSeat final : public Seat {
 public:
  explicit PlayerSeat(MatchEngine& match) : match_(match) {}

  // A plain shot the player chose.
  void Shoot(const Marivo_AttackInfo& attack);
  // The turn timer's plain shot for the player.
  void ShootForTimer(const Marivo_AttackInfo& attack);
  // A special attack, from the loadout slot the player aimed it from (none: the first
  // charged slot of its type).
  void FireSpecial(const Marivo_AttackInfo& attack, std::optional<int> slot);

  // The turn flow opens the board and starts the timer for the player's turn and each
  // extra shot, so the seat has nothing to start itself.
  void TurnBegins() override {}
  void FiresAgain() override {}
  // The screen only offers what the rules allow (unrevealed squares, a charged power-up
  // in the player's turn), and the refusal is logged by the match.
  void Refused(Refusal) override {}
  // The player sees the result on the rival's board; nothing to remember.
  void Resolved(const AttackOutcome&, const Grid&) override {}
  // The rival's attack is shown on the player's board by the match.
  void OtherSideFired(const MatchCommand&) override {}

 private:
  void Fire(MatchCommand command);

  MatchEngine& match_;
};

}  // namespace Marivo
