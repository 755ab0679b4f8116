#include "backend/sdl/compose.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sdl {

namespace {

// Two channels at a time: red and blue, or alpha and green, each in 16 bits of its own.
constexpr Uint32 kLanes = 0x00ff00ff;

// p's channels times k / 256, k in [0, 256].
inline Uint32 Scale(Uint32 p, Uint32 k) {
  const Uint32 rb = ((p & kLanes) * k >> 8) & kLanes;
  const Uint32 ag = (((p >> 8) & kLanes) * k >> 8) & kLanes;
  return rb | ag << 8;
}

// From p towards q by w / 256, w in [0, 256].
inline Uint32 Lerp(Uint32 p, Uint32 q, Uint32 w) {
  const Uint32 rb = (((p & kLanes) * (256 - w) + (q & kLanes) * w) >> 8) & kLanes;
  const Uint32 ag = ((((p >> 8) & kLanes) * (256 - w) + ((q >> 8) & kLanes) * w) >> 8) & kLanes;
  return rb | ag << 8;
}

// Premultiplied `s` over `d`; a channel that rounds past 255 stays at 255.
inline Uint32 Over(Uint32 s, Uint32 d) {
  const Uint32 a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  const Uint32 under = Scale(d, 256 - a - (a >> 7));
  Uint32 rb = (s & kLanes) + (under & kLanes);
  Uint32 ag = ((s >> 8) & kLanes) + ((under >> 8) & kLanes);
  const Uint32 rbOver = rb & 0x01000100, agOver = ag & 0x01000100;
  rb = (rb | (rbOver - (rbOver >> 8))) & kLanes;
  ag = (ag | (agOver - (agOver >> 8))) & kLanes;
  return rb | ag << 8;
}

bool Clipped(const PixelTarget& target, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Rect& out) {
  const SDL_Rect all{0, 0, target.w, target.h};
  SDL_Rect inside;
  return SDL_IntersectRect(&rect, &clip, &inside) && SDL_IntersectRect(&inside, &all, &out);
}

// Where each target pixel along one axis samples the source: the two texels either side
// of its centre and the weight of the second (0..255).
struct Tap {
  int first, second;
  Uint32 weight;
};

void Taps(int from, int to, float origin, float length, int texels, std::vector<Tap>& taps) {
  taps.resize(static_cast<size_t>(to - from));
  const double step = texels / static_cast<double>(length);
  for (int i = from; i < to; ++i) {
    const double at = (i + 0.5 - origin) * step - 0.5;
    const double whole = std::floor(at);
    const int t = static_cast<int>(whole);
    taps[static_cast<size_t>(i - from)] = {std::clamp(t, 0, texels - 1), std::clamp(t + 1, 0, texels - 1),
                                           static_cast<Uint32>((at - whole) * 256) & 0xff};
  }
}

}  // namespace

PixelTarget PixelTarget::Of(SDL_Surface* surface) {
  PixelTarget t;
  if (!surface || !surface->pixels || surface->format->BytesPerPixel != 4) return t;
  const SDL_PixelFormat* f = surface->format;
  if (f->Rmask != 0x00ff0000 || f->Gmask != 0x0000ff00 || f->Bmask != 0x000000ff) return t;
  if (SDL_MUSTLOCK(surface)) return t;
  t.pixels = static_cast<Uint32*>(surface->pixels);
  t.pitch = surface->pitch / 4;
  t.w = surface->w;
  t.h = surface->h;
  return t;
}

void BlendScaled(const Uint32* src, int srcW, int srcH, const PixelTarget& target, const SDL_FRect& dst,
                 const SDL_Rect& clip, Uint8 alpha) {
  if (!target || !src || srcW <= 0 || srcH <= 0 || dst.w <= 0 || dst.h <= 0 || alpha == 0) return;
  const int x0 = static_cast<int>(std::floor(dst.x)), y0 = static_cast<int>(std::floor(dst.y));
  const SDL_Rect covered{x0, y0, static_cast<int>(std::ceil(dst.x + dst.w)) - x0,
                         static_cast<int>(std::ceil(dst.y + dst.h)) - y0};
  SDL_Rect r;
  if (!Clipped(target, covered, clip, r)) return;
  thread_local std::vector<Tap> columns, rows;
  Taps(r.x, r.x + r.w, dst.x, dst.w, srcW, columns);
  Taps(r.y, r.y + r.h, dst.y, dst.h, srcH, rows);
  const Uint32 fade = alpha + (alpha >> 7);  // 255 -> 256
  // A pixel whose centre falls outside the picture gets nothing of it (the picture's
  // edge is not smeared over the rest of the rectangle).
  for (int y = 0; y < r.h; ++y) {
    const float cy = static_cast<float>(r.y + y) + 0.5f;
    if (cy < dst.y || cy > dst.y + dst.h) continue;
    const Tap& ty = rows[static_cast<size_t>(y)];
    const Uint32* top = src + static_cast<size_t>(ty.first) * srcW;
    const Uint32* bottom = src + static_cast<size_t>(ty.second) * srcW;
    Uint32* out = target.pixels + static_cast<size_t>(r.y + y) * target.pitch + r.x;
    for (int x = 0; x < r.w; ++x) {
      const float cx = static_cast<float>(r.x + x) + 0.5f;
      if (cx < dst.x || cx > dst.x + dst.w) continue;
      const Tap& tx = columns[static_cast<size_t>(x)];
      const Uint32 a = top[tx.first], b = top[tx.second], c = bottom[tx.first], d = bottom[tx.second];
      if ((a | b | c | d) == 0) continue;  // clear all round
      Uint32 s = Lerp(Lerp(a, b, tx.weight), Lerp(c, d, tx.weight), ty.weight);
      if (fade < 256) s = Scale(s, fade);
      out[x] = Over(s, out[x]);
    }
  }
}

void BlendFill(const PixelTarget& target, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color color) {
  if (!target || color.a == 0) return;
  SDL_Rect r;
  if (!Clipped(target, rect, clip, r)) return;
  const Uint32 a = color.a;
  const Uint32 straight = 0xff000000u | static_cast<Uint32>(color.r) << 16 | static_cast<Uint32>(color.g) << 8 | color.b;
  const Uint32 w = a + (a >> 7);
  for (int y = 0; y < r.h; ++y) {
    Uint32* out = target.pixels + static_cast<size_t>(r.y + y) * target.pitch + r.x;
    if (a == 255) {
      std::fill(out, out + r.w, straight);
      continue;
    }
    for (int x = 0; x < r.w; ++x) out[x] = Lerp(out[x], straight, w);
  }
}

}  // namespace sdl
