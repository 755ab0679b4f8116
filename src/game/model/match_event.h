#pragma once
// What applying a command did, told to whoever listens (the game screen, the record, the
// seats): a shot resolved, a ship sunk, the squares around it uncovered, the turn passed,
// a power-up changed state, the match ended.

#include <cstdint>
#include <vector>

#include "game/board/records.h"
#include "game/model/match_command.h"

namespace Marivo {

enum class MatchEventKind : uint8_t {
  ShotResolved,          // `side` fired `attack`; `squares` are the hits, in order
  ShipSunk,              // `side` sank ship `ship` of the other side's fleet
  SurroundingsRevealed,  // `squares` around the ships `side` sank were uncovered
  TurnPassed,            // `side` is now to fire
  PowerUpState,          // `side`'s slot `slot`: `cooldownLeft` turns (0: charged again)
  MatchOver,             // `side` won
};

struct MatchEvent {
  MatchEvent() = default;
  MatchEvent(MatchEventKind kind_, Side side_, Marivo_AttackInfo attack_ = {})
      : kind(kind_), side(side_), attack(std::move(attack_)) {}

  MatchEventKind kind = MatchEventKind::ShotResolved;
  Side side = Side::Player;
  Marivo_AttackInfo attack;
  std::vector<RowCol> squares;
  int32_t ship = -1;
  int slot = -1;
  int cooldownLeft = 0;
};

}  // namespace Marivo
