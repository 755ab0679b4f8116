// Cached layers: a subtree that moves whole (a board panning or shaking) is drawn once
// into a picture of its own and then copied where the layer is, scaled and faded with it,
// instead of drawing each of its hundreds of nodes again every frame.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "backend/sdl/node_renderer.h"
#include "backend/sdl/pixels.h"
#include "engine/draw_signature.h"

namespace sdl {

namespace {

// The largest picture a layer is kept in; a larger layer is clipped to it.
constexpr int kMaxLayerPixels = 4096;

// The item as it lies within its layer.
engine::DrawItem InLayer(const engine::DrawItem& item) {
  engine::DrawItem inside = item;
  inside.world = item.inLayer;
  inside.alpha = item.alphaInLayer;
  inside.layer = nullptr;
  return inside;
}

void Unpremultiply(std::vector<Uint32>& pixels) {
  for (Uint32& p : pixels) {
    const Uint32 a = p >> 24;
    if (a == 0 || a == 255) continue;
    auto straight = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
    p = (a << 24) | (straight((p >> 16) & 0xff) << 16) | (straight((p >> 8) & 0xff) << 8) | straight(p & 0xff);
  }
}

}  // namespace

void NodeRenderer::PrepareLayers(const std::vector<engine::DrawItem>& items, const Viewport& vp,
                                 const engine::Node* pressed) {
  runs_.clear();
  runOf_.assign(items.size(), -1);
  for (size_t i = 0; i < items.size(); ++i) {
    const engine::Node* layer = items[i].layer;
    if (!layer) continue;
    if (!runs_.empty() && runs_.back().node == layer && runs_.back().end == i) {
      runs_.back().end = i + 1;
      continue;
    }
    LayerRun run;
    run.first = i;
    run.end = i + 1;
    run.node = layer;
    run.key = items[i].node;
    runs_.push_back(run);
  }
  // A layer split by parts drawn apart is kept as a picture for each stretch between them,
  // known by its first node. One cut by a mask (masks clip on the canvas, not in the
  // layer) is drawn node by node.
  auto direct = [&](const LayerRun& run) {
    for (size_t i = run.first; i < run.end; ++i)
      if (items[i].clipped) return true;
    return false;
  };
  runs_.erase(std::remove_if(runs_.begin(), runs_.end(), direct), runs_.end());
  for (LayerRun& run : runs_) {
    for (size_t i = run.first; i < run.end; ++i) runOf_[i] = static_cast<int>(&run - runs_.data());
    LayerPicture& picture = layers_[run.key];
    picture.used = true;
    UpdateLayer(run, picture, items, vp, pressed);
  }
  for (auto it = layers_.begin(); it != layers_.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
    } else {
      SDL_DestroyTexture(it->second.texture);
      it = layers_.erase(it);
    }
  }
  // With no layer left to draw, neither is the canvas they are drawn on.
  if (layers_.empty() && layerCanvas_) {
    SDL_DestroyTexture(layerCanvas_);
    layerCanvas_ = nullptr;
    layerCanvasW_ = layerCanvasH_ = 0;
  }
}

void NodeRenderer::UpdateLayer(LayerRun& run, LayerPicture& picture, const std::vector<engine::DrawItem>& items,
                               const Viewport& vp, const engine::Node* pressed) {
  // What the layer holds, and the pixels it covers at the canvas's scale, from its own
  // origin.
  engine::Fingerprint content;
  content.Add(vp.scale);
  const Viewport atOrigin{vp.scale, 0, 0};
  int x0 = kMaxLayerPixels, y0 = kMaxLayerPixels, x1 = -kMaxLayerPixels, y1 = -kMaxLayerPixels;
  for (size_t i = run.first; i < run.end; ++i) {
    const engine::DrawItem inside = InLayer(items[i]);
    content.Add(engine::DrawSignature(inside, pressed));
    const SDL_Rect e = Extent(inside, atOrigin);
    if (e.w <= 0 || e.h <= 0) continue;
    x0 = std::min(x0, e.x);
    y0 = std::min(y0, e.y);
    x1 = std::max(x1, e.x + e.w);
    y1 = std::max(y1, e.y + e.h);
  }
  const int w = std::min(x1 - x0, kMaxLayerPixels), h = std::min(y1 - y0, kMaxLayerPixels);
  // Kept as SDL draws it, or as it is drawn straight into the target.
  const bool direct = static_cast<bool>(direct_);
  if (w <= 0 || h <= 0) {
    SDL_DestroyTexture(picture.texture);
    picture = {};
    picture.used = true;
  } else if (content.Value() != picture.content || w != picture.w || h != picture.h || x0 != -picture.x ||
             y0 != -picture.y || direct != !picture.premultiplied.empty() || (!direct && !picture.texture)) {
    if (direct) {
      SDL_DestroyTexture(picture.texture);
      picture.texture = nullptr;
    } else if (!picture.texture || w != picture.w || h != picture.h) {
      SDL_DestroyTexture(picture.texture);
      picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
      if (picture.texture) SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    }
    if (!direct) picture.premultiplied = {};
    picture.w = w;
    picture.h = h;
    picture.x = -x0;
    picture.y = -y0;
    picture.content = content.Value();
    if (direct || picture.texture) DrawLayerPicture(run, picture, items, vp, pressed);
  }
  // Where the picture lands on the target.
  run.world = items[run.first].layerWorld;
  run.alpha = items[run.first].layerAlpha;
  engine::Fingerprint placed;
  placed.Add(picture.content);
  placed.Add(run.world);
  placed.Add(run.alpha);
  run.signature = placed.Value();
  run.bounds = {0, 0, 0, 0};
  if (!picture.Kept()) return;
  const engine::Affine toPixels = PixelTransform(vp, run.world);
  float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
  for (const engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{1, 0}, engine::Vec2{1, 1}, engine::Vec2{0, 1}}) {
    const engine::Vec2 p =
        toPixels.Apply({(corner.x * w - picture.x) / vp.scale, (corner.y * h - picture.y) / vp.scale});
    bx0 = std::min(bx0, p.x);
    by0 = std::min(by0, p.y);
    bx1 = std::max(bx1, p.x);
    by1 = std::max(by1, p.y);
  }
  const SDL_Rect r{static_cast<int>(std::floor(bx0)) - 2, static_cast<int>(std::floor(by0)) - 2,
                   static_cast<int>(std::ceil(bx1) - std::floor(bx0)) + 4,
                   static_cast<int>(std::ceil(by1) - std::floor(by0)) + 4};
  if (!SDL_IntersectRect(&r, &canvas_, &run.bounds)) run.bounds = {0, 0, 0, 0};
}

