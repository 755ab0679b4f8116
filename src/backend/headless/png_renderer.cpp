#include "backend/headless/png_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "backend/sdl/node_renderer.h"
#include "engine/scene.h"

namespace headless {

struct PngRenderer::State {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<sdl::NodeRenderer> nodes;
  int width = 0, height = 0;
  // The canvas laid out for the scene's width, fitted to the picture.
  sdl::Viewport For(const engine::Scene& scene) const { return sdl::Viewport::Fit(width, height, scene.Width()); }
  ~State() {
    nodes.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

PngRenderer::PngRenderer(const engine::Resources& resources, int width, int height) : state_(std::make_unique<State>()) {
  state_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (state_->surface) state_->renderer = SDL_CreateSoftwareRenderer(state_->surface);
  if (!state_->renderer) {
    error_ = std::string("software renderer unavailable: ") + SDL_GetError();
    return;
  }
  state_->nodes = std::make_unique<sdl::NodeRenderer>(state_->renderer, resources);
  state_->width = width;
  state_->height = height;
}

PngRenderer::~PngRenderer() = default;

bool PngRenderer::Draw(const engine::Scene& scene, const engine::Node* pressed) {
  if (!state_->nodes) return false;
  state_->nodes->Render(scene, state_->For(scene), pressed);
  SDL_RenderPresent(state_->renderer);
  return true;
}

long PngRenderer::DrawChanges(const engine::Scene& scene, const engine::Node* pressed) {
  if (!state_->nodes) return 0;
  std::vector<SDL_Rect> changed;
  state_->nodes->RenderChanges(scene.DrawList(), state_->For(scene), pressed, changed);
  SDL_RenderFlush(state_->renderer);
  long pixels = 0;
  for (const SDL_Rect& r : changed) pixels += static_cast<long>(r.w) * r.h;
  return pixels;
}

void PngRenderer::SetExactSizes(bool exact) {
  if (!state_->nodes) return;
  state_->nodes->SetExactSizes(exact);
  // As the window draws: some of it straight into the pixels.
  state_->nodes->SetDirectTarget(exact ? sdl::PixelTarget::Of(state_->surface) : sdl::PixelTarget{});
}

long PngRenderer::DifferingPixels(const PngRenderer& other, int tolerance) const {
  SDL_Surface* a = state_->surface;
  SDL_Surface* b = other.state_->surface;
  if (!a || !b || a->w != b->w || a->h != b->h) return -1;
  long differing = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* rowA = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
    const auto* rowB = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) {
      if (rowA[x] == rowB[x]) continue;
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((rowA[x] >> shift) & 0xff) - static_cast<int>((rowB[x] >> shift) & 0xff)));
      differing += most > tolerance;
    }
  }
  return differing;
}

bool PngRenderer::Render(const engine::Scene& scene, const std::string& path) { return Draw(scene) && Write(path); }

bool PngRenderer::Write(const std::string& path) {
  if (!state_->surface) return false;
  if (IMG_SavePNG(state_->surface, path.c_str()) != 0) {
    error_ = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

std::vector<std::string> PngRenderer::LabelOverflows() const {
  return state_->nodes ? state_->nodes->LabelOverflows() : std::vector<std::string>();
}

size_t PngRenderer::SpriteBytes() const {
  return state_->nodes ? state_->nodes->SpriteBytes() + state_->nodes->PassingSizeBytes() : 0;
}

bool PngRenderer::HoldsLayerPictures() const { return state_->nodes && state_->nodes->HoldsLayerPictures(); }

unsigned PngRenderer::PixelAt(int x, int y) const {
  SDL_Surface* s = state_->surface;
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  const Uint32 pixel = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
  return (unsigned(r) << 24) | (unsigned(g) << 16) | (unsigned(b) << 8) | a;
}

}  // namespace headless
