#include "game/board/grid.h"

#include <cstdio>
#include <cstdlib>

namespace Marivo {

void Grid::OffBoard(int row, int col) {
  std::fprintf(stderr, "marivo: board square (%d, %d) is off the board\n", row, col);
  std::abort();
}

}  // namespace Marivo
