/*
 * Applies one attack to a grid and fleet and reports what it did. ResolveAttack asks for the
 * covered squares, then a switch on the attack type walks them through the Resolver helper, which
 * changes the board and ships and fills the same AttackOutcome that is returned. Damage is settled
 * for the whole attack first; only then are the squares around sunk ships uncovered, and the
 * follow-up action depends on whether something sank.
 */
#include "game/model/attack_resolution.h"

#include <algorithm>

#include "game/board/ship_geometry.h"
#include "game/powerups/attack_patterns.h"

namespace Marivo {

const char* AfterShakeActionName(AfterShake_Action action) {
  switch (action) {
    case AfterShake_Action::ChangeTurn: return "ChangeTurn";
    case AfterShake_Action::ExplodeWholeShips: return "ExplodeWholeShips";
    case AfterShake_Action::ExplodeWholeShipsAfterSpecialAttack: return "ExplodeWholeShipsAfterSpecialAttack";
    case AfterShake_Action::ContinueTurn: return "ContinueTurn";
    case AfterShake_Action::YouWin: return "YouWin";
    case AfterShake_Action::YouLose: return "YouLose";
    case AfterShake_Action::DoNothing: return "DoNothing";
  }
  return "Unknown";
}

namespace {

class Resolver {
 public:
  Resolver(Grid& grid, std::vector<Ship>& fleet, AttackOutcome& out) : grid_(grid), fleet_(fleet), out_(out) {}

  // The hit rule shared by every attack type, for an unrevealed ship cell.
  void Hit(Square& square) {
    // The index is tested before it reaches the fleet. The cap keeps partsHit_ within size_, and
    // the isSunk_ test reports a ship only once: for size 2, the second hit makes 2 == 2 and sinks
    // it, while a later hit adds a ShipHit with sank false.
    const int32_t s = square.shipIndex;
    if (s < 0 || static_cast<size_t>(s) >= fleet_.size()) return;
    Ship& ship = fleet_[static_cast<size_t>(s)];
    ship.partsHit_ = std::min(ship.partsHit_ + 1, ship.size_);
    bool sank = false;
    if (ship.partsHit_ == ship.size_ && !ship.isSunk_) {
      ship.isSunk_ = true;
      sank = true;
      out_.shipIndexesToExplode.push_back(s);
    }
    out_.hits.push_back({square.Coords(), s, sank});
  }

  // Resolves one cell of a special attack: skipped when revealed; true on a hit.
  bool SpecialCell(RowCol rc, bool& skipped) {
    // False means a miss or a skipped cell; `skipped` tells them apart. TRIPLE and BURST store
    // false for both, to keep one flag per position, while ATOMIC leaves skipped cells out of both
    // lists.
    Square& square = grid_.At(rc);
    skipped = square.isRevealed;
    if (skipped) return false;
    const bool hit = !square.isEmpty_;
    if (hit) Hit(square);
    square.isRevealed = true;
    return hit;
  }

  // Call once, after the last square is resolved. Uncovering earlier would make SpecialCell skip
  // covered squares next to a ship that had just sunk, and a second call would append the same
  // surroundings again.
  void UncoverAroundSunkShips() {
    for (int32_t index : out_.shipIndexesToExplode) {
      const auto around = GetSurroundingSquaresCoords(fleet_[static_cast<size_t>(index)]);
      out_.surroundingSquaresToDisable.insert(out_.surroundingSquaresToDisable.end(), around.begin(), around.end());
    }
    for (const RowCol& rc : out_.surroundingSquaresToDisable) grid_.At(rc).isRevealed = true;
  }

 private:
  Grid& grid_;
  std::vector<Ship>& fleet_;
  AttackOutcome& out_;
};

}  // namespace

AttackOutcome ResolveAttack(Grid& grid, std::vector<Ship>& fleet, const Marivo_AttackInfo& attack) {
  AttackOutcome out;
  Resolver resolver(grid, fleet, out);
  const std::vector<RowCol> squares = CoveredSquares(attack);
  // Returning here leaves `resolved` false and keeps squares[0] below from reading an empty list.
  if (squares.empty()) return out;
  out.resolved = true;
  bool skipped = false;

  switch (attack.type_) {
    case Marivo_AttackType::BASIC: {
      Square& square = grid.At(squares[0]);
      square.isRevealed = true;
      const bool hit = !square.isEmpty_;
      out.hitFlags = {hit};
      if (hit) {
        resolver.Hit(square);
        if (out.AnySunk()) {
          resolver.UncoverAroundSunkShips();
          out.afterShakeAction = AfterShake_Action::ExplodeWholeShips;
        } else {
          out.afterShakeAction = AfterShake_Action::ContinueTurn;
        }
      }
      break;
    }
    case Marivo_AttackType::TRIPLE:
      for (const RowCol& rc : squares) out.hitFlags.push_back(resolver.SpecialCell(rc, skipped));
      out.afterShakeAction = AfterShake_Action::DoNothing;
      if (out.AnySunk()) resolver.UncoverAroundSunkShips();
      break;
    case Marivo_AttackType::ATOMIC:
      for (const RowCol& rc : squares) {
        const bool hit = resolver.SpecialCell(rc, skipped);
        if (skipped) continue;
        (hit ? out.hitSquares : out.missedSquares).push_back(rc);
      }
      if (out.AnySunk()) {
        out.afterShakeAction = AfterShake_Action::ExplodeWholeShipsAfterSpecialAttack;
        resolver.UncoverAroundSunkShips();
      } else {
        out.afterShakeAction = AfterShake_Action::ChangeTurn;
      }
      break;
    case Marivo_AttackType::BURST:
      for (const RowCol& rc : squares) out.hitFlags.push_back(resolver.SpecialCell(rc, skipped));
      out.afterShakeAction = AfterShake_Action::DoNothing;
      // DoNothing holds while the parts play; this second value is what follows the last one.
      out.afterLastShakeAction =
          out.AnySunk() ? AfterShake_Action::ExplodeWholeShipsAfterSpecialAttack : AfterShake_Action::ChangeTurn;
      if (out.AnySunk()) resolver.UncoverAroundSunkShips();
      break;
  }

  // all_of is true for an empty fleet, so the test for a sinking also keeps that case from
  // counting as a win.
  if (out.AnySunk())
    out.fleetDestroyed = std::all_of(fleet.begin(), fleet.end(), [](const Ship& s) { return s.isSunk_; });
  return out;
}

}  // namespace Marivo
