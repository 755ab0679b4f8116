#pragma once
// Drawing straight into a window surface's pixels, for what SDL's software renderer is
// slowest at: a picture scaled as it is blended (a cached board in motion: SDL stretches
// it into a fresh buffer first, then blends that), a picture tinted or faded as it is
// copied and a see-through rectangle of colour (SDL blends those a channel at a time),
// and plain blended copies (a pixel at a time).

#include <SDL.h>

#include <cstdint>

namespace sdl {

// 32-bit pixels with alpha, red, green and blue at the places ARGB8888 keeps them (the
// alpha byte of an XRGB target is ignored and left as it was).
struct PixelTarget {
  Uint32* pixels = nullptr;
  int pitch = 0;  // pixels from one row to the next
  int w = 0, h = 0;
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;  // the surface's
  // The surface's pixels, when its format is one of those; an empty target otherwise.
  static PixelTarget Of(SDL_Surface* surface);
  explicit operator bool() const { return pixels != nullptr; }
};

// Pixels to blend from: w x h of them, `pitch` pixels from row to row.
struct Texels {
  const Uint32* pixels = nullptr;
  int pitch = 0, w = 0, h = 0;
  enum Kind { Premultiplied, Straight, Opaque } kind = Premultiplied;  // Opaque: alpha not read
};

// Blends `from` over `dst` (pixels, fractional), sampled bilinearly, its colour and alpha
// multiplied by `mod`, only inside `clip`.
void BlendScaled(const Texels& from, const PixelTarget& target, const SDL_FRect& dst, const SDL_Rect& clip,
                 SDL_Color mod);
// The same for srcW x srcH premultiplied pixels, faded by `alpha` (255: as it is).
void BlendScaled(const Uint32* src, int srcW, int srcH, const PixelTarget& target, const SDL_FRect& dst,
                 const SDL_Rect& clip, Uint8 alpha);

// Blends the w x h pixels at `src` (`pitch` pixels from row to row; straight alpha, or
// `opaque`: their alpha is not read), their colour and alpha multiplied by `mod`, over
// the target with their top left at (x, y), only inside `clip`.
void BlendCopy(const Uint32* src, int pitch, int w, int h, bool opaque, const PixelTarget& target, int x, int y,
               const SDL_Rect& clip, SDL_Color mod);

// Blends `color` (straight alpha) over the pixels of `rect` inside `clip`.
void BlendFill(const PixelTarget& target, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color color);

}  // namespace sdl
