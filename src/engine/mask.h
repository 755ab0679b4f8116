#pragma once
// Masking parts. A Mask clips the node's children to its rectangle. A Hole paints the
// node's rectangle in a colour except for a hole where another node lies (the aiming
// curtain that leaves the target board visible).

#include "engine/geometry.h"

namespace engine {

class Node;

struct Mask {
  bool showMaskGraphic = false;
};

struct Hole {
  Color color{0, 0, 0, 0.6f};
  Node* hole = nullptr;  // not owned; the hole follows this node's rectangle
  bool blocksPointer = true;  // pointer hits outside the hole stop here
};

}  // namespace engine