void NodeRenderer::DrawLayerPicture(const LayerRun& run, LayerPicture& picture,
                                    const std::vector<engine::DrawItem>& items, const Viewport& vp,
                                    const engine::Node* pressed) {
  const int w = picture.w, h = picture.h;
  if (!layerCanvas_ || layerCanvasW_ < w || layerCanvasH_ < h) {
    if (layerCanvas_) SDL_DestroyTexture(layerCanvas_);
    layerCanvasW_ = std::max(layerCanvasW_, w);
    layerCanvasH_ = std::max(layerCanvasH_, h);
    layerCanvas_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, layerCanvasW_, layerCanvasH_);
    if (!layerCanvas_) {
      layerCanvasW_ = layerCanvasH_ = 0;
      return;
    }
  }
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, layerCanvas_);
  const SDL_Rect all{0, 0, w, h};
  SDL_RenderSetClipRect(renderer_, &all);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderFillRect(renderer_, &all);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Drawn at rest, at its own size: the layer is only ever moved as a whole.
  const bool rough = roughSize_;
  roughSize_ = false;
  const PixelTarget direct = direct_;
  direct_ = {};  // the layer's canvas is SDL's target now
  const Viewport inPicture{vp.scale, static_cast<float>(picture.x), static_cast<float>(picture.y)};
  for (size_t i = run.first; i < run.end; ++i) DrawItem(InLayer(items[i]), inPicture, pressed, all);
  roughSize_ = rough;
  direct_ = direct;
  // Blending onto clear pixels leaves each colour multiplied by its coverage: the picture
  // premultiplied, as it is drawn straight into the target.
  std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, target);
  if (direct_) {
    picture.premultiplied = std::move(pixels);
    return;
  }
  // For SDL, divided back out: the picture blends over what lies under the layer as its
  // nodes would.
  Unpremultiply(pixels);
  SDL_UpdateTexture(picture.texture, nullptr, pixels.data(), w * 4);
}

void NodeRenderer::DrawLayer(const LayerRun& run, const Viewport& vp, const SDL_Rect& area) {
  const auto found = layers_.find(run.key);
  if (found == layers_.end() || !found->second.Kept()) return;
  LayerPicture& picture = found->second;
  const engine::Affine toPixels = PixelTransform(vp, run.world);
  auto corner = [&](float u, float v) {
    return P(toPixels.Apply({(u * picture.w - picture.x) / vp.scale, (v * picture.h - picture.y) / vp.scale}));
  };
  const SDL_FPoint corners[4] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
  if (!picture.premultiplied.empty() && direct_) {
    if (Upright(corners)) {
      SDL_RenderFlush(renderer_);  // what is queued lies below
      BlendScaled(picture.premultiplied.data(), picture.w, picture.h, direct_,
                  {corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[3].y - corners[0].y}, area,
                  ToSdl({1, 1, 1, 1}, run.alpha).a);
      return;
    }
    // Turned: SDL draws it, from a texture made of the same pixels.
    if (!picture.texture) {
      picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.w,
                                          picture.h);
      if (!picture.texture) return;
      SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
      std::vector<Uint32> straight = picture.premultiplied;
      Unpremultiply(straight);
      SDL_UpdateTexture(picture.texture, nullptr, straight.data(), picture.w * 4);
    }
  }
  SDL_RenderSetClipRect(renderer_, &area);
  Quad(picture.texture, corners, 0, 0, 1, 1, ToSdl({1, 1, 1, 1}, run.alpha));
}

}  // namespace sdl
