#pragma once
// Drawing straight into a window surface's pixels, for the two operations SDL's software
// renderer is slowest at: a picture scaled as it is blended (a cached board in motion:
// SDL stretches it into a fresh buffer first, then blends that) and a see-through
// rectangle of colour (SDL blends those a channel at a time).

#include <SDL.h>

#include <cstdint>

namespace sdl {

// 32-bit pixels with alpha, red, green and blue at the places ARGB8888 keeps them (the
// alpha byte of an XRGB target is ignored and left as it was).
struct PixelTarget {
  Uint32* pixels = nullptr;
  int pitch = 0;  // pixels from one row to the next
  int w = 0, h = 0;
  // The surface's pixels, when its format is one of those; an empty target otherwise.
  static PixelTarget Of(SDL_Surface* surface);
  explicit operator bool() const { return pixels != nullptr; }
};

// Blends `src` (srcW x srcH, premultiplied ARGB) over `dst` (pixels, fractional),
// sampled bilinearly, faded by `alpha` (255: as it is), only inside `clip`.
void BlendScaled(const Uint32* src, int srcW, int srcH, const PixelTarget& target, const SDL_FRect& dst,
                 const SDL_Rect& clip, Uint8 alpha);

// Blends `color` (straight alpha) over the pixels of `rect` inside `clip`.
void BlendFill(const PixelTarget& target, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color color);

}  // namespace sdl
