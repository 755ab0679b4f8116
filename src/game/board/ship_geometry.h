#pragma once
// Where a ship lies and what lies around it.

#include <vector>

#include "game/board/records.h"

namespace Marivo {

// The squares of a ship with that origin, in part order (part 0 is the origin). Bounds
// are not checked; callers pass origins that fit. An unknown direction gives the origin
// repeated, which only a corrupted record could ask for.
std::vector<RowCol> GetShipSquaresCoords(int row, int col, ShipDirection direction, int shipSize);
inline std::vector<RowCol> GetShipSquaresCoords(const Ship& ship) {
  return GetShipSquaresCoords(ship.originSquare_.row_, ship.originSquare_.col_, ship.direction_, ship.size_);
}

// The picture rotation of a direction, degrees counter-clockwise on screen.
float ShipRotationDegrees(ShipDirection direction);

// Keeps each square at its first occurrence, then removes the first kept square equal to
// each ship square, in part order.
std::vector<RowCol> RemoveDuplicatesAndShipsSquares(const std::vector<RowCol>& items,
                                                    const std::vector<RowCol>& shipSquares);

// Every board square touching the ship at a side or corner and not part of it, each
// once, in the order the walk over the parts first meets it.
std::vector<RowCol> GetSurroundingSquaresCoords(const Ship& ship);

// True when the fleet is ten ships of the SHIP_SIZES sizes in order, every square on the
// board, and no two ships share or touch a square (not even at a corner).
bool FleetObeysRules(const std::vector<Ship>& ships);

}  // namespace Marivo
