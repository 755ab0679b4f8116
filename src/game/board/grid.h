#pragma once
// A 10 x 10 board of cells indexed [row, col], row 0 at the top.

#include <array>

#include "game/board/records.h"
#include "game/board/square.h"

namespace Marivo {

class Grid {
 public:
  // Every cell empty, unrevealed and unmarked, with its own coordinates.
  Grid() {
    for (int r = 0; r < GRID_SIZE; ++r)
      for (int c = 0; c < GRID_SIZE; ++c) {
        cells_[Index(r, c)].row_ = r;
        cells_[Index(r, c)].col_ = c;
      }
  }

  Square& At(int row, int col) { return cells_[Index(row, col)]; }
  const Square& At(int row, int col) const { return cells_[Index(row, col)]; }
  Square& At(RowCol rc) { return At(rc.row_, rc.col_); }
  const Square& At(RowCol rc) const { return At(rc.row_, rc.col_); }

  // Row-major order, the order in which the cells were built.
  auto begin() { return cells_.begin(); }
  auto end() { return cells_.end(); }
  auto begin() const { return cells_.begin(); }
  auto end() const { return cells_.end(); }

  int NonRevealedCount() const {
    int count = 0;
    for (const Square& s : cells_) count += s.isRevealed ? 0 : 1;
    return count;
  }

 private:
  static size_t Index(int row, int col) {
    // An off-board square is a broken rule of the caller, never a cell to touch.
    if (row < 0 || row >= GRID_SIZE || col < 0 || col >= GRID_SIZE) OffBoard(row, col);
    return static_cast<size_t>(row * GRID_SIZE + col);
  }
  [[noreturn]] static void OffBoard(int row, int col);

  std::array<Square, GRID_SIZE * GRID_SIZE> cells_;
};

}  // namespace Marivo
