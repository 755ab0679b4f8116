#pragma once
// Fleets and squares that tests of the rules start from.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/random.h"
#include "game/board/random_fleet.h"

namespace Marivo::testing {

// The game's own random arrangement for a seed.
inline std::vector<Ship> RandomFleet(uint64_t seed) {
  engine::Random random(seed);
  Grid scratch;
  std::vector<Ship> fleet;
  GetRandomShipsInfo(scratch, fleet, random);
  return fleet;
}

// A square of water nobody has fired at yet.
inline RowCol UnrevealedWater(const Grid& board) {
  for (const Square& cell : board)
    if (cell.isEmpty_ && !cell.isRevealed) return cell.Coords();
  ADD_FAILURE() << "no water left";
  return {};
}

}  // namespace Marivo::testing
