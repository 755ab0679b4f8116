#include "game/board/ship_geometry.h"

#include <algorithm>
#include <array>

namespace Marivo {

namespace {

// Offset of part i per direction: part i lies at origin + i * step.
RowCol Step(ShipDirection direction) {
  switch (direction) {
    case ShipDirection::UPWARDS: return {-1, 0};
    case ShipDirection::LEFT: return {0, -1};
    case ShipDirection::DOWNWARDS: return {1, 0};
    case ShipDirection::RIGHT: return {0, 1};
  }
  return {0, 0};
}

bool IsKnownDirection(ShipDirection direction) {
  const auto value = static_cast<int32_t>(direction);
  return value >= 1 && value <= 4;
}

}  // namespace

std::vector<RowCol> GetShipSquaresCoords(int row, int col, ShipDirection direction, int shipSize) {
  const RowCol step = Step(direction);
  std::vector<RowCol> squares;
  squares.reserve(static_cast<size_t>(std::max(shipSize, 0)));
  for (int i = 0; i < shipSize; ++i) squares.emplace_back(row + i * step.row_, col + i * step.col_);
  return squares;
}

float ShipRotationDegrees(ShipDirection direction) {
  switch (direction) {
    case ShipDirection::UPWARDS: return 0;
    case ShipDirection::LEFT: return 90;
    case ShipDirection::DOWNWARDS: return 180;
    case ShipDirection::RIGHT: return 270;
  }
  return 0;
}

std::vector<RowCol> RemoveDuplicatesAndShipsSquares(const std::vector<RowCol>& items,
                                                    const std::vector<RowCol>& shipSquares) {
  std::vector<RowCol> kept;
  kept.reserve(items.size());
  for (const RowCol& item : items)
    if (std::find(kept.begin(), kept.end(), item) == kept.end()) kept.push_back(item);
  for (const RowCol& part : shipSquares) {
    auto it = std::find(kept.begin(), kept.end(), part);
    if (it != kept.end()) kept.erase(it);
  }
  return kept;
}

std::vector<RowCol> GetSurroundingSquaresCoords(const Ship& ship) {
  if (!IsKnownDirection(ship.direction_)) return {};
  const std::vector<RowCol> parts = GetShipSquaresCoords(ship);
  std::vector<RowCol> candidates;
  candidates.reserve(parts.size() * 9);
  for (const RowCol& part : parts)
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const RowCol square(part.row_ + dr, part.col_ + dc);
        if (square.IsOnBoard()) candidates.push_back(square);
      }
  return RemoveDuplicatesAndShipsSquares(candidates, parts);
}

bool FleetObeysRules(const std::vector<Ship>& ships) {
  if (ships.size() != SHIP_SIZES.size()) return false;
  // owner[r][c]: the fleet index on a square, -1 for water.
  std::array<std::array<int, GRID_SIZE>, GRID_SIZE> owner{};
  for (auto& row : owner) row.fill(-1);
  for (size_t i = 0; i < ships.size(); ++i) {
    const Ship& ship = ships[i];
    if (ship.size_ != SHIP_SIZES[i] || !IsKnownDirection(ship.direction_)) return false;
    for (const RowCol& part : GetShipSquaresCoords(ship)) {
      if (!part.IsOnBoard()) return false;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const RowCol near(part.row_ + dr, part.col_ + dc);
          if (!near.IsOnBoard()) continue;
          const int other = owner[static_cast<size_t>(near.row_)][static_cast<size_t>(near.col_)];
          if (other != -1 && other != static_cast<int>(i)) return false;
        }
      owner[static_cast<size_t>(part.row_)][static_cast<size_t>(part.col_)] = static_cast<int>(i);
    }
  }
  return true;
}

}  // namespace Marivo
