#pragma once
// A large SVG picture rasterised in horizontal bands on several threads. A full-screen
// background takes 50 ms and more on one core, most of a first start (later starts read
// it back from the picture cache). Each band is the same picture with its root element's
// viewBox cut to the band's rows, so the bands tile the whole; their pixels differ from a
// rasterisation in one piece only by a step or two of a few anti-aliased edges. Headless
// runs never use it: their screenshots stay those of the one-piece rasteriser.

#include <SDL.h>

#include <string_view>

namespace sdl {

// The picture of `source` fitted in w x h, as ARGB8888, made in `bands` bands; null when
// it cannot be cut (a root element without a plain width, height and viewBox, a box of
// another shape than the picture's, a band that did not rasterise): the caller then
// rasterises it in one piece.
SDL_Surface* RasteriseInBands(std::string_view source, int w, int h, int bands);

}  // namespace sdl
