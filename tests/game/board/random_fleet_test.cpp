#include "game/board/random_fleet.h"

#include <gtest/gtest.h>

#include <set>

#include "game/board/ship_geometry.h"

namespace Marivo {
namespace {

TEST(RandomFleet, EveryFleetHasTheSizesInOrderAndObeysTheNoTouchRule) {
  engine::Random random(2024);
  std::set<int> origins4Upwards, origins4Right;
  for (int i = 0; i < 3000; ++i) {
    Grid scratch;
    std::vector<Ship> ships;
    GetRandomShipsInfo(scratch, ships, random);
    ASSERT_EQ(ships.size(), 10u);
    for (size_t s = 0; s < ships.size(); ++s) ASSERT_EQ(ships[s].size_, SHIP_SIZES[s]);
    ASSERT_TRUE(FleetObeysRules(ships)) << "fleet " << i;
    for (const Ship& ship : ships) {
      EXPECT_FALSE(ship.isSunk_);
      EXPECT_EQ(ship.partsHit_, 0);
    }
    if (ships[0].direction_ == ShipDirection::UPWARDS) origins4Upwards.insert(ships[0].originSquare_.row_);
    if (ships[0].direction_ == ShipDirection::RIGHT) origins4Right.insert(ships[0].originSquare_.col_);
  }
  EXPECT_EQ(*origins4Upwards.begin(), 3);   // rows 0-2 never hold an upward 4-ship's origin
  EXPECT_EQ(*origins4Right.rbegin(), 6);    // columns 7-9 never hold a rightward one's
}

TEST(RandomFleet, TheScratchBoardKeepsShipsAndSurroundingsBlocked) {
  engine::Random random(9);
  Grid scratch;
  std::vector<Ship> ships;
  GetRandomShipsInfo(scratch, ships, random);
  for (const Ship& ship : ships) {
    for (const RowCol& rc : GetShipSquaresCoords(ship)) EXPECT_FALSE(scratch.At(rc).isEmpty_);
    for (const RowCol& rc : GetSurroundingSquaresCoords(ship)) EXPECT_FALSE(scratch.At(rc).isEmpty_);
  }
}

TEST(RandomFleet, OccupiedSquaresCarryTheFleetIndexAndNeighboursStayEmpty) {
  engine::Random random(77);
  Grid scratch;
  std::vector<Ship> ships;
  GetRandomShipsInfo(scratch, ships, random);
  Grid board;
  SetShipInfoInOccupiedSquares(board, ships);
  int occupied = 0;
  for (const Square& s : board) occupied += s.isEmpty_ ? 0 : 1;
  EXPECT_EQ(occupied, 20);
  for (size_t i = 0; i < ships.size(); ++i) {
    for (const RowCol& rc : GetShipSquaresCoords(ships[i])) EXPECT_EQ(board.At(rc).shipIndex, static_cast<int>(i));
    for (const RowCol& rc : GetSurroundingSquaresCoords(ships[i])) EXPECT_TRUE(board.At(rc).isEmpty_);
  }
}

}  // namespace
}  // namespace Marivo
