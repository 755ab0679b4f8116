#pragma once
// A 10 x 10 board of cells indexed [row, col], row 0 at the top.
//
// The board remembers which cells were handed out for writing since its view last
// looked (TakeTouched), so the view redraws those and leaves the others alone. Every
// write goes through the non-const accessors, which is what makes that record complete:
// keep no Square reference past the call that obtained it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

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

  Square& At(int row, int col) {
    const size_t index = Index(row, col);
    Touch(index);
    return cells_[index];
  }
  const Square& At(int row, int col) const { return cells_[Index(row, col)]; }
  Square& At(RowCol rc) { return At(rc.row_, rc.col_); }
  const Square& At(RowCol rc) const { return At(rc.row_, rc.col_); }

  // Row-major order, the order in which the cells were built. Going through the cells
  // for writing touches them all.
  auto begin() {
    allTouched_ = true;
    return cells_.begin();
  }
  auto end() {
    allTouched_ = true;
    return cells_.end();
  }
  auto begin() const { return cells_.begin(); }
  auto end() const { return cells_.end(); }

  int NonRevealedCount() const {
    int count = 0;
    for (const Square& s : cells_) count += s.isRevealed ? 0 : 1;
    return count;
  }

  // For the board's view: calls `visit(Square&)` once for each cell touched since the
  // last call (every cell of a new board) or listed in `alsoVisit` (cell indices
  // row * 10 + col), in row-major order, then forgets what was touched. The view's own
  // writes inside `visit` are not recorded.
  template <typename Visit>
  void TakeTouched(std::span<const uint8_t> alsoVisit, Visit&& visit) {
    if (allTouched_) {
      for (Square& s : cells_) visit(s);
    } else {
      for (uint8_t index : alsoVisit) Touch(index);
      std::sort(touchedList_.begin(), touchedList_.begin() + touchedCount_);
      for (size_t i = 0; i < touchedCount_; ++i) visit(cells_[touchedList_[i]]);
    }
    for (size_t i = 0; i < touchedCount_; ++i) touched_[touchedList_[i]] = 0;
    touchedCount_ = 0;
    allTouched_ = false;
  }

 private:
  static size_t Index(int row, int col) {
    // An off-board square is a broken rule of the caller, never a cell to touch.
    if (row < 0 || row >= GRID_SIZE || col < 0 || col >= GRID_SIZE) OffBoard(row, col);
    return static_cast<size_t>(row * GRID_SIZE + col);
  }
  [[noreturn]] static void OffBoard(int row, int col);
  void Touch(size_t index) {
    if (touched_[index]) return;
    touched_[index] = 1;
    touchedList_[touchedCount_++] = static_cast<uint8_t>(index);
  }

  std::array<Square, GRID_SIZE * GRID_SIZE> cells_;
  std::array<uint8_t, GRID_SIZE * GRID_SIZE> touched_{};      // by cell index
  std::array<uint8_t, GRID_SIZE * GRID_SIZE> touchedList_{};  // the touched indices
  size_t touchedCount_ = 0;
  bool allTouched_ = true;  // a new board is drawn whole
};

}  // namespace Marivo
