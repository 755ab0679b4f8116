#pragma once
// The pre-match placement board: the fleet being arranged, each cell's lists of the ships
// on and around it, dragging a ship square by square, turning it by a tap, and the random
// arrangement that avoids every square of the one it replaces. No screen here: the view
// hands over the cells' world positions and the pointer, and draws from these fields.

#include <array>
#include <optional>
#include <vector>

#include "engine/geometry.h"
#include "engine/random.h"
#include "game/board/records.h"

namespace Marivo {

// What is wrong with an arrangement, the worst first: ships on the same square, else
// ships side by side or corner to corner.
enum class PlacementFault { None, Touch, Overlap };

// One cell of the placement board.
struct PlacementSquare {
  int row_ = 0;
  int col_ = 0;
  std::vector<int> shipsInSquare_;       // fleet indices covering the cell, ascending
  std::vector<int> shipsCloseToSquare_;  // fleet indices touching it but not covering it
  bool colorShown = false;               // the highlight overlay of the dragged ship
};

class PlacementBoard {
 public:
  static constexpr int kCells = GRID_SIZE * GRID_SIZE;

  PlacementBoard();

  // Fresh squares with empty lists; the cell positions fall back to a plain 60 px layout
  // until the view gives the real ones.
  void SetSquaresInGrid();
  // The world position (canvas point) of a cell's centre: the snapping point.
  void SetSquarePosition(int row, int col, engine::Vec2 world);
  engine::Vec2 SquarePosition(RowCol rc) const { return squareRects[Index(rc.row_, rc.col_)]; }

  // The placement pass over `strategyShipInfo`: rebuilds every list and overlay, tints
  // conflicting ships red; true when the arrangement is legal.
  bool PlaceFleetInStrategyGrid();

  // Pointer events of a square. BeginDrag: true when a ship was picked up (the last one
  // listed on the cell). The pointer is in world units.
  bool BeginDrag(int row, int col, engine::Vec2 pointer);
  void SetPointer(engine::Vec2 pointer) { pointer_ = pointer; }
  // Follows the pointer with the dragged ship (snapped and clamped); nothing when none.
  void MoveDraggingShip();
  // Drops the dragged ship where it is: its legality, or none when nothing was dragged.
  std::optional<bool> EndDrag();
  // A press arms a tap; a drag, or holding longer than tapDurationLimit, disarms it.
  void StartTap(double now);
  // The same, for a press on a cell: the turn it would make can be shown before release.
  void StartTap(double now, int row, int col);
  void Update(double now);
  // A tap on the cell turns its last listed ship: the arrangement's legality after the
  // turn, or none when the release was not a tap.
  std::optional<bool> PointerUp(int row, int col);

  // Turns ship i a quarter turn (sizes 3 and 4 about their second cell), kept on the board.
  void RotateShip(int shipindex);
  // Ship i as RotateShip would leave it; the fleet is not changed.
  Ship TurnedShip(int shipindex) const;

  // The worst fault of a fleet, and of the edited one.
  static PlacementFault FaultOf(const std::vector<Ship>& fleet);
  PlacementFault Fault() const { return FaultOf(strategyShipInfo); }
  // The turn a release would make while a tap is armed on a ship's cell: the ship as it
  // would lie and the fault the arrangement would then have.
  struct PendingTurn {
    int shipIndex = -1;
    Ship turned;
    PlacementFault fault = PlacementFault::None;
  };
  std::optional<PendingTurn> TurnOnRelease() const;
  double TapStartedTime() const { return tapStartedTime; }
  // The next direction; moves `shipPosition` so a long ship turns about its second cell.
  static ShipDirection GetNextDirection(ShipDirection direction, int size, RowCol& shipPosition);
  static engine::Vec2 ClampVector2(engine::Vec2 vec, engine::Vec2 minLimit, engine::Vec2 maxLimit);
  // The cell nearest to a clamped point within [minRC, maxRC] of the dragged ship.
  RowCol SnapDraggingPiece(engine::Vec2 piecePos) const;
  std::optional<engine::Vec2> GetDraggingPiecePos() const;

  // A legal random arrangement that uses no square a ship of the current arrangement
  // covers (the lists of the last placement pass). Should the squares left offer no
  // room after many tries, the arrangement is drawn on the whole board instead.
  std::vector<Ship> GetRandomShipsInfo(engine::Random& random);
  static std::vector<Ship> GetShipsInfoCopy(const std::vector<Ship>& origin);

  int DraggingShipIndex() const { return draggingShipIndex; }
  const PlacementSquare& SquareAt(int row, int col) const { return squares[Index(row, col)]; }
  bool IsRed(int shipIndex) const { return red_[static_cast<size_t>(shipIndex)]; }

  std::vector<Ship> strategyShipInfo;
  double tapDurationLimit = 1;

 private:
  static size_t Index(int row, int col) { return static_cast<size_t>(row * GRID_SIZE + col); }
  void Unhighlight();

  std::array<PlacementSquare, kCells> squares{};
  std::array<engine::Vec2, kCells> squareRects{};
  std::array<bool, SHIP_SIZES.size()> red_{};
  int draggingShipIndex = -1;
  engine::Vec2 draggingOffset;
  engine::Vec2 pointer_;
  RowCol minRC, maxRC;
  bool tapStarted = false;
  double tapStartedTime = 0;
  std::optional<RowCol> pressedCell_;
};

// The random generator on a board whose `blocked` cells may not hold a ship: each ship of
// SHIP_SIZES draws a direction and an origin uniformly among the free ones, then blocks
// itself and its ring. False (and `ships` partial) when a ship finds no free origin.
bool RandomFleetAvoiding(std::array<bool, PlacementBoard::kCells> blocked, engine::Random& random,
                         std::vector<Ship>& ships);

}  // namespace Marivo
