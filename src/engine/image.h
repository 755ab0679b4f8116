#pragma once
// The picture part of a node: a sprite (or a plain rectangle when it has none) tinted by
// a colour, optionally only partly filled, optionally greyed out.

#include <string>

#include "engine/geometry.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };

struct Image {
  std::string sprite;  // a sprite name from the assets; empty draws a filled rectangle
  Color color;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;     // 0..1 of the picture shown
  bool fillFromEnd = false;    // horizontal: from the right; vertical: from the bottom
  bool fillClockwise = true;   // radial: from 12 o'clock, clockwise when true
  float greyOut = 0.0f;        // 0 keeps the colours, 1 is fully grey
  bool preserveAspect = false; // fit the sprite inside the rectangle without stretching
  bool raycastTarget = true;   // takes part in hit testing
  // 0: the whole rectangle takes pointer hits. Above 0: only where the sprite's alpha is at
  // least this value.
  float alphaHitThreshold = 0.0f;
};

}  // namespace engine
