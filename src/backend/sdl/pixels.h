#pragma once
// Small conversions the node renderer's files share: engine colours and points to SDL's,
// canvas to pixels.

#include <SDL.h>

#include <algorithm>

#include "backend/sdl/node_renderer.h"
#include "engine/geometry.h"

namespace sdl {

// Around the canvas when the window's shape is not the canvas's.
inline constexpr SDL_Color kLetterbox{4, 12, 28, 255};

inline SDL_Color ToSdl(const engine::Color& c, float alpha) {
  auto channel = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

inline engine::Affine PixelTransform(const Viewport& vp, const engine::Affine& world) {
  return engine::Affine{vp.scale, 0, 0, vp.scale, vp.offsetX, vp.offsetY} * world;
}

inline SDL_FPoint P(engine::Vec2 v) { return {v.x, v.y}; }

// A quad's corners (top left, top right, bottom right, bottom left) make an upright,
// unmirrored rectangle of some size.
inline bool Upright(const SDL_FPoint c[4]) {
  return c[0].y == c[1].y && c[0].x == c[3].x && c[1].x > c[0].x && c[3].y > c[0].y;
}

}  // namespace sdl
