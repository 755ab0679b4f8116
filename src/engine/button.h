#pragma once
// The button part of a node: a click target that can be switched off.

#include <functional>

namespace engine {

struct Button {
  bool interactable = true;
  std::function<void()> onClick;
  float pressedDarken = 0.15f;  // how much the node's picture darkens while held down (0..1)
  float hoverLighten = 0.18f;   // how much it lights up while a mouse pointer rests on it (0..1)
  // Set by the input while the pointer hovers the node (a mouse; a touch never hovers).
  bool hovered = false;
};

}  // namespace engine
