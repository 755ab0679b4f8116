#include "game/placement/placement_board.h"

#include <algorithm>
#include <cmath>

#include "game/board/grid.h"
#include "game/board/random_fleet.h"
#include "game/board/ship_geometry.h"

namespace Marivo {

namespace {

bool Lists(const std::vector<int>& list, int i) { return std::find(list.begin(), list.end(), i) != list.end(); }

void Remove(std::vector<int>& list, int i) { list.erase(std::remove(list.begin(), list.end(), i), list.end()); }

bool Between(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

}  // namespace

PlacementBoard::PlacementBoard() { SetSquaresInGrid(); }

void PlacementBoard::SetSquaresInGrid() {
  for (int row = 0; row < GRID_SIZE; ++row)
    for (int col = 0; col < GRID_SIZE; ++col) {
      PlacementSquare& square = squares[Index(row, col)];
      square = PlacementSquare{};
      square.row_ = row;
      square.col_ = col;
      squareRects[Index(row, col)] = {30.0f + 60.0f * static_cast<float>(col), 30.0f + 60.0f * static_cast<float>(row)};
    }
  red_.fill(false);
  draggingShipIndex = -1;
  tapStarted = false;
}

void PlacementBoard::SetSquarePosition(int row, int col, engine::Vec2 world) { squareRects[Index(row, col)] = world; }

bool PlacementBoard::PlaceFleetInStrategyGrid() {
  red_.fill(false);
  for (PlacementSquare& square : squares) {
    square.shipsInSquare_.clear();
    square.shipsCloseToSquare_.clear();
    square.colorShown = false;
  }
  std::vector<int> conflicting;
  auto record = [&conflicting](int i) {
    if (!Lists(conflicting, i)) conflicting.push_back(i);
  };
  for (size_t s = 0; s < strategyShipInfo.size() && s < red_.size(); ++s) {
    const int i = static_cast<int>(s);
    const bool dragged = i == draggingShipIndex;
    const std::vector<RowCol> cells = GetShipSquaresCoords(strategyShipInfo[s]);
    for (const RowCol& cell : cells) {
      if (!cell.IsOnBoard()) {
        // Only a corrupted record could lie off the board; it shows as a conflict.
        record(i);
        continue;
      }
      PlacementSquare& square = squares[Index(cell.row_, cell.col_)];
      Remove(square.shipsCloseToSquare_, i);
      if (!square.shipsInSquare_.empty() || !square.shipsCloseToSquare_.empty()) {
        for (int other : square.shipsInSquare_) record(other);
        for (int other : square.shipsCloseToSquare_) record(other);
        record(i);
      }
      square.shipsInSquare_.push_back(i);
      if (dragged) square.colorShown = true;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const RowCol near(cell.row_ + dr, cell.col_ + dc);
          if (!near.IsOnBoard() || std::find(cells.begin(), cells.end(), near) != cells.end()) continue;
          PlacementSquare& around = squares[Index(near.row_, near.col_)];
          if (Lists(around.shipsInSquare_, i) || Lists(around.shipsCloseToSquare_, i)) continue;
          around.shipsCloseToSquare_.push_back(i);
          if (dragged) around.colorShown = true;
        }
    }
  }
  for (int i : conflicting) red_[static_cast<size_t>(i)] = true;
  return conflicting.empty();
}

bool PlacementBoard::BeginDrag(int row, int col, engine::Vec2 pointer) {
  const PlacementSquare& square = squares[Index(row, col)];
  if (square.shipsInSquare_.empty()) {
    draggingShipIndex = -1;
    return false;
  }
  draggingShipIndex = square.shipsInSquare_.back();
  tapStarted = false;
  const Ship& ship = strategyShipInfo[static_cast<size_t>(draggingShipIndex)];
  pointer_ = pointer;
  draggingOffset = SquarePosition(ship.originSquare_) - pointer;
  const int s = ship.size_;
  switch (ship.direction_) {
    case ShipDirection::UPWARDS: minRC = {9, 0}, maxRC = {s - 1, 9}; break;
    case ShipDirection::LEFT: minRC = {9, s - 1}, maxRC = {0, 9}; break;
    case ShipDirection::DOWNWARDS: minRC = {10 - s, 0}, maxRC = {0, 9}; break;
    case ShipDirection::RIGHT: minRC = {9, 0}, maxRC = {0, 10 - s}; break;
  }
  MoveDraggingShip();
  return true;
}

std::optional<engine::Vec2> PlacementBoard::GetDraggingPiecePos() const {
  if (draggingShipIndex < 0) return std::nullopt;
  const engine::Vec2 clamped = ClampVector2(pointer_ + draggingOffset, SquarePosition(minRC), SquarePosition(maxRC));
  return SquarePosition(SnapDraggingPiece(clamped));
}

engine::Vec2 PlacementBoard::ClampVector2(engine::Vec2 vec, engine::Vec2 minLimit, engine::Vec2 maxLimit) {
  return {std::clamp(vec.x, std::min(minLimit.x, maxLimit.x), std::max(minLimit.x, maxLimit.x)),
          std::clamp(vec.y, std::min(minLimit.y, maxLimit.y), std::max(minLimit.y, maxLimit.y))};
}

RowCol PlacementBoard::SnapDraggingPiece(engine::Vec2 piecePos) const {
  // The nearer of the two neighbouring cells the point lies between; on equal distance
  // the left column and the upper row. After the clamp both searches succeed; should
  // the positions be degenerate, the nearest limit cell stands in.
  RowCol result(minRC.row_, minRC.col_);
  for (int j = minRC.col_; j < maxRC.col_; ++j) {
    const float a = SquarePosition({maxRC.row_, j}).x, b = SquarePosition({maxRC.row_, j + 1}).x;
    if (!Between(piecePos.x, a, b)) continue;
    result.col_ = std::fabs(piecePos.x - a) <= std::fabs(piecePos.x - b) ? j : j + 1;
    break;
  }
  for (int i = maxRC.row_; i < minRC.row_; ++i) {
    const float a = SquarePosition({i, result.col_}).y, b = SquarePosition({i + 1, result.col_}).y;
    if (!Between(piecePos.y, a, b)) continue;
    result.row_ = std::fabs(piecePos.y - a) <= std::fabs(piecePos.y - b) ? i : i + 1;
    break;
  }
  return result;
}

void PlacementBoard::MoveDraggingShip() {
  const std::optional<engine::Vec2> piece = GetDraggingPiecePos();
  if (!piece) return;
  strategyShipInfo[static_cast<size_t>(draggingShipIndex)].originSquare_ = SnapDraggingPiece(*piece);
  PlaceFleetInStrategyGrid();
}

std::optional<bool> PlacementBoard::EndDrag() {
  if (draggingShipIndex < 0) return std::nullopt;
  MoveDraggingShip();
  const bool legal = PlaceFleetInStrategyGrid();
  draggingShipIndex = -1;
  Unhighlight();
  return legal;
}

void PlacementBoard::Unhighlight() {
  for (PlacementSquare& square : squares) square.colorShown = false;
}

void PlacementBoard::StartTap(double now) {
  tapStarted = true;
  tapStartedTime = now;
  pressedCell_.reset();
}

void PlacementBoard::StartTap(double now, int row, int col) {
  StartTap(now);
  if (RowCol(row, col).IsOnBoard()) pressedCell_ = RowCol(row, col);
}

std::optional<PlacementBoard::PendingTurn> PlacementBoard::TurnOnRelease() const {
  if (!tapStarted || !pressedCell_ || draggingShipIndex >= 0) return std::nullopt;
  const PlacementSquare& square = squares[Index(pressedCell_->row_, pressedCell_->col_)];
  if (square.shipsInSquare_.empty()) return std::nullopt;
  PendingTurn turn;
  turn.shipIndex = square.shipsInSquare_.back();
  turn.turned = TurnedShip(turn.shipIndex);
  std::vector<Ship> after = strategyShipInfo;
  after[static_cast<size_t>(turn.shipIndex)] = turn.turned;
  turn.fault = FaultOf(after);
  return turn;
}

PlacementFault PlacementBoard::FaultOf(const std::vector<Ship>& fleet) {
  PlacementFault worst = PlacementFault::None;
  std::vector<std::vector<RowCol>> cells;
  cells.reserve(fleet.size());
  for (const Ship& ship : fleet) cells.push_back(GetShipSquaresCoords(ship));
  for (size_t i = 0; i < cells.size(); ++i)
    for (size_t j = i + 1; j < cells.size(); ++j)
      for (const RowCol& a : cells[i])
        for (const RowCol& b : cells[j]) {
          if (a == b) return PlacementFault::Overlap;
          if (std::abs(a.row_ - b.row_) <= 1 && std::abs(a.col_ - b.col_) <= 1) worst = PlacementFault::Touch;
        }
  return worst;
}

void PlacementBoard::Update(double now) {
  MoveDraggingShip();
  if (tapStarted && now - tapStartedTime >= tapDurationLimit) tapStarted = false;
}

std::optional<bool> PlacementBoard::PointerUp(int row, int col) {
  if (!tapStarted) return std::nullopt;
  tapStarted = false;
  const PlacementSquare& square = squares[Index(row, col)];
  if (!square.shipsInSquare_.empty()) RotateShip(square.shipsInSquare_.back());
  return PlaceFleetInStrategyGrid();
}

ShipDirection PlacementBoard::GetNextDirection(ShipDirection direction, int size, RowCol& shipPosition) {
  struct Turn {
    ShipDirection next;
    int dRow, dCol;
  };
  // By the old direction: the next one, and how a long ship's origin moves.
  auto turn = [](ShipDirection d) -> Turn {
    switch (d) {
      case ShipDirection::UPWARDS: return {ShipDirection::LEFT, -1, +1};
      case ShipDirection::LEFT: return {ShipDirection::DOWNWARDS, -1, -1};
      case ShipDirection::DOWNWARDS: return {ShipDirection::RIGHT, +1, -1};
      case ShipDirection::RIGHT: return {ShipDirection::UPWARDS, +1, +1};
    }
    return {ShipDirection::UPWARDS, 0, 0};
  };
  const Turn t = turn(direction);
  if (size >= 3) {
    shipPosition.row_ += t.dRow;
    shipPosition.col_ += t.dCol;
  }
  return t.next;
}

void PlacementBoard::RotateShip(int shipindex) {
  strategyShipInfo[static_cast<size_t>(shipindex)] = TurnedShip(shipindex);
}

Ship PlacementBoard::TurnedShip(int shipindex) const {
  Ship ship = strategyShipInfo[static_cast<size_t>(shipindex)];
  RowCol p = ship.originSquare_;
  const ShipDirection next = GetNextDirection(ship.direction_, ship.size_, p);
  if (ship.size_ != 1) {
    int k = 0;
    for (const RowCol& cell : GetShipSquaresCoords(p.row_, p.col_, next, ship.size_)) k += cell.IsOnBoard() ? 0 : 1;
    if (k > 0) {
      const bool vertical = next == ShipDirection::UPWARDS || next == ShipDirection::DOWNWARDS;
      int& v = vertical ? p.row_ : p.col_;
      v = v <= 4 ? v + k : v - k;
    }
  }
  ship.direction_ = next;
  ship.originSquare_ = p;
  return ship;
}

std::vector<Ship> PlacementBoard::GetShipsInfoCopy(const std::vector<Ship>& origin) {
  std::vector<Ship> copy;
  copy.reserve(origin.size());
  for (const Ship& ship : origin) copy.push_back(ship.GetCopy());
  return copy;
}

bool RandomFleetAvoiding(std::array<bool, PlacementBoard::kCells> blocked, engine::Random& random,
                         std::vector<Ship>& ships) {
  Grid grid;
  for (Marivo::Square& square : grid) square.isEmpty_ = !blocked[static_cast<size_t>(square.row_ * GRID_SIZE + square.col_)];
  return TryPlaceRandomFleet(grid, ships, random);
}

std::vector<Ship> PlacementBoard::GetRandomShipsInfo(engine::Random& random) {
  std::array<bool, kCells> blocked{};
  for (size_t i = 0; i < squares.size(); ++i) blocked[i] = !squares[i].shipsInSquare_.empty();
  std::vector<Ship> ships;
  // With a fifth of the board taken a pass fails now and then; a fresh pass keeps the
  // arrangement uniform. Running out of room altogether would take a board far fuller
  // than a fleet can make it, so the whole board is the last resort, never a crash.
  constexpr int kAttempts = 200;
  for (int attempt = 0; attempt < kAttempts; ++attempt)
    if (RandomFleetAvoiding(blocked, random, ships)) break;
  if (ships.size() != SHIP_SIZES.size()) {
    Grid scratch;
    Marivo::GetRandomShipsInfo(scratch, ships, random);
  }
  for (PlacementSquare& square : squares) square.shipsInSquare_.clear();
  return ships;
}

}  // namespace Marivo
