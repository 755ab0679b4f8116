#include "game/board/random_fleet.h"

#include <array>

#include "game/board/ship_geometry.h"

namespace Marivo {

namespace {

constexpr std::array<ShipDirection, 4> kDirections = {ShipDirection::UPWARDS, ShipDirection::LEFT,
                                                      ShipDirection::DOWNWARDS, ShipDirection::RIGHT};

struct OriginRange {
  int rowLow, rowHigh, colLow, colHigh;
};

OriginRange FittingOrigins(ShipDirection direction, int n) {
  switch (direction) {
    case ShipDirection::UPWARDS: return {n - 1, 9, 0, 9};
    case ShipDirection::LEFT: return {0, 9, n - 1, 9};
    case ShipDirection::DOWNWARDS: return {0, 10 - n, 0, 9};
    case ShipDirection::RIGHT: return {0, 9, 0, 10 - n};
  }
  return {0, -1, 0, -1};
}

void BlockShipAndSurroundings(Grid& grid, const std::vector<RowCol>& parts) {
  for (const RowCol& part : parts)
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const RowCol square(part.row_ + dr, part.col_ + dc);
        if (square.IsOnBoard()) grid.At(square).isEmpty_ = false;
      }
}

}  // namespace

bool TryPlaceRandomFleet(Grid& grid, std::vector<Ship>& ships, engine::Random& random) {
  ships.clear();
  std::vector<RowCol> candidates;
  for (size_t i = 0; i < SHIP_SIZES.size(); ++i) {
    const int n = SHIP_SIZES[i];
    const ShipDirection direction = kDirections[static_cast<size_t>(random.Range(0, 4))];
    const OriginRange range = FittingOrigins(direction, n);
    candidates.clear();
    for (int row = range.rowLow; row <= range.rowHigh; ++row)
      for (int col = range.colLow; col <= range.colHigh; ++col) {
        bool free = true;
        for (const RowCol& part : GetShipSquaresCoords(row, col, direction, n))
          if (!grid.At(part).isEmpty_) {
            free = false;
            break;
          }
        if (free) candidates.emplace_back(row, col);
      }
    if (candidates.empty()) return false;
    const RowCol origin = candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    BlockShipAndSurroundings(grid, GetShipSquaresCoords(origin.row_, origin.col_, direction, n));
    ships.emplace_back(origin, n, direction);
  }
  return true;
}

namespace {

// A legal arrangement used only if every random attempt failed.
std::vector<Ship> FixedFleet() {
  return {Ship({0, 0}, 4, ShipDirection::RIGHT),     Ship({2, 0}, 3, ShipDirection::RIGHT),
          Ship({2, 4}, 3, ShipDirection::RIGHT),     Ship({4, 0}, 2, ShipDirection::RIGHT),
          Ship({4, 3}, 2, ShipDirection::RIGHT),     Ship({4, 6}, 2, ShipDirection::RIGHT),
          Ship({6, 0}, 1, ShipDirection::UPWARDS),   Ship({6, 2}, 1, ShipDirection::UPWARDS),
          Ship({6, 4}, 1, ShipDirection::UPWARDS),   Ship({6, 6}, 1, ShipDirection::UPWARDS)};
}

}  // namespace

void GetRandomShipsInfo(Grid& grid, std::vector<Ship>& shipsInfo, engine::Random& random) {
  // A failure is rare (a few in a thousand fleets); a fresh start keeps every fleet uniform
  // over what the procedure can produce instead of biasing the last ships.
  constexpr int kAttempts = 1000;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) grid = Grid();
    if (TryPlaceRandomFleet(grid, shipsInfo, random)) return;
  }
  grid = Grid();
  shipsInfo = FixedFleet();
  for (const Ship& ship : shipsInfo) BlockShipAndSurroundings(grid, GetShipSquaresCoords(ship));
}

void SetShipInfoInOccupiedSquares(Grid& grid, const std::vector<Ship>& shipsInfo) {
  for (size_t i = 0; i < shipsInfo.size(); ++i)
    for (const RowCol& part : GetShipSquaresCoords(shipsInfo[i])) {
      Square& square = grid.At(part);
      square.shipIndex = static_cast<int32_t>(i);
      square.isEmpty_ = false;
    }
}

}  // namespace Marivo
