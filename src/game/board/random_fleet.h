#pragma once
// The random fleet generator and the writing of a fleet into a board's cells.

#include <vector>

#include "engine/random.h"
#include "game/board/grid.h"
#include "game/board/records.h"

namespace Marivo {

// Fills `shipsInfo` with ten ships in SHIP_SIZES order that obey the no-touch rule,
// using `grid` (all cells free on entry) as the occupancy board; the grid keeps the
// ships' squares and their surroundings marked as not free. Each ship draws its direction
// once and an origin uniformly among the free ones; when a direction leaves no free
// origin, the whole fleet starts over on a fresh board (bounded: after many failed
// attempts a fixed legal fleet is used, which cannot happen in practice).
void GetRandomShipsInfo(Grid& grid, std::vector<Ship>& shipsInfo, engine::Random& random);

// One pass of the generator on `grid`, whose cells that are not empty count as taken:
// false when a ship found no free origin (then `ships` holds the ships placed so far).
bool TryPlaceRandomFleet(Grid& grid, std::vector<Ship>& ships, engine::Random& random);

// Writes each ship's fleet index into the cells it covers and marks them not empty.
void SetShipInfoInOccupiedSquares(Grid& grid, const std::vector<Ship>& shipsInfo);

}  // namespace Marivo
