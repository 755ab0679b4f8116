#include "backend/sdl/compose.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdl {

namespace {

// Two channels at a time: red and blue, or alpha and green, each in 16 bits of its own.
constexpr Uint32 kLanes = 0x00ff00ff;

// From p towards q by w / 256, w in [0, 256].
inline Uint32 Lerp(Uint32 p, Uint32 q, Uint32 w) {
  const Uint32 rb = (((p & kLanes) * (256 - w) + (q & kLanes) * w) >> 8) & kLanes;
  const Uint32 ag = ((((p >> 8) & kLanes) * (256 - w) + ((q >> 8) & kLanes) * w) >> 8) & kLanes;
  return rb | ag << 8;
}

// p's channels times k / 255, rounded, k in [0, 255].
inline Uint32 Times255ths(Uint32 p, Uint32 k) {
  Uint32 rb = (p & kLanes) * k + 0x00800080;
  Uint32 ag = ((p >> 8) & kLanes) * k + 0x00800080;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  ag = ((ag + ((ag >> 8) & kLanes)) >> 8) & kLanes;
  return rb | ag << 8;
}

// Each of p's channels times its own of `mod`, / 255, rounded.
inline Uint32 Modulate(Uint32 p, SDL_Color mod) {
  return Times255ths(p >> 24, mod.a) << 24 | Times255ths((p >> 16) & 0xff, mod.r) << 16 |
         Times255ths((p >> 8) & 0xff, mod.g) << 8 | Times255ths(p & 0xff, mod.b);
}

// Premultiplied `s` over `d`; a channel that rounds past 255 stays at 255.
inline Uint32 Over(Uint32 s, Uint32 d) {
  const Uint32 a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  const Uint32 under = Times255ths(d, 255 - a);
  Uint32 rb = (s & kLanes) + (under & kLanes);
  Uint32 ag = ((s >> 8) & kLanes) + ((under >> 8) & kLanes);
  const Uint32 rbOver = rb & 0x01000100, agOver = ag & 0x01000100;
  rb = (rb | (rbOver - (rbOver >> 8))) & kLanes;
  ag = (ag | (agOver - (agOver >> 8))) & kLanes;
  return rb | ag << 8;
}

// Straight `s` over `d`, channel by channel, alpha too: (s * a + d * (255 - a)) / 255,
// rounded, with s's own alpha taken as 255 — what the two-pixel lanes below compute, to
// the level, so that a pixel left over after them (where a clip ends) blends alike.
inline Uint32 OverStraight(Uint32 s, Uint32 d) {
  const Uint32 a = s >> 24, full = s | 0xff000000u;
  Uint32 rb = (full & kLanes) * a + (d & kLanes) * (255 - a) + 0x00800080;
  Uint32 ag = ((full >> 8) & kLanes) * a + ((d >> 8) & kLanes) * (255 - a) + 0x00800080;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  ag = ((ag + ((ag >> 8) & kLanes)) >> 8) & kLanes;
  return rb | ag << 8;
}

#if defined(__SSE2__)
// Constants for a pixel's channels in 16-bit lanes, two pixels to a register (blue,
// green, red, alpha each time).
struct Lanes {
  explicit Lanes(SDL_Color mod) : times(_mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b)) {}
  // v / 255, rounded, for v up to 255 * 255.
  __m128i By255(__m128i v) const {
    v = _mm_add_epi16(v, half);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
  }
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), full = _mm_set1_epi16(255);
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i times;  // the tint
};
#endif

bool Clipped(const PixelTarget& target, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Rect& out) {
  const SDL_Rect all{0, 0, target.w, target.h};
  SDL_Rect inside;
  return SDL_IntersectRect(&rect, &clip, &inside) && SDL_IntersectRect(&inside, &all, &out);
}

// Where each target pixel along one axis samples the source: the texel before its centre
// and the weight of the one after it (0..256). Both always lie inside the picture, which
// is at least two texels long.
struct Tap {
  int first;
  Uint32 weight;
};

// Taps of the pixels [from, to) for a picture of `texels` laid over [origin, origin + length).
void Taps(int from, int to, float origin, float length, int texels, std::vector<Tap>& taps) {
  taps.resize(static_cast<size_t>(std::max(0, to - from)));
  const double step = texels / static_cast<double>(length);
  for (int i = from; i < to; ++i) {
    const double at = std::clamp((i + 0.5 - origin) * step - 0.5, 0.0, texels - 1.0);
    const int first = std::min(static_cast<int>(at), texels - 2);
    taps[static_cast<size_t>(i - from)] = {first, static_cast<Uint32>(std::lround((at - first) * 256))};
  }
}

