#include "game/placement/placement_board.h"

#include <gtest/gtest.h>

#include <set>

#include "game/board/ship_geometry.h"

namespace Marivo {
namespace {

using D = ShipDirection;

// 4-ship upright at (3,0); 3-ships at (0,2) and (0,6) across; 2-ships at (5,3), (5,6),
// (8,0) across; singles at (9,4), (9,6), (9,8), (7,9).
std::vector<Ship> LegalFleet() {
  return {Ship({3, 0}, 4, D::UPWARDS), Ship({0, 2}, 3, D::RIGHT), Ship({0, 6}, 3, D::RIGHT),
          Ship({5, 3}, 2, D::RIGHT),   Ship({5, 6}, 2, D::RIGHT), Ship({8, 0}, 2, D::RIGHT),
          Ship({9, 4}, 1, D::UPWARDS), Ship({9, 6}, 1, D::UPWARDS), Ship({9, 8}, 1, D::UPWARDS),
          Ship({7, 9}, 1, D::UPWARDS)};
}

class PlacementBoardTest : public ::testing::Test {
 protected:
  PlacementBoardTest() {
    board.strategyShipInfo = LegalFleet();
    EXPECT_TRUE(board.PlaceFleetInStrategyGrid());
  }
  engine::Vec2 At(int row, int col) const { return board.SquarePosition({row, col}); }
  std::set<std::pair<int, int>> Squares(const std::vector<Ship>& fleet) {
    std::set<std::pair<int, int>> out;
    for (const Ship& ship : fleet)
      for (const RowCol& rc : GetShipSquaresCoords(ship)) out.insert({rc.row_, rc.col_});
    return out;
  }

  PlacementBoard board;
  engine::Random random{7};
};

TEST(PlacementRotation, TurnsLongShipsAboutTheirSecondCellAndKeepsThemOnTheBoard) {
  struct Case {
    Ship before;
    D direction;
    RowCol origin;
  };
  const Case cases[] = {
      {Ship({5, 5}, 3, D::UPWARDS), D::LEFT, {4, 6}},     // covers (4,6) (4,5) (4,4)
      {Ship({9, 3}, 4, D::RIGHT), D::UPWARDS, {9, 4}},    // (10,4) is off the board: back to row 9
      {Ship({5, 5}, 2, D::UPWARDS), D::LEFT, {5, 5}},     // a two-square ship turns about its origin
      {Ship({0, 9}, 2, D::UPWARDS), D::LEFT, {0, 9}},     // ... and stays on the board
      {Ship({2, 2}, 1, D::RIGHT), D::UPWARDS, {2, 2}},    // a single only changes direction
      {Ship({0, 2}, 3, D::LEFT), D::DOWNWARDS, {0, 1}},   // row -1 comes back to row 0
  };
  for (const Case& c : cases) {
    PlacementBoard board;
    board.strategyShipInfo = {c.before};
    board.RotateShip(0);
    EXPECT_EQ(board.strategyShipInfo[0].direction_, c.direction);
    EXPECT_EQ(board.strategyShipInfo[0].originSquare_, c.origin) << c.before.originSquare_.row_ << ","
                                                                  << c.before.originSquare_.col_;
  }
  // Every ship on every origin that fits, turned four times, never leaves the board.
  for (int size = 1; size <= 4; ++size)
    for (D d : {D::UPWARDS, D::LEFT, D::DOWNWARDS, D::RIGHT})
      for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
          Ship ship({r, c}, size, d);
          bool fits = true;
          for (const RowCol& rc : GetShipSquaresCoords(ship)) fits = fits && rc.IsOnBoard();
          if (!fits) continue;
          PlacementBoard board;
          board.strategyShipInfo = {ship};
          for (int turn = 0; turn < 4; ++turn) {
            board.RotateShip(0);
            for (const RowCol& rc : GetShipSquaresCoords(board.strategyShipInfo[0]))
              ASSERT_TRUE(rc.IsOnBoard()) << size << " " << r << "," << c << " turn " << turn;
          }
        }
}

TEST_F(PlacementBoardTest, TouchingOrOverlappingShipsTurnRedTogetherAndShowAsIllegal) {
  // The single at (7,9) moved diagonally next to the 2-ship at (5,6)-(5,7): (6,8).
  board.strategyShipInfo[9].originSquare_ = {6, 8};
  EXPECT_FALSE(board.PlaceFleetInStrategyGrid());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(board.IsRed(i), i == 4 || i == 9) << i;
  // Onto a square of the 4-ship: both red, both listed on the shared cell.
  board.strategyShipInfo[9].originSquare_ = {1, 0};
  EXPECT_FALSE(board.PlaceFleetInStrategyGrid());
  EXPECT_TRUE(board.IsRed(0) && board.IsRed(9));
  EXPECT_EQ(board.SquareAt(1, 0).shipsInSquare_, (std::vector<int>{0, 9}));
  // One free cell away from everything: legal again.
  board.strategyShipInfo[9].originSquare_ = {7, 9};
  EXPECT_TRUE(board.PlaceFleetInStrategyGrid());
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(board.IsRed(i));
  EXPECT_EQ(board.SquareAt(6, 8).shipsCloseToSquare_, (std::vector<int>{4, 9}));  // ring of both
}

TEST_F(PlacementBoardTest, ADragPicksTheHighestShipOnACellJumpsBySquaresAndIsClampedToTheBoard) {
  // Pressing water picks nothing.
  EXPECT_FALSE(board.BeginDrag(4, 5, At(4, 5)));
  EXPECT_EQ(board.DraggingShipIndex(), -1);
  // Overlapped on (1,0), the pressed cell gives the later ship.
  board.strategyShipInfo[9].originSquare_ = {1, 0};
  board.PlaceFleetInStrategyGrid();
  ASSERT_TRUE(board.BeginDrag(1, 0, At(1, 0)));
  EXPECT_EQ(board.DraggingShipIndex(), 9);
  EXPECT_TRUE(board.SquareAt(1, 0).colorShown && board.SquareAt(2, 1).colorShown);
  board.SetPointer(At(3, 5) + engine::Vec2{20, -25});  // nearer (3,5) than any other cell
  board.MoveDraggingShip();
  EXPECT_EQ(board.strategyShipInfo[9].originSquare_, RowCol(3, 5));
  EXPECT_EQ(board.EndDrag(), std::optional<bool>(true));
  EXPECT_FALSE(board.SquareAt(3, 5).colorShown);

  // The upright 4-ship dragged far above the board stops with its origin on row 3; far to
  // the lower right, on (9, 9).
  ASSERT_TRUE(board.BeginDrag(0, 0, At(0, 0)));
  EXPECT_EQ(board.DraggingShipIndex(), 0);
  board.SetPointer(At(0, 0) + engine::Vec2{0, -2000});
  board.MoveDraggingShip();
  EXPECT_EQ(board.strategyShipInfo[0].originSquare_, RowCol(3, 0));
  board.SetPointer(At(0, 0) + engine::Vec2{2000, 2000});
  board.MoveDraggingShip();
  EXPECT_EQ(board.strategyShipInfo[0].originSquare_, RowCol(9, 9));
  EXPECT_EQ(board.EndDrag(), std::optional<bool>(false));  // onto the single at (9,8)
  EXPECT_EQ(board.EndDrag(), std::nullopt);                // nothing is dragged any more
}

TEST_F(PlacementBoardTest, OnlyAQuickPressAndReleaseWithoutADragIsATap) {
  board.StartTap(10.0);
  board.Update(10.99);
  EXPECT_EQ(board.PointerUp(0, 2), std::optional<bool>(true));  // the 3-ship stands up at (2,3)
  EXPECT_EQ(board.strategyShipInfo[1].direction_, D::UPWARDS);
  EXPECT_EQ(board.PointerUp(0, 2), std::nullopt);  // the release was used

  const std::vector<Ship> before = board.strategyShipInfo;
  board.StartTap(20.0);
  board.Update(21.0);  // held for the whole limit
  EXPECT_EQ(board.PointerUp(0, 2), std::nullopt);
  board.StartTap(30.0);
  ASSERT_TRUE(board.BeginDrag(9, 4, At(9, 4)));  // a drag is no tap
  board.EndDrag();
  EXPECT_EQ(board.PointerUp(9, 4), std::nullopt);
  EXPECT_EQ(board.strategyShipInfo[1], before[1]);
}

TEST_F(PlacementBoardTest, ConsecutiveRandomArrangementsShareNoShipSquareAndAreLegal) {
  for (int round = 0; round < 200; ++round) {
    const auto before = Squares(board.strategyShipInfo);
    board.strategyShipInfo = board.GetRandomShipsInfo(random);
    ASSERT_EQ(board.strategyShipInfo.size(), SHIP_SIZES.size());
    EXPECT_TRUE(FleetObeysRules(board.strategyShipInfo)) << round;
    for (const auto& square : Squares(board.strategyShipInfo))
      ASSERT_EQ(before.count(square), 0u) << "round " << round << " reused " << square.first << "," << square.second;
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 10; ++c) ASSERT_TRUE(board.SquareAt(r, c).shipsInSquare_.empty());
    EXPECT_TRUE(board.PlaceFleetInStrategyGrid());
  }
}

