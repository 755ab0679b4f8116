/*
 * Fires attacks at small hand-placed fleets and checks both what ResolveAttack returns and what it
 * leaves on the board. Board keeps a grid and a fleet that Fire hands over together; squares are
 * revealed, hits counted and ships marked sunk in place, so later shots in a test build on earlier
 * ones. Tests that need an older hit write it by hand before firing. Outcomes name ships by their
 * position in the fleet.
 */
#include "game/model/attack_resolution.h"

#include <gtest/gtest.h>

#include "game/board/random_fleet.h"
#include "game/board/ship_geometry.h"

namespace Marivo {
namespace {

using T = Marivo_AttackType;
using A = AfterShake_Action;

// A small known fleet: a 3-ship across (2,2)-(2,4), a 1-ship at (5,5), a 2-ship down
// (7,1)-(8,1), a 1-ship at (0,9).
struct Board {
  Grid grid;
  std::vector<Ship> fleet = {Ship({2, 2}, 3, ShipDirection::RIGHT), Ship({5, 5}, 1, ShipDirection::UPWARDS),
                             Ship({7, 1}, 2, ShipDirection::DOWNWARDS), Ship({0, 9}, 1, ShipDirection::UPWARDS)};
  // Writes the ships into the grid. The two must describe the same fleet, so a test that moves a
  // ship has to rebuild the grid.
  Board() { SetShipInfoInOccupiedSquares(grid, fleet); }
  AttackOutcome Fire(T type, std::vector<RowCol> squares) { return ResolveAttack(grid, fleet, {type, squares}); }
};

TEST(AttackResolution, PlainShotOutcomesAndWhatFollows) {
  Board b;
  auto miss = b.Fire(T::BASIC, {{4, 4}});
  EXPECT_FALSE(miss.afterShakeAction);  // unchanged: the air attack passes the turn itself
  EXPECT_EQ(miss.hitFlags, std::vector<bool>{false});
  EXPECT_TRUE(b.grid.At(4, 4).isRevealed);

  auto hit = b.Fire(T::BASIC, {{2, 3}});
  EXPECT_EQ(hit.afterShakeAction, A::ContinueTurn);
  EXPECT_EQ(b.fleet[0].partsHit_, 1);
  EXPECT_FALSE(hit.AnySunk());

  auto sink = b.Fire(T::BASIC, {{5, 5}});
  EXPECT_EQ(sink.afterShakeAction, A::ExplodeWholeShips);
  EXPECT_EQ(sink.shipIndexesToExplode, std::vector<int32_t>{1});
  // The ring of (5,5) is rows 4 to 6 and columns 4 to 6 without the centre. It still counts (4,4),
  // which the first miss had revealed.
  EXPECT_EQ(sink.surroundingSquaresToDisable.size(), 8u);
  for (const RowCol& rc : sink.surroundingSquaresToDisable) EXPECT_TRUE(b.grid.At(rc).isRevealed);
  EXPECT_TRUE(b.fleet[1].isSunk_);
  EXPECT_FALSE(sink.fleetDestroyed);
  ASSERT_EQ(sink.hits.size(), 1u);
  EXPECT_TRUE(sink.hits[0].sank);
}

TEST(AttackResolution, TripleAttackSkipsRevealedCellsAndAlwaysPassesTheTurn) {
  Board b;
  b.grid.At(2, 2).isRevealed = true;  // already hit earlier
  // Goes with the revealed square above: without it the two new hits would count 2 of 3 parts and
  // the ship would stay afloat.
  b.fleet[0].partsHit_ = 1;
  auto out = b.Fire(T::TRIPLE, {{2, 2}, {2, 3}, {2, 4}});
  EXPECT_EQ(out.hitFlags, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(out.afterShakeAction, A::DoNothing);
  EXPECT_EQ(out.shipIndexesToExplode, std::vector<int32_t>{0});  // sunk exactly at its last square
  EXPECT_EQ(b.fleet[0].partsHit_, 3);

  Board c;
  // Two of three parts of one ship and one of two of another, so three hits sink nothing.
  auto threeHits = c.Fire(T::TRIPLE, {{2, 2}, {7, 1}, {2, 4}});
  EXPECT_EQ(threeHits.hitFlags, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(threeHits.AnySunk());
  EXPECT_EQ(threeHits.afterShakeAction, A::DoNothing);
}

TEST(AttackResolution, AtomicSinksTwoShipsAndUncoversBothSurroundings) {
  Board b;
  b.fleet[2] = Ship({6, 4}, 1, ShipDirection::UPWARDS);  // two singles inside one block
  // A fresh grid drops the old 2-ship's marks at (7,1) and (8,1), which would otherwise still
  // point at index 2.
  b.grid = Grid();
  SetShipInfoInOccupiedSquares(b.grid, b.fleet);
  b.grid.At(4, 4).isRevealed = true;
  auto out = b.Fire(T::ATOMIC, {{5, 5}});
  EXPECT_EQ(out.shipIndexesToExplode, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(out.afterShakeAction, A::ExplodeWholeShipsAfterSpecialAttack);
  EXPECT_EQ(out.hitSquares, (std::vector<RowCol>{{5, 5}, {6, 4}}));
  EXPECT_EQ(out.missedSquares.size(), 6u);  // nine minus the revealed (4,4) and two hits
  // (5,4) touches both ships: listed once per ship, 8 + 8 entries.
  EXPECT_EQ(out.surroundingSquaresToDisable.size(), 16u);
  EXPECT_EQ(std::count(out.surroundingSquaresToDisable.begin(), out.surroundingSquaresToDisable.end(), RowCol(5, 4)), 2);
  for (const RowCol& rc : out.surroundingSquaresToDisable) EXPECT_TRUE(b.grid.At(rc).isRevealed);

  Board c;
  for (int r = 0; r <= 2; ++r)
    for (int col = 0; col <= 2; ++col) c.grid.At(r, col).isRevealed = true;
  // The block around (1,1) is the nine squares just revealed, so there is nothing left to hit or
  // miss.
  auto blank = c.Fire(T::ATOMIC, {{1, 1}});
  EXPECT_TRUE(blank.hitSquares.empty());
  EXPECT_TRUE(blank.missedSquares.empty());
  EXPECT_EQ(blank.afterShakeAction, A::ChangeTurn);
}

TEST(AttackResolution, BurstFlagsPositionsAndChoosesTheLastHitsAction) {
  Board b;
  b.grid.At(7, 1).isRevealed = true;  // the top hit was taken earlier
  b.fleet[2].partsHit_ = 1;
  auto out = b.Fire(T::BURST, {{7, 1}});  // rows 5..9 of column 1
  // One flag per row from 5 to 9: row 7 is already revealed and gives false, row 8 is the new hit
  // that sinks the ship.
  EXPECT_EQ(out.hitFlags, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(out.afterShakeAction, A::DoNothing);
  EXPECT_EQ(out.afterLastShakeAction, A::ExplodeWholeShipsAfterSpecialAttack);

  Board c;
  auto none = c.Fire(T::BURST, {{4, 7}});
  EXPECT_EQ(none.hitFlags, std::vector<bool>(5, false));
  EXPECT_EQ(none.afterLastShakeAction, A::ChangeTurn);
}

TEST(AttackResolution, SinkingTheLastShipWithAnyTypeDestroysTheFleet) {
  // Each attack reaches (0,9): the atomic block covers rows 0 to 2 and columns 7 to 9, the burst
  // rows 0 to 4 of column 9.
  const Marivo_AttackInfo finals[] = {
      {T::BASIC, {{0, 9}}}, {T::TRIPLE, {{0, 9}}}, {T::ATOMIC, {{1, 8}}}, {T::BURST, {{2, 9}}}};
  for (const auto& attack : finals) {
    Board b;
    for (size_t i = 0; i < 3; ++i) {
      // Sunk state is set on the ships alone; their squares stay unrevealed in the grid.
      b.fleet[i].isSunk_ = true;
      b.fleet[i].partsHit_ = b.fleet[i].size_;
    }
    auto out = ResolveAttack(b.grid, b.fleet, attack);
    EXPECT_TRUE(out.fleetDestroyed) << static_cast<int>(attack.type_);
    auto again = b.Fire(T::BASIC, {{9, 9}});  // a miss afterwards sinks nothing: no new end
    EXPECT_FALSE(again.fleetDestroyed);
  }
}

TEST(AttackResolution, UnknownTypeResolvesNothing) {
  Board b;
  // (2,2) holds a ship, so a type treated as a plain shot by default would show up as a revealed
  // square.
  auto out = b.Fire(static_cast<T>(5), {{2, 2}});
  EXPECT_FALSE(out.resolved);
  EXPECT_FALSE(b.grid.At(2, 2).isRevealed);
}

}  // namespace
}  // namespace Marivo