// The pixels [first, last) whose centres lie on [origin, origin + length], inside [from, to).
void Centred(float origin, float length, int from, int to, int& first, int& last) {
  first = std::max(from, static_cast<int>(std::ceil(origin - 0.5f)));
  last = std::min(to, static_cast<int>(std::floor(origin + length - 0.5f)) + 1);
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
  t.format = f->format;
  return t;
}

void BlendScaled(const Uint32* src, int srcW, int srcH, const PixelTarget& target, const SDL_FRect& dst,
                 const SDL_Rect& clip, Uint8 alpha) {
  BlendScaled({src, srcW, srcW, srcH, Texels::Premultiplied}, target, dst, clip, {255, 255, 255, alpha});
}

void BlendScaled(const Texels& from, const PixelTarget& target, const SDL_FRect& dst, const SDL_Rect& clip,
                 SDL_Color mod) {
  const int srcW = from.w, srcH = from.h;
  if (!target || !from.pixels || srcW <= 0 || srcH <= 0 || dst.w <= 0 || dst.h <= 0 || mod.a == 0) return;
  if (srcW < 2 || srcH < 2) {
    // Too small to sample between texels: its one row or column, doubled.
    const int w = std::max(srcW, 2), h = std::max(srcH, 2);
    std::vector<Uint32> doubled(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        doubled[static_cast<size_t>(y * w + x)] =
            from.pixels[static_cast<size_t>(std::min(y, srcH - 1)) * static_cast<size_t>(from.pitch) +
                        static_cast<size_t>(std::min(x, srcW - 1))];
    BlendScaled({doubled.data(), w, w, h, from.kind}, target, dst, clip, mod);
    return;
  }
  SDL_Rect r;
  const SDL_Rect all{0, 0, target.w, target.h};
  if (!SDL_IntersectRect(&clip, &all, &r)) return;
  // A pixel whose centre falls outside the picture gets nothing of it (the picture's
  // edge is not smeared over the rest of the rectangle).
  int xa, xb, ya, yb;
  Centred(dst.x, dst.w, r.x, r.x + r.w, xa, xb);
  Centred(dst.y, dst.h, r.y, r.y + r.h, ya, yb);
  if (xa >= xb || ya >= yb) return;
  thread_local std::vector<Tap> columns, rows;
  Taps(xa, xb, dst.x, dst.w, srcW, columns);
  Taps(ya, yb, dst.y, dst.h, srcH, rows);
  const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
  const bool straight = from.kind != Texels::Premultiplied, opaque = from.kind == Texels::Opaque;
  if (!straight) {
    // A premultiplied colour fades with its alpha.
    auto faded = [&](Uint8 c) { return static_cast<Uint8>(Times255ths(c, mod.a)); };
    mod = {faded(mod.r), faded(mod.g), faded(mod.b), mod.a};
  }
  // A straight picture is tinted texel by texel, before it is weighed: so it gives, to the
  // level, the pixels of the same picture made in that colour (as the renderer keeps one
  // whose colour holds) scaled the same way. A premultiplied one (a layer's picture, never
  // made in a colour) is faded once it is weighed.
  const bool tintTexels = tinted && straight;
#if defined(__SSE2__)
  // Each pixel's four channels in 16-bit lanes: its two texel pairs weighed down between
  // the rows, then across; tinted; premultiplied if it was not; over the target, whose
  // share is divided by 255 exactly.
  struct alignas(16) Across {
    short lanes[8];  // the left texel's weight in four, the right's in four
  };
  thread_local std::vector<Across> across;
  across.resize(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    const short right = static_cast<short>(columns[i].weight), left = static_cast<short>(256 - columns[i].weight);
    across[i] = {{left, left, left, left, right, right, right, right}};
  }
  const Lanes lanes(mod);
  for (int y = ya; y < yb; ++y) {
    const Tap& ty = rows[static_cast<size_t>(y - ya)];
    const Uint32* top = from.pixels + static_cast<size_t>(ty.first) * static_cast<size_t>(from.pitch);
    const Uint32* bottom = top + from.pitch;
    const __m128i upperWeight = _mm_set1_epi16(static_cast<short>(256 - ty.weight));
    const __m128i lowerWeight = _mm_set1_epi16(static_cast<short>(ty.weight));
    Uint32* out = target.pixels + static_cast<size_t>(y) * target.pitch;
    for (int x = xa; x < xb; ++x) {
      const size_t i = static_cast<size_t>(x - xa);
      const int at = columns[i].first;
      __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + at)), lanes.zero);
      __m128i lower = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + at)), lanes.zero);
      if (tintTexels) {
        if (opaque) {
          upper = _mm_or_si128(_mm_and_si128(upper, lanes.colourLanes), lanes.alphaLanes);
          lower = _mm_or_si128(_mm_and_si128(lower, lanes.colourLanes), lanes.alphaLanes);
        }
        upper = lanes.By255(_mm_mullo_epi16(upper, lanes.times));
        lower = lanes.By255(_mm_mullo_epi16(lower, lanes.times));
      }
      const __m128i down =
          _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, upperWeight), _mm_mullo_epi16(lower, lowerWeight)), 8);
      const __m128i weighted = _mm_mullo_epi16(down, _mm_load_si128(reinterpret_cast<const __m128i*>(across[i].lanes)));
      __m128i s = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
      if (opaque && !tintTexels) s = _mm_or_si128(_mm_and_si128(s, lanes.colourLanes), lanes.alphaLanes);
      if (tinted && !tintTexels) s = lanes.By255(_mm_mullo_epi16(s, lanes.times));
      __m128i a = _mm_shufflelo_epi16(s, 0xff);
      if (straight)
        s = _mm_or_si128(_mm_and_si128(lanes.By255(_mm_mullo_epi16(s, a)), lanes.colourLanes),
                         _mm_andnot_si128(lanes.colourLanes, s));
      const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(out[x])), lanes.zero);
      const __m128i shown = lanes.By255(_mm_mullo_epi16(under, _mm_sub_epi16(lanes.full, a)));
      out[x] = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(s, shown), lanes.zero)));
    }
  }
