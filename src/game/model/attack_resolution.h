#pragma once
// The rules of one attack on one board: which cells are hit or missed, hits on ships,
// sinkings, the squares uncovered around sunk ships, and what follows the hit animation.
// Plain data in, plain data out; the controller shows the result and moves the turn.

#include <optional>
#include <vector>

#include "game/board/grid.h"
#include "game/board/records.h"
#include "game/model/after_shake_action.h"

namespace Marivo {

// One hit on a ship square, in the order the attack's squares were resolved.
struct ShipHit {
  RowCol square;
  int32_t shipIndex = 0;
  bool sank = false;
};

struct AttackOutcome {
  bool resolved = false;  // false for an unknown attack type
  std::vector<int32_t> shipIndexesToExplode;
  std::vector<RowCol> surroundingSquaresToDisable;
  std::vector<ShipHit> hits;
  // BASIC: one flag. TRIPLE: one per chosen square. BURST: one per position, top down.
  std::vector<bool> hitFlags;
  // ATOMIC: the block's unrevealed cells by outcome, in block order.
  std::vector<RowCol> missedSquares;
  std::vector<RowCol> hitSquares;
  // The new after-hit action; none keeps the current one (a plain miss).
  std::optional<AfterShake_Action> afterShakeAction;
  // BURST: the action for its last hit.
  AfterShake_Action afterLastShakeAction = AfterShake_Action::ChangeTurn;
  // Every ship of the target fleet is sunk after this attack (only when it sank one).
  bool fleetDestroyed = false;

  bool AnySunk() const { return !shipIndexesToExplode.empty(); }
};

// Applies the attack to the target board and fleet. The squares are trusted to keep to
// the target rules (see attack_patterns.h); a plain shot does not test whether its square
// was revealed, because the local click reveals it before firing.
AttackOutcome ResolveAttack(Grid& grid, std::vector<Ship>& fleet, const Marivo_AttackInfo& attack);

}  // namespace Marivo