TEST(RandomFleetAvoiding, ABoardWithNoRoomGivesUpInsteadOfLoopingOrCrashing) {
  engine::Random random(3);
  std::array<bool, PlacementBoard::kCells> blocked{};
  blocked.fill(true);
  std::vector<Ship> ships;
  EXPECT_FALSE(RandomFleetAvoiding(blocked, random, ships));
  EXPECT_TRUE(ships.empty());
  // Only the bottom row left: not even the first ship fits in most directions, and
  // never the whole fleet.
  for (int c = 0; c < 10; ++c) blocked[static_cast<size_t>(90 + c)] = false;
  EXPECT_FALSE(RandomFleetAvoiding(blocked, random, ships));
  EXPECT_LT(ships.size(), SHIP_SIZES.size());
}

TEST(PlacementSnap, TheNearerCellWinsAndAnEqualDistanceGoesToTheLeftAndUpperOne) {
  PlacementBoard board;
  board.strategyShipInfo = {Ship({5, 5}, 1, D::UPWARDS)};
  board.PlaceFleetInStrategyGrid();
  ASSERT_TRUE(board.BeginDrag(5, 5, board.SquarePosition({5, 5})));
  const engine::Vec2 a = board.SquarePosition({4, 4}), b = board.SquarePosition({5, 5});
  const engine::Vec2 middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
  EXPECT_EQ(board.SnapDraggingPiece(middle), RowCol(4, 4));
  EXPECT_EQ(board.SnapDraggingPiece(middle + engine::Vec2{1, 1}), RowCol(5, 5));
  EXPECT_EQ(PlacementBoard::ClampVector2({-5, 900}, {30, 570}, {570, 30}), (engine::Vec2{30, 570}));
}

}  // namespace
}  // namespace Marivo
