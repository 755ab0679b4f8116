// Blending straight into a surface's pixels: a premultiplied picture scaled and faded over
// what is there, and a see-through rectangle of colour, each only inside its clip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "backend/sdl/compose.h"

namespace {

using sdl::BlendCopy;
using sdl::BlendFill;
using sdl::BlendScaled;
using sdl::PixelTarget;

// A 16 x 8 target of one colour.
struct Canvas {
  explicit Canvas(Uint32 colour) : pixels(16 * 8, colour) {}
  PixelTarget Target() {
    PixelTarget t;
    t.pixels = pixels.data();
    t.pitch = 16;
    t.w = 16;
    t.h = 8;
    return t;
  }
  Uint32 At(int x, int y) const { return pixels[static_cast<size_t>(y * 16 + x)]; }
  std::vector<Uint32> pixels;
};

int Channel(Uint32 p, int shift) { return static_cast<int>((p >> shift) & 0xff); }

void ExpectNear(Uint32 got, Uint32 want, int within, const char* what) {
  for (int shift = 0; shift < 32; shift += 8)
    EXPECT_LE(std::abs(Channel(got, shift) - Channel(want, shift)), within)
        << what << ": got " << std::hex << got << ", want " << want;
}

const SDL_Rect kAll{0, 0, 16, 8};

TEST(Compose, APictureAtItsOwnSizeBlendsEachTexelOverTheTarget) {
  // Premultiplied texels: clear, opaque red, half-seen white, a quarter-seen blue.
  const std::vector<Uint32> picture = {0x00000000, 0xffff0000, 0x80808080, 0x40000040};
  Canvas canvas(0xff204060);
  BlendScaled(picture.data(), 4, 1, canvas.Target(), {2, 3, 4, 1}, kAll, 255);
  EXPECT_EQ(canvas.At(2, 3), 0xff204060u) << "a clear texel leaves the target";
  EXPECT_EQ(canvas.At(3, 3), 0xffff0000u) << "an opaque one replaces it";
  ExpectNear(canvas.At(4, 3), 0xff90a0b0, 1, "half white over the target");
  ExpectNear(canvas.At(5, 3), 0xff183088, 1, "a quarter of blue");
  EXPECT_EQ(canvas.At(1, 3), 0xff204060u);
  EXPECT_EQ(canvas.At(6, 3), 0xff204060u);
  EXPECT_EQ(canvas.At(3, 2), 0xff204060u);
}

TEST(Compose, HalfSizeAveragesNeighboursAndAFadeWeakensIt) {
  // Black and white columns, opaque, shrunk to half: each pixel falls between a pair.
  std::vector<Uint32> stripes(8 * 2);
  for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = (i % 2) ? 0xffffffff : 0xff000000;
  Canvas canvas(0xff000000);
  BlendScaled(stripes.data(), 8, 2, canvas.Target(), {0, 0, 4, 1}, kAll, 255);
  for (int x = 0; x < 4; ++x) ExpectNear(canvas.At(x, 0), 0xff808080, 2, "half size");
  // Opaque white, half faded, over black.
  const std::vector<Uint32> white(4, 0xffffffff);
  BlendScaled(white.data(), 2, 2, canvas.Target(), {8, 4, 4, 4}, kAll, 128);
  ExpectNear(canvas.At(9, 5), 0xff808080, 2, "faded by half");
}

TEST(Compose, NothingIsDrawnOutsideTheClipOrTheTarget) {
  const std::vector<Uint32> red(6 * 6, 0xffff0000);
  Canvas canvas(0xff000000);
  // Hanging off the top left, scaled up, clipped to a band.
  const SDL_Rect band{0, 2, 16, 2};
  BlendScaled(red.data(), 6, 6, canvas.Target(), {-5.5f, -3.25f, 14, 10}, band, 255);
  BlendFill(canvas.Target(), {-4, -4, 40, 40}, band, {255, 255, 255, 128});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inBand = y >= 2 && y < 4;
      if (!inBand) {
        EXPECT_EQ(canvas.At(x, y), 0xff000000u) << x << "," << y;
      }
    }
  ExpectNear(canvas.At(3, 2), 0xffff8080, 2, "red, then half white over it");
  ExpectNear(canvas.At(12, 3), 0xff808080, 2, "half white over black, past the picture");
}

TEST(Compose, AFillIsSolidWhenOpaqueAndNothingWhenClear) {
  struct Case {
    SDL_Color colour;
    Uint32 want;
  } cases[] = {
      {{10, 20, 30, 255}, 0xff0a141e},
      {{10, 20, 30, 0}, 0xff646464},
      {{255, 0, 0, 64}, 0xff8a4b4b},
  };
  for (const Case& c : cases) {
    Canvas canvas(0xff646464);
    BlendFill(canvas.Target(), {4, 2, 3, 3}, kAll, c.colour);
    ExpectNear(canvas.At(5, 3), c.want, 1, "inside");
    EXPECT_EQ(canvas.At(7, 3), 0xff646464u) << "just right of it";
    EXPECT_EQ(canvas.At(5, 5), 0xff646464u) << "just below it";
  }
}

// A partial redraw blends a picture inside its damaged rectangle only; each pixel must
// come out as in a full drawing, whichever pixels the rectangle's edges leave alone or
// in pairs (the blend takes two pixels at a time and the odd one after them).
TEST(Compose, ACopyBlendsEachPixelAlikeWhereverTheClipCutsIt) {
  // See-through texels of many colours and alphas, over a target of many colours.
  std::vector<Uint32> picture(16 * 8);
  Canvas under(0);
  for (size_t i = 0; i < picture.size(); ++i) {
    const Uint32 k = static_cast<Uint32>(i) * 2654435761u;
    picture[i] = (k & 0xff000000u) | ((k >> 5) & 0x00ffffffu);
    under.pixels[i] = 0xff000000u | ((k >> 3) & 0x00ffffffu);
  }
  struct Case {
    bool opaque;
    SDL_Color tint;
  } cases[] = {{false, {255, 255, 255, 255}}, {false, {200, 120, 40, 150}}, {true, {90, 180, 255, 100}}};
  for (const Case& c : cases) {
    Canvas whole = under;
    BlendCopy(picture.data(), 16, 16, 8, c.opaque, whole.Target(), 0, 0, kAll, c.tint);
    // Columns of odd and even widths, each drawn on its own over what was there.
    Canvas parts = under;
    for (const SDL_Rect& strip : {SDL_Rect{0, 0, 3, 8}, SDL_Rect{3, 0, 1, 8}, SDL_Rect{4, 0, 6, 8},
                                  SDL_Rect{10, 0, 5, 8}, SDL_Rect{15, 0, 1, 8}})
      BlendCopy(picture.data(), 16, 16, 8, c.opaque, parts.Target(), 0, 0, strip, c.tint);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(parts.At(x, y), whole.At(x, y)) << "at " << x << "," << y << (c.opaque ? ", opaque" : "");
  }
}

TEST(Compose, OnlyArgbLayoutsAreTargets) {
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* xrgb = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* abgr = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Surface* rgb565 = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565);
  EXPECT_TRUE(PixelTarget::Of(argb));
  EXPECT_TRUE(PixelTarget::Of(xrgb));
  EXPECT_FALSE(PixelTarget::Of(abgr));
  EXPECT_FALSE(PixelTarget::Of(rgb565));
  EXPECT_FALSE(PixelTarget::Of(nullptr));
  for (SDL_Surface* s : {argb, xrgb, abgr, rgb565}) SDL_FreeSurface(s);
}

}  // namespace
