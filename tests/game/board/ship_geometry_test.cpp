#include "game/board/ship_geometry.h"

#include <gtest/gtest.h>

#include "game/board/square.h"

namespace Marivo {
namespace {

TEST(ShipGeometry, PartsLieFromTheOriginInTheShipsDirection) {
  struct Case {
    ShipDirection direction;
    std::vector<RowCol> squares;
  };
  const Case cases[] = {
      {ShipDirection::UPWARDS, {{3, 5}, {2, 5}, {1, 5}, {0, 5}}},
      {ShipDirection::LEFT, {{3, 5}, {3, 4}, {3, 3}, {3, 2}}},
      {ShipDirection::DOWNWARDS, {{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {ShipDirection::RIGHT, {{3, 5}, {3, 6}, {3, 7}, {3, 8}}},
  };
  for (const Case& c : cases) EXPECT_EQ(GetShipSquaresCoords(3, 5, c.direction, 4), c.squares);
  EXPECT_EQ(ShipRotationDegrees(ShipDirection::LEFT), 90);
  EXPECT_EQ(ShipRotationDegrees(ShipDirection::RIGHT), 270);
}

TEST(ShipGeometry, SurroundingsOfACornerShipAreTheThreeNeighboursInWalkOrder) {
  const Ship ship(RowCol(0, 0), 1, ShipDirection::UPWARDS);
  EXPECT_EQ(GetSurroundingSquaresCoords(ship), (std::vector<RowCol>{{0, 1}, {1, 0}, {1, 1}}));
}

TEST(ShipGeometry, SurroundingsOfAHorizontalPairKeepTheOrderOfFirstMeeting) {
  const Ship ship(RowCol(5, 5), 2, ShipDirection::RIGHT);
  const std::vector<RowCol> expected = {{4, 4}, {4, 5}, {4, 6}, {5, 4}, {6, 4},
                                        {6, 5}, {6, 6}, {4, 7}, {5, 7}, {6, 7}};
  EXPECT_EQ(GetSurroundingSquaresCoords(ship), expected);
}

TEST(ShipGeometry, SurroundingCountsAwayFromEdgesAndAtEdges) {
  struct Case {
    Ship ship;
    size_t count;
  };
  const Case cases[] = {
      {Ship({5, 5}, 1, ShipDirection::UPWARDS), 8},
      {Ship({5, 5}, 4, ShipDirection::DOWNWARDS), 14},
      {Ship({5, 5}, 3, ShipDirection::LEFT), 12},
      {Ship({9, 0}, 4, ShipDirection::RIGHT), 6},  // bottom-left: the row above and one end
      {Ship({9, 9}, 1, ShipDirection::UPWARDS), 3},
  };
  for (const Case& c : cases) {
    const auto around = GetSurroundingSquaresCoords(c.ship);
    EXPECT_EQ(around.size(), c.count);
    const auto parts = GetShipSquaresCoords(c.ship);
    for (const RowCol& rc : around) {
      EXPECT_TRUE(rc.IsOnBoard());
      EXPECT_EQ(std::find(parts.begin(), parts.end(), rc), parts.end());
    }
  }
}

TEST(ShipGeometry, FleetRulesRejectTouchingWrongSizesAndOffBoardShips) {
  std::vector<Ship> fleet = {Ship({0, 0}, 4, ShipDirection::RIGHT),   Ship({2, 0}, 3, ShipDirection::RIGHT),
                             Ship({2, 4}, 3, ShipDirection::RIGHT),   Ship({4, 0}, 2, ShipDirection::RIGHT),
                             Ship({4, 3}, 2, ShipDirection::RIGHT),   Ship({4, 6}, 2, ShipDirection::RIGHT),
                             Ship({6, 0}, 1, ShipDirection::UPWARDS), Ship({6, 2}, 1, ShipDirection::UPWARDS),
                             Ship({6, 4}, 1, ShipDirection::UPWARDS), Ship({6, 6}, 1, ShipDirection::UPWARDS)};
  EXPECT_TRUE(FleetObeysRules(fleet));

  auto diagonal = fleet;
  diagonal[9] = Ship({5, 8}, 1, ShipDirection::UPWARDS);  // touches (4,7) at a corner
  EXPECT_FALSE(FleetObeysRules(diagonal));
  auto offBoard = fleet;
  offBoard[0] = Ship({0, 8}, 4, ShipDirection::RIGHT);
  EXPECT_FALSE(FleetObeysRules(offBoard));
  auto wrongOrder = fleet;
  std::swap(wrongOrder[0], wrongOrder[1]);
  EXPECT_FALSE(FleetObeysRules(wrongOrder));
  fleet.pop_back();
  EXPECT_FALSE(FleetObeysRules(fleet));
}

TEST(Ship, CopyIsUndamagedAndIndependent) {
  Ship ship(RowCol(2, 3), 3, ShipDirection::DOWNWARDS);
  ship.partsHit_ = 3;
  ship.isSunk_ = true;
  Ship copy = ship.GetCopy();
  EXPECT_EQ(copy.partsHit_, 0);
  EXPECT_FALSE(copy.isSunk_);
  EXPECT_EQ(copy.originSquare_, ship.originSquare_);
  copy.originSquare_.row_ = 7;
  EXPECT_EQ(ship.originSquare_.row_, 2);
  ship.Reset();
  EXPECT_EQ(ship.partsHit_, 0);
  EXPECT_EQ(ship.size_, 3);
}

TEST(Square, FirstFinalMarkStaysAndMarksTakeTheFiringSidesColour) {
  Square square;
  const engine::Color missBg{0, 0, 1, 1}, missX{1, 1, 1, 1}, sunkBg{1, 1, 1, 0}, sunkX{1, 0, 0, 1};
  square.SetUltimateMark(missBg, missX);
  square.SetUltimateMark(sunkBg, sunkX);
  EXPECT_EQ(square.ultimateMarkBackgroundColor, missBg);
  EXPECT_EQ(square.xColor, missX);

  const ReticleColors colors{{0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}};
  for (auto type : {Marivo_AttackType::BASIC, Marivo_AttackType::TRIPLE, Marivo_AttackType::ATOMIC,
                    Marivo_AttackType::BURST}) {
    Square rivalFires;
    rivalFires.SetMarked(type, false, colors);
    EXPECT_TRUE(rivalFires.isMarked);
    const MarkState& mark = type == Marivo_AttackType::ATOMIC  ? rivalFires.atomicAttackMark
                            : type == Marivo_AttackType::BURST ? rivalFires.burstMark
                                                               : rivalFires.attackMark;
    EXPECT_TRUE(mark.shown);
    EXPECT_EQ(mark.color, colors.rival);
  }
  Square nuke;
  nuke.SetMarked(Marivo_AttackType::ATOMIC, true, colors);
  EXPECT_EQ(nuke.atomicAttackMark.color, colors.allyNuke);
  nuke.RemoveAtomicMark();
  EXPECT_FALSE(nuke.isMarked);
  EXPECT_FALSE(nuke.atomicAttackMark.shown);
}

}  // namespace
}  // namespace Marivo
