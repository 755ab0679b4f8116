// The board's record of touched cells, which lets its view redraw only what changed.

#include "game/board/grid.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace Marivo {
namespace {

std::vector<RowCol> Visited(Grid& grid, std::span<const uint8_t> alsoVisit = {}) {
  std::vector<RowCol> out;
  grid.TakeTouched(alsoVisit, [&](Square& s) { out.push_back(s.Coords()); });
  return out;
}

TEST(GridTouched, ANewBoardIsVisitedWholeThenOnlyWhatWasWrittenSince) {
  Grid grid;
  EXPECT_EQ(Visited(grid).size(), 100u);
  EXPECT_TRUE(Visited(grid).empty());

  grid.At(7, 2).isRevealed = true;
  grid.At(RowCol(0, 9)).SetAsClickableRange(true);
  grid.At(7, 2).isMarked = true;  // twice: visited once
  const Grid& reader = grid;
  EXPECT_FALSE(reader.At(5, 5).isRevealed);                         // reading leaves no trace
  EXPECT_EQ(Visited(grid), (std::vector<RowCol>{{0, 9}, {7, 2}}));  // in row-major order
  EXPECT_TRUE(Visited(grid).empty());
}

TEST(GridTouched, GoingThroughEveryCellForWritingTouchesThemAll) {
  Grid grid;
  Visited(grid);
  for (Square& s : grid) s.SetTemporalMarkBackgroundColor({1, 1, 1, 0});
  EXPECT_EQ(Visited(grid).size(), 100u);
}

TEST(GridTouched, TheViewsOwnCellsAndWritesAreVisitedWithoutBeingRecorded) {
  Grid grid;
  Visited(grid);
  grid.At(3, 3).isRevealed = true;
  const std::vector<uint8_t> animated{4 * 10 + 4, 3 * 10 + 3};  // cells the view draws every frame
  std::vector<RowCol> seen;
  grid.TakeTouched(animated, [&](Square& s) {
    seen.push_back(s.Coords());
    s.RemoveAtomicMark();  // the view ends a mark's animation
  });
  EXPECT_EQ(seen, (std::vector<RowCol>{{3, 3}, {4, 4}}));
  EXPECT_TRUE(Visited(grid).empty());
}

}  // namespace
}  // namespace Marivo
