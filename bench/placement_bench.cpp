// The placement board's work per frame while a ship is dragged, and Random.
//
//   BM_PlacementPass     one placement pass over a full fleet (every cell's lists rebuilt,
//                        conflicts found): what a dragged ship costs each frame
//   BM_DragFrame         one frame of a drag: pointer moved, snapped, the pass run
//   BM_RandomAvoiding    a random arrangement that avoids the one it replaces

#include <benchmark/benchmark.h>

#include "engine/random.h"
#include "game/placement/placement_board.h"

namespace {

Marivo::PlacementBoard BoardWithRandomFleet(engine::Random& random) {
  Marivo::PlacementBoard board;
  board.strategyShipInfo = board.GetRandomShipsInfo(random);
  board.PlaceFleetInStrategyGrid();
  return board;
}

void BM_PlacementPass(benchmark::State& state) {
  engine::Random random(1);
  Marivo::PlacementBoard board = BoardWithRandomFleet(random);
  for (auto _ : state) benchmark::DoNotOptimize(board.PlaceFleetInStrategyGrid());
}
BENCHMARK(BM_PlacementPass);

void BM_DragFrame(benchmark::State& state) {
  engine::Random random(2);
  Marivo::PlacementBoard board = BoardWithRandomFleet(random);
  const Marivo::RowCol origin = board.strategyShipInfo[0].originSquare_;
  const engine::Vec2 start = board.SquarePosition(origin);
  board.BeginDrag(origin.row_, origin.col_, start);
  float step = 0;
  for (auto _ : state) {
    step = step > 600 ? 0 : step + 7;
    board.SetPointer({start.x + step - 300, start.y + 300 - step});
    board.MoveDraggingShip();
  }
}
BENCHMARK(BM_DragFrame);

void BM_RandomAvoiding(benchmark::State& state) {
  engine::Random random(3);
  Marivo::PlacementBoard board = BoardWithRandomFleet(random);
  for (auto _ : state) {
    board.strategyShipInfo = board.GetRandomShipsInfo(random);
    board.PlaceFleetInStrategyGrid();
  }
}
BENCHMARK(BM_RandomAvoiding);

}  // namespace