#else
  for (int y = ya; y < yb; ++y) {
    const Tap& ty = rows[static_cast<size_t>(y - ya)];
    const Uint32* top = from.pixels + static_cast<size_t>(ty.first) * static_cast<size_t>(from.pitch);
    const Uint32* bottom = top + from.pitch;
    Uint32* out = target.pixels + static_cast<size_t>(y) * target.pitch;
    for (int x = xa; x < xb; ++x) {
      const Tap& tx = columns[static_cast<size_t>(x - xa)];
      Uint32 a = top[tx.first], b = top[tx.first + 1], c = bottom[tx.first], d = bottom[tx.first + 1];
      if (tintTexels) {
        const Uint32 alpha = opaque ? 0xff000000u : 0;
        a = Modulate(a | alpha, mod);
        b = Modulate(b | alpha, mod);
        c = Modulate(c | alpha, mod);
        d = Modulate(d | alpha, mod);
      }
      Uint32 s = Lerp(Lerp(a, b, tx.weight), Lerp(c, d, tx.weight), ty.weight);
      if (opaque && !tintTexels) s |= 0xff000000u;
      if (tinted && !tintTexels) s = Modulate(s, mod);
      if (straight) s = (s & 0xff000000u) | (Times255ths(s, s >> 24) & 0x00ffffffu);
      out[x] = Over(s, out[x]);
    }
  }
#endif
}

void BlendCopy(const Uint32* src, int pitch, int w, int h, bool opaque, const PixelTarget& target, int x, int y,
               const SDL_Rect& clip, SDL_Color mod) {
  SDL_Rect r;
  if (!target || !src || mod.a == 0 || !Clipped(target, {x, y, w, h}, clip, r)) return;
  const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
  const int width = r.w;
  for (int row = 0; row < r.h; ++row) {
    const Uint32* in = src + static_cast<size_t>(r.y - y + row) * static_cast<size_t>(pitch) + (r.x - x);
    Uint32* out = target.pixels + static_cast<size_t>(r.y + row) * target.pitch + r.x;
    if (opaque && !tinted) {
      std::copy(in, in + width, out);
      continue;
    }
    int i = 0;
#if defined(__SSE2__)
    // Two pixels at a time, their channels in 16-bit lanes (blue, green, red, alpha).
    const Lanes lanes(mod);
    for (; i + 2 <= width; i += 2) {
      __m128i s = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i)), lanes.zero);
      const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + i)), lanes.zero);
      if (opaque) s = _mm_or_si128(_mm_and_si128(s, lanes.colourLanes), lanes.alphaLanes);
      if (tinted) s = lanes.By255(_mm_mullo_epi16(s, lanes.times));
      const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
      // The alpha lane becomes a + d's alpha (1 - a), as SDL blends it.
      s = _mm_or_si128(_mm_and_si128(s, lanes.colourLanes), lanes.alphaLanes);
      const __m128i blended =
          lanes.By255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(lanes.full, a))));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(blended, lanes.zero));
    }
#endif
    for (; i < width; ++i) {
      Uint32 s = in[i];
      if (opaque) s |= 0xff000000u;
      if (tinted) s = Modulate(s, mod);
      out[i] = OverStraight(s, out[i]);
    }
  }
}

void BlendFill(const PixelTarget& target, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color color) {
  if (!target || color.a == 0) return;
  SDL_Rect r;
  if (!Clipped(target, rect, clip, r)) return;
  const Uint32 a = color.a;
  const Uint32 straight =
      0xff000000u | static_cast<Uint32>(color.r) << 16 | static_cast<Uint32>(color.g) << 8 | color.b;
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
