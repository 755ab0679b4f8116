// Blending straight into a window surface's pixels: a moving board's premultiplied picture
// scaled over the screen, a stretched panel plain and tinted, and upright copies plain,
// tinted and opaque. Reported per pixel
// drawn (items_per_second counts pixels).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "backend/sdl/compose.h"

namespace {

constexpr int kScreenW = 720, kScreenH = 1280;

struct Screen {
  Screen() : pixels(static_cast<size_t>(kScreenW) * kScreenH, 0xff204060u) {
    target.pixels = pixels.data();
    target.pitch = kScreenW;
    target.w = kScreenW;
    target.h = kScreenH;
    target.format = SDL_PIXELFORMAT_RGB888;
  }
  std::vector<Uint32> pixels;
  sdl::PixelTarget target;
};

// w x h pixels of partly see-through colour; premultiplied when asked.
std::vector<Uint32> Picture(int w, int h, bool premultiplied) {
  std::vector<Uint32> p(static_cast<size_t>(w) * h);
  std::mt19937 random(7);
  for (Uint32& px : p) {
    const Uint32 a = 160 + random() % 96;
    const Uint32 limit = premultiplied ? a : 255;
    px = a << 24 | (random() % (limit + 1)) << 16 | (random() % (limit + 1)) << 8 | random() % (limit + 1);
  }
  return p;
}

// A 640 x 640 board at a percentage of its size, as it is while it pans.
void BM_BoardScaled(benchmark::State& state) {
  Screen screen;
  const std::vector<Uint32> board = Picture(640, 640, true);
  const float size = 640 * static_cast<float>(state.range(0)) / 100;
  const SDL_Rect all{0, 0, kScreenW, kScreenH};
  for (auto _ : state) {
    sdl::BlendScaled(board.data(), 640, 640, screen.target, {40.3f, 100.7f, size, size}, all, 255);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(size * size));
}
BENCHMARK(BM_BoardScaled)->Arg(100)->Arg(75)->Arg(50);

// A 600 x 188 panel stretched from a picture of another size, as a picture that does not
// keep its rectangle's shape is drawn: 0 plain, 1 tinted and faded.
void BM_PanelScaled(benchmark::State& state) {
  Screen screen;
  const std::vector<Uint32> panel = Picture(560, 200, false);
  const SDL_Color mod = state.range(0) == 1 ? SDL_Color{200, 220, 255, 180} : SDL_Color{255, 255, 255, 255};
  const SDL_Rect all{0, 0, kScreenW, kScreenH};
  for (auto _ : state) {
    sdl::BlendScaled({panel.data(), 560, 560, 200, sdl::Texels::Straight}, screen.target, {60, 306, 600, 188}, all, mod);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 600 * 188);
}
BENCHMARK(BM_PanelScaled)->Arg(0)->Arg(1);

// A 720 x 200 panel copied at its size: 0 plain, 1 tinted and faded, 2 opaque.
void BM_Copy(benchmark::State& state) {
  Screen screen;
  const std::vector<Uint32> panel = Picture(720, 200, false);
  const bool opaque = state.range(0) == 2;
  const SDL_Color mod = state.range(0) == 1 ? SDL_Color{200, 220, 255, 180} : SDL_Color{255, 255, 255, 255};
  const SDL_Rect all{0, 0, kScreenW, kScreenH};
  for (auto _ : state) {
    sdl::BlendCopy(panel.data(), 720, 720, 200, opaque, screen.target, 0, 300, all, mod);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 720 * 200);
}
BENCHMARK(BM_Copy)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
