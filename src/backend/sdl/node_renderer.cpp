#include "backend/sdl/node_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "backend/sdl/pixels.h"
#include "backend/sdl/svg_bands.h"
#include "engine/draw_signature.h"
#include "engine/node.h"
#include "engine/resources.h"

namespace sdl {

namespace {


bool ReadWhole(const std::string& path, std::string& into) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  into.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int Quantise(float pixels) {
  const int n = static_cast<int>(std::ceil(std::max(1.0f, pixels) / 8.0f)) * 8;
  return std::clamp(n, 8, 2048);
}

// Every pixel of the surface replaced by change(r, g, b, a), which sets them anew.
template <typename Change>
void EachPixel(SDL_Surface* surface, Change change) {
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  auto* pixels = static_cast<Uint8*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(pixels + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
      change(r, g, b, a);
      row[x] = SDL_MapRGBA(surface->format, r, g, b, a);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void Desaturate(SDL_Surface* surface) {
  EachPixel(surface, [](Uint8& r, Uint8& g, Uint8& b, Uint8&) {
    r = g = b = static_cast<Uint8>(0.3f * r + 0.59f * g + 0.11f * b);
  });
}

// Each pixel's colour and alpha multiplied by `tint` (0xRRGGBBAA), as a tinted copy
// would draw them.
void Tint(SDL_Surface* surface, Uint32 tint) {
  const Uint32 tr = tint >> 24, tg = (tint >> 16) & 0xff, tb = (tint >> 8) & 0xff, ta = tint & 0xff;
  // Rounded, as the window's tinted copies are.
  auto times = [](Uint8 v, Uint32 k) { return static_cast<Uint8>((v * k * 2 + 255) / 510); };
  EachPixel(surface, [&](Uint8& r, Uint8& g, Uint8& b, Uint8& a) {
    r = times(r, tr);
    g = times(g, tg);
    b = times(b, tb);
    a = times(a, ta);
  });
}

// How a transform lays a picture on the pixel grid when it only turns it by quarter turns
// or mirrors it: bit 0, its x and y trade places (a quarter turn); bit 1, its x runs
// backwards on the target; bit 2, its y does. -1 for any other turn; 0 upright.
int AxisOrientation(const engine::Affine& m) {
  auto tiny = [](float v, float than) { return std::abs(v) <= 1e-5f * std::abs(than); };
  if (tiny(m.b, m.a) && tiny(m.c, m.d)) return (m.a < 0 ? 2 : 0) | (m.d < 0 ? 4 : 0);
  if (tiny(m.a, m.b) && tiny(m.d, m.c)) return 1 | (m.b < 0 ? 2 : 0) | (m.c < 0 ? 4 : 0);
  return -1;
}

// The picture as it lies on the target under AxisOrientation `orient`; null when out of memory.
SDL_Surface* Orient(SDL_Surface* from, int orient) {
  const bool swap = orient & 1, backX = orient & 2, backY = orient & 4;
  const int w = from->w, h = from->h;
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, swap ? h : w, swap ? w : h, 32, from->format->format);
  if (!to) return nullptr;
  if (SDL_MUSTLOCK(from)) SDL_LockSurface(from);
  const auto* src = static_cast<const Uint8*>(from->pixels);
  auto* dst = static_cast<Uint8*>(to->pixels);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(src + y * from->pitch);
    const int ty = backY ? h - 1 - y : y;
    for (int x = 0; x < w; ++x) {
      const int tx = backX ? w - 1 - x : x;
      // Unswapped, the picture's x runs along the target's x; swapped, along its y.
      const int X = swap ? ty : tx, Y = swap ? tx : ty;
      reinterpret_cast<Uint32*>(dst + Y * to->pitch)[X] = row[x];
    }
  }
  if (SDL_MUSTLOCK(from)) SDL_UnlockSurface(from);
  SDL_SetSurfaceBlendMode(to, SDL_BLENDMODE_BLEND);
  return to;
}

// Every pixel is fully opaque (an ARGB8888 surface).
bool Opaque(SDL_Surface* surface) {
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  bool opaque = true;
  const auto* pixels = static_cast<const Uint8*>(surface->pixels);
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(pixels + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x)
      if ((row[x] >> 24) != 0xff) {
        opaque = false;
        break;
      }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return opaque;
}

}  // namespace

Viewport Viewport::Fit(int pixelWidth, int pixelHeight, float canvasWidth) {
  Viewport vp;
  vp.canvasWidth = canvasWidth;
  vp.scale = std::min(pixelWidth / canvasWidth, pixelHeight / engine::Scene::kHeight);
  vp.offsetX = (pixelWidth - engine::Scene::kWidth * vp.scale) / 2;
  vp.offsetY = (pixelHeight - engine::Scene::kHeight * vp.scale) / 2;
  return vp;
}

std::string FontPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

SDL_Surface* LoadSpriteSurface(const std::string& path, int w, int h, const PictureCache* cache, int bands) {
  SDL_Surface* loaded = nullptr;
  const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
  if (svg) {
    std::string source;
    if (!ReadWhole(path, source)) {
      SDL_SetError("cannot read %s", path.c_str());
      return nullptr;
    }
    if (cache)
      if (SDL_Surface* kept = cache->Load(source, w, h)) return kept;
    SDL_Surface* converted = nullptr;
    if (bands > 1 && static_cast<long>(w) * h >= kBandPixels) converted = RasteriseInBands(source, w, h, bands);
    if (!converted) {
      SDL_RWops* rw = SDL_RWFromConstMem(source.data(), static_cast<int>(source.size()));
      if (!rw) return nullptr;
      loaded = IMG_LoadSizedSVG_RW(rw, w, h);
      SDL_RWclose(rw);
      if (!loaded) return nullptr;
      converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
    }
    if (converted && cache) cache->Store(source, w, h, *converted);
    return converted;
  }
  loaded = IMG_Load(path.c_str());
  if (!loaded) return nullptr;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!converted || (converted->w == w && converted->h == h)) return converted;
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (scaled) {
    SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(converted, nullptr, scaled, nullptr);
  }
  SDL_FreeSurface(converted);
  return scaled;
}

NodeRenderer::NodeRenderer(SDL_Renderer* renderer, const engine::Resources& resources)
    : renderer_(renderer), resources_(resources) {
  if (!TTF_WasInit()) TTF_Init();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

NodeRenderer::~NodeRenderer() {
  for (FontFace& face : fonts_)
    if (face.font) TTF_CloseFont(face.font);
  for (auto& [node, picture] : layers_) SDL_DestroyTexture(picture.texture);
  if (layerCanvas_) SDL_DestroyTexture(layerCanvas_);
}

void NodeRenderer::Problem(const std::string& text) {
  if (std::find(problems_.begin(), problems_.end(), text) == problems_.end()) problems_.push_back(text);
}

const Texture* NodeRenderer::Sprite(const std::string& name, int w, int h, bool grey, Uint32 tint, int orient) {
  const SpriteKey key{name, w, h, grey, tint, orient};
  // A picture whose size is moving is drawn at that size for a frame or two.
  const bool transient = roughSize_;
  if (const Texture* found = sprites_.Find(key, transient)) return found->texture ? found : nullptr;
  Texture t;
  if (auto path = resources_.SpritePath(name)) {
    SDL_Surface* surface = LoadSpriteSurface(path->string(), w, h, transient ? nullptr : pictures_, bands_);
    if (surface) {
      if (grey) Desaturate(surface);
      if (tint != kNoTint) Tint(surface, tint);
      if (orient > 0) {
        SDL_Surface* oriented = Orient(surface, orient);
        SDL_FreeSurface(surface);
        surface = oriented;
      }
    }
    // A picture with no see-through pixel is copied rather than blended (a full-screen
    // sea under every redrawn region costs a fraction), and copied faster still from the
    // target's own format.
    const bool opaque = surface && Opaque(surface);
    if (opaque && directTarget_ && directTarget_.format != surface->format->format) {
      if (SDL_Surface* same = SDL_ConvertSurfaceFormat(surface, directTarget_.format, 0)) {
        SDL_FreeSurface(surface);
        surface = same;
      }
    }
    if (surface) {
      t.texture = MakeTexture(surface);
      t.w = surface->w;
      t.h = surface->h;
      if (t.texture) SDL_SetTextureBlendMode(t.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(surface);
    } else {
      Problem("sprite '" + name + "' could not be loaded: " + IMG_GetError());
    }
  } else {
    Problem("sprite '" + name + "' is not in the assets");
  }
  const Texture* stored = sprites_.Insert(key, t, transient);
  return stored->texture ? stored : nullptr;
}

const Texture* NodeRenderer::NearSprite(const std::string& name, int w, int h, bool grey) {
  // The smallest one made at least as large, up to twice the size and of the same shape:
  // shrunk on the fly it looks right in motion, and a board that pans or grows does not
  // rasterise its pictures again at every size it passes through.
  auto fits = [&](const SpriteKey& key) {
    const auto& [keyName, kw, kh, keyGrey, keyTint, keyOrient] = key;
    const long long skew = static_cast<long long>(kw) * h - static_cast<long long>(kh) * w;
    return keyGrey == grey && keyTint == kNoTint && keyOrient == 0 && kh >= h && kh <= 2 * h &&
           std::llabs(skew) * 20 <= static_cast<long long>(kw) * h;
  };
  auto past = [&](const SpriteKey& key) { return std::get<0>(key) != name || std::get<1>(key) > 2 * w; };
  if (const Texture* near = sprites_.FindFrom(SpriteKey{name, w, 0, false, 0, 0}, fits, past)) return near;
  return Sprite(name, w, h, grey);
}

bool NodeRenderer::Lockable() {
  if (lockable_) return *lockable_;
  // Copied straight from their pixels when SDL hands out a streaming texture's own pixels
  // to read (its software renderer does), in both formats our pictures come in.
  lockable_ = true;
  for (const Uint32 format : {static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888), directTarget_.format}) {
    SDL_Texture* probe = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, 2, 1);
    const Uint32 written[2] = {0x80123456u, 0xff654321u};
    void* pixels = nullptr;
    int pitch = 0;
    const bool reads = probe && SDL_UpdateTexture(probe, nullptr, written, 8) == 0 &&
                       SDL_LockTexture(probe, nullptr, &pixels, &pitch) == 0 &&
                       (static_cast<const Uint32*>(pixels)[0] & 0xffffff) == (written[0] & 0xffffff) &&
                       (static_cast<const Uint32*>(pixels)[1] & 0xffffff) == (written[1] & 0xffffff);
    if (pixels) SDL_UnlockTexture(probe);
    if (probe) SDL_DestroyTexture(probe);
    if (!reads) lockable_ = false;
  }
  return *lockable_;
}

SDL_Texture* NodeRenderer::MakeTexture(SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  // Made for the direct target even while a layer's picture is drawn without it: a
  // picture first needed there is kept, and later drawn on the target like any other.
  if (!directTarget_ || (format != SDL_PIXELFORMAT_ARGB8888 && format != directTarget_.format) || !Lockable())
    return SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (!texture) return nullptr;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const int updated = SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (updated != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_ISPIXELFORMAT_ALPHA(format) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  return texture;
}

void NodeRenderer::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                            int indexCount, Uint8 alpha) {
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  if (texture && alpha < 255 && SDL_GetTextureBlendMode(texture, &mode) == 0 && mode == SDL_BLENDMODE_NONE) {
    // An opaque picture drawn see-through blends after all.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, vertices, count, indices, indexCount);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return;
  }
  SDL_RenderGeometry(renderer_, texture, vertices, count, indices, indexCount);
}

namespace {

// The texels of a tw x th texture that u0..u1, v0..v1 show, rounded to whole ones (empty
// when less than half of one shows).
SDL_Rect TexelsShown(int tw, int th, float u0, float v0, float u1, float v1) {
  auto at = [](float f, int n) { return static_cast<int>(std::lround(f * static_cast<float>(n))); };
  const int x0 = at(u0, tw), y0 = at(v0, th);
  return {x0, y0, std::max(0, at(u1, tw) - x0), std::max(0, at(v1, th) - y0)};
}

// The texture's size, when an upright, unmirrored quad shows some of it.
bool UprightPart(SDL_Texture* texture, const SDL_FPoint c[4], float u0, float v0, float u1, float v1, int& tw,
                 int& th) {
  if (!Upright(c) || u1 <= u0 || v1 <= v0) return false;  // turned, mirrored or empty
  return SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) == 0 && tw > 0 && th > 0;
}

}  // namespace

bool NodeRenderer::CopyPixelForPixel(SDL_Texture* texture, const SDL_FPoint c[4], float u0, float v0, float u1,
                                     float v1, SDL_Color color) {
  int tw = 0, th = 0;
  if (!UprightPart(texture, c, u0, v0, u1, v1, tw, th)) return false;
  // The whole picture's rectangle on the target, of which the corners show the part u0..u1.
  const float fullW = (c[1].x - c[0].x) / (u1 - u0), fullH = (c[3].y - c[0].y) / (v1 - v0);
  // A rasterisation keeps its picture's shape, so it may come out a pixel or two off the
  // rectangle it was made for; stretching it by that much would blur it and cost a scaled
  // copy. It is copied at its own size, centred there, at whole pixels.
  constexpr float kSlack = 2.5f;
  if (std::abs(fullW - static_cast<float>(tw)) > kSlack || std::abs(fullH - static_cast<float>(th)) > kSlack)
    return false;
  const int x = static_cast<int>(std::lround(c[0].x - u0 * fullW + (fullW - static_cast<float>(tw)) / 2));
  const int y = static_cast<int>(std::lround(c[0].y - v0 * fullH + (fullH - static_cast<float>(th)) / 2));
  const SDL_Rect src = TexelsShown(tw, th, u0, v0, u1, v1);
  if (src.w == 0 || src.h == 0) return true;  // less than half a pixel shows
  const SDL_Rect dst{x + src.x, y + src.y, src.w, src.h};
  if (WithTexels(texture, src, [&](const Texels& t) {
        BlendCopy(t.pixels, t.pitch, t.w, t.h, t.kind == Texels::Opaque, direct_, dst.x, dst.y, CurrentClip(), color);
      }))
    return true;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture, &mode);
  const bool blendAfterAll = color.a < 255 && mode == SDL_BLENDMODE_NONE;
  if (blendAfterAll) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopy(renderer_, texture, &src, &dst);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  if (blendAfterAll) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return true;
}

void NodeRenderer::Fill(const SDL_FRect& rect, SDL_Color color) {
  if (direct_) {
    const int x0 = static_cast<int>(std::lround(rect.x)), y0 = static_cast<int>(std::lround(rect.y));
    const SDL_Rect r{x0, y0, static_cast<int>(std::lround(rect.x + rect.w)) - x0,
                     static_cast<int>(std::lround(rect.y + rect.h)) - y0};
    SDL_RenderFlush(renderer_);  // what is queued lies below
    BlendFill(direct_, r, CurrentClip(), color);
    return;
  }
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(renderer_, &rect);
}

SDL_Rect NodeRenderer::CurrentClip() {
  SDL_Rect clip{0, 0, 0, 0};
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_RenderGetClipRect(renderer_, &clip);
  } else {
    SDL_GetRendererOutputSize(renderer_, &clip.w, &clip.h);
  }
  return clip;
}

template <typename Use>
bool NodeRenderer::WithTexels(SDL_Texture* texture, const SDL_Rect& part, Use&& use) {
  if (!direct_) return false;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture, &mode);
  Uint32 format = 0;
  int access = 0;
  SDL_QueryTexture(texture, &format, &access, nullptr, nullptr);
  if ((mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_NONE) || access != SDL_TEXTUREACCESS_STREAMING ||
      (format != SDL_PIXELFORMAT_ARGB8888 && format != direct_.format))
    return false;
  SDL_RenderFlush(renderer_);  // what is queued lies below
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, &part, &pixels, &pitch) != 0) return false;
  use(Texels{static_cast<const Uint32*>(pixels), pitch / 4, part.w, part.h,
             mode == SDL_BLENDMODE_NONE ? Texels::Opaque : Texels::Straight});
  SDL_UnlockTexture(texture);
  return true;
}

bool NodeRenderer::CopyScaled(SDL_Texture* texture, const SDL_FPoint c[4], float u0, float v0, float u1, float v1,
                              SDL_Color color) {
  int tw = 0, th = 0;
  if (!UprightPart(texture, c, u0, v0, u1, v1, tw, th)) return false;
  const SDL_Rect src = TexelsShown(tw, th, u0, v0, u1, v1);
  if (src.w == 0 || src.h == 0) return true;  // less than half a texel shows
  const SDL_FRect dst{c[0].x, c[0].y, c[1].x - c[0].x, c[3].y - c[0].y};
  return WithTexels(texture, src, [&](const Texels& t) { BlendScaled(t, direct_, dst, CurrentClip(), color); });
}

void NodeRenderer::Quad(SDL_Texture* texture, const SDL_FPoint c[4], float u0, float v0, float u1, float v1,
                        SDL_Color color) {
  if (!texture && c[0].y == c[1].y && c[0].x == c[3].x && c[1].x >= c[0].x && c[3].y >= c[0].y) {
    Fill({c[0].x, c[0].y, c[1].x - c[0].x, c[3].y - c[0].y}, color);
    return;
  }
  // Exact under any clip: copied the same pixels wherever the clip cuts it.
  if (exactSizes_ && texture && CopyPixelForPixel(texture, c, u0, v0, u1, v1, color)) return;
  // Scaled straight into the target: its pixels too are the same under any clip.
  if (texture && CopyScaled(texture, c, u0, v0, u1, v1, color)) return;
  const SDL_Vertex vertices[4] = {{c[0], color, {u0, v0}}, {c[1], color, {u1, v0}}, {c[2], color, {u1, v1}},
                                  {c[3], color, {u0, v1}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  Geometry(texture, vertices, 4, indices, 6, color.a);
  // An upright picture is copied as a rectangle, and unless it is copied pixel for pixel,
  // its scaling depends on where the clip cuts it: such an item is only ever redrawn whole.
  if (!texture || (c[0].x != c[1].x && c[0].y != c[1].y)) return;  // filled, or turned: exact under any clip
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  const bool pixelForPixel = u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1 && c[0].y == c[1].y &&
                             static_cast<int>(c[2].x - c[0].x) == w && static_cast<int>(c[2].y - c[0].y) == h;
  if (!pixelForPixel) clipExact_ = false;
}

void NodeRenderer::Radial(SDL_Texture* texture, const engine::Affine& toPixels, const engine::Rect& r, float amount,
                          bool clockwise, SDL_Color color) {
  const int segments = std::max(1, static_cast<int>(std::ceil(64 * amount)));
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2, hw = r.w / 2, hh = r.h / 2;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  auto vertex = [&](float x, float y) {
    vertices.push_back({P(toPixels.Apply({x, y})), color, {(x - r.x) / r.w, (y - r.y) / r.h}});
  };
  vertex(cx, cy);
  for (int i = 0; i <= segments; ++i) {
    const float turn = amount * static_cast<float>(i) / segments;
    const float angle = -1.5707963f + (clockwise ? 1 : -1) * turn * 6.2831853f;
    const float dx = std::cos(angle), dy = std::sin(angle);
    // Push the direction out to the rectangle's edge, as a square dial fills.
    const float k = 1.0f / std::max(std::abs(dx), std::abs(dy));
    vertex(cx + dx * k * hw, cy + dy * k * hh);
    if (i > 0) indices.insert(indices.end(), {0, i, i + 1});
  }
  Geometry(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
           static_cast<int>(indices.size()), color.a);
}

void NodeRenderer::DrawImage(const engine::DrawItem& item, const Viewport& vp, bool pressed, bool hovered) {
  const engine::Node& node = *item.node;
  const engine::Image& image = *node.image();
  if (node.mask() && !node.mask()->showMaskGraphic) return;
  engine::Rect r = item.local;  // as the walk laid it: a shade spanning the canvas is wider
  if (r.w <= 0 || r.h <= 0 || image.fillAmount <= 0) return;
  const engine::Affine toPixels = PixelTransform(vp, item.world);
  engine::Color tint = image.color;
  if (pressed) {
    const float k = 1 - std::clamp(node.button()->pressedDarken, 0.0f, 1.0f);
    tint = {tint.r * k, tint.g * k, tint.b * k, tint.a};
  }
  if (hovered && image.sprite.empty()) {
    // A plain colour lights up towards white; a picture is lit below, over itself.
    const float k = std::clamp(node.button()->hoverLighten, 0.0f, 1.0f);
    tint = {tint.r + (1 - tint.r) * k, tint.g + (1 - tint.g) * k, tint.b + (1 - tint.b) * k, tint.a};
  }
  SDL_Color color = ToSdl(tint, item.alpha);
  if (color.a == 0) return;
  SDL_Texture* texture = nullptr;
  SDL_Texture* greyTexture = nullptr;
  bool turned = false;  // the textures are made turned as the picture lies on the target
  if (!image.sprite.empty()) {
    const engine::Vec2 s = toPixels.ScaleFactors();
    int w = Quantise(r.w * s.x), h = Quantise(r.h * s.y);
    const bool moving = exactSizes_ && roughSize_;
    int orient = -1;
    if (moving) {
      // It may be moving: a picture made before at a size near this one serves until it
      // rests, then it is drawn at its own size.
      rough_.push_back(item.node);
    } else if (exactSizes_ && !image.preserveAspect && (orient = AxisOrientation(toPixels)) >= 0) {
      // The size the copy lands on, so that it is copied pixel for pixel; a picture turned
      // by quarter turns or mirrored is made turned (the whole of it: a part is cut from
      // the picture as drawn).
      const float lengthX = r.w * s.x, lengthY = r.h * s.y;
      if (lengthX >= 1 && lengthY >= 1) {
        w = std::min(2048, static_cast<int>(lengthX));
        h = std::min(2048, static_cast<int>(lengthY));
      }
      const bool whole = image.fillMethod == engine::FillMethod::None || image.fillAmount >= 1;
      if (!whole) orient = orient == 0 ? 0 : -1;
    }
    // A picture drawn in a colour it keeps is kept in that colour: a plain copy costs a
    // fraction of a tinted one.
    const Uint32 wanted = static_cast<Uint32>(color.r) << 24 | static_cast<Uint32>(color.g) << 16 |
                          static_cast<Uint32>(color.b) << 8 | color.a;
    const bool tinted = exactSizes_ && !moving && !hovered && image.greyOut <= 0 && wanted != kNoTint &&
                        SteadyTint(item.node, wanted);
    turned = orient > 0;
    const Texture* t = moving ? NearSprite(image.sprite, w, h, false)
                              : Sprite(image.sprite, w, h, false, tinted ? wanted : kNoTint, std::max(orient, 0));
    if (tinted && t) color = {255, 255, 255, 255};
    if (!t) return;  // a missing sprite draws nothing rather than a wrong box
    if (image.preserveAspect && t->w > 0 && t->h > 0) {
      // SVGs rasterise with their own aspect: fit that inside the rectangle, centred.
      const float aspect = static_cast<float>(t->w) / t->h;
      const float fitW = std::min(r.w, r.h * aspect), fitH = fitW / aspect;
      r = {r.x + (r.w - fitW) / 2, r.y + (r.h - fitH) / 2, fitW, fitH};
    }
    texture = t->texture;
    if (image.greyOut > 0) {
      if (const Texture* g = moving ? NearSprite(image.sprite, w, h, true)
                                    : Sprite(image.sprite, w, h, true, kNoTint, std::max(orient, 0)))
        greyTexture = g->texture;
    }
  }
  auto draw = [&](SDL_Texture* tex, SDL_Color c) {
    if (image.fillMethod == engine::FillMethod::Radial && image.fillAmount < 1) {
      Radial(tex, toPixels, r, image.fillAmount, image.fillClockwise, c);
      return;
    }
    engine::Rect part = r;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (image.fillMethod == engine::FillMethod::Horizontal) {
      part.w = r.w * f;
      if (image.fillFromEnd) {
        part.x = r.x + r.w - part.w;
        u0 = 1 - f;
      } else {
        u1 = f;
      }
    } else if (image.fillMethod == engine::FillMethod::Vertical) {
      part.h = r.h * f;
      if (image.fillFromEnd) {
        part.y = r.y + r.h - part.h;
        v0 = 1 - f;
      } else {
        v1 = f;
      }
    }
    SDL_FPoint corners[4] = {P(toPixels.Apply({part.x, part.y})), P(toPixels.Apply({part.x + part.w, part.y})),
                             P(toPixels.Apply({part.x + part.w, part.y + part.h})),
                             P(toPixels.Apply({part.x, part.y + part.h}))};
    if (turned && tex) {
      // The whole picture, made turned: upright over the same pixels.
      float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
      for (const SDL_FPoint& p : corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
      const SDL_FPoint upright[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      std::copy(std::begin(upright), std::end(upright), corners);
    }
    Quad(tex, corners, u0, v0, u1, v1, c);
  };
  if (greyTexture && image.greyOut >= 1) {
    draw(greyTexture, color);
    return;
  }
  draw(texture, color);
  if (greyTexture) {
    SDL_Color g = color;
    g.a = static_cast<Uint8>(g.a * std::clamp(image.greyOut, 0.0f, 1.0f));
    draw(greyTexture, g);
  }
  if (hovered && texture) {
    // Lit by adding the picture onto itself, faintly: a colour tint can only darken.
    SDL_Color lit = color;
    lit.a = static_cast<Uint8>(lit.a * std::clamp(node.button()->hoverLighten, 0.0f, 1.0f));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    draw(texture, lit);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
}

void NodeRenderer::DrawHole(const engine::DrawItem& item, const Viewport& vp) {
  const engine::Node& node = *item.node;
  const engine::Hole& hole = *node.hole();
  const engine::Rect r = item.local;
  auto bounds = [&](const engine::Affine& world, const engine::Rect& local) {
    const engine::Affine px = PixelTransform(vp, world);
    const engine::Vec2 a = px.Apply({local.x, local.y}), b = px.Apply({local.x + local.w, local.y + local.h});
    return SDL_FRect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  };
  const SDL_FRect outer = bounds(item.world, r);
  const SDL_Color c = ToSdl(hole.color, item.alpha);
  if (!hole.hole || !hole.hole->ActiveInHierarchy()) {
    Fill(outer, c);
    return;
  }
  SDL_FRect in = bounds(hole.hole->WorldTransform(), hole.hole->LocalRect());
  const float left = std::max(outer.x, in.x), top = std::max(outer.y, in.y);
  const float right = std::min(outer.x + outer.w, in.x + in.w), bottom = std::min(outer.y + outer.h, in.y + in.h);
  const SDL_FRect parts[4] = {{outer.x, outer.y, outer.w, top - outer.y},
                              {outer.x, bottom, outer.w, outer.y + outer.h - bottom},
                              {outer.x, top, left - outer.x, bottom - top},
                              {right, top, outer.x + outer.w - right, bottom - top}};
  for (const auto& part : parts)
    if (part.w > 0 && part.h > 0) Fill(part, c);
}

void NodeRenderer::DrawParticles(const engine::DrawItem& item, const Viewport& vp) {
  const engine::Node& node = *item.node;
  const engine::Rect r = node.LocalRect();
  const engine::Vec2 centre = item.world.Apply({r.x + r.w / 2, r.y + r.h / 2});
  for (const auto& p : node.particles()->particles) {
    const float fade = p.age > p.life * 0.7f ? 1 - (p.age - p.life * 0.7f) / (p.life * 0.3f) : 1;
    const engine::Affine world = engine::Affine::Translate(centre + p.position) * engine::Affine::Rotate(p.rotation);
    const engine::Affine px = PixelTransform(vp, world);
    const float h = p.size / 2;
    const SDL_FPoint corners[4] = {P(px.Apply({-h, -h * 0.6f})), P(px.Apply({h, -h * 0.6f})), P(px.Apply({h, h * 0.6f})),
                                   P(px.Apply({-h, h * 0.6f}))};
    SDL_Texture* texture = nullptr;
    if (!p.sprite.empty()) {
      if (const Texture* t = Sprite(p.sprite, Quantise(p.size * vp.scale), Quantise(p.size * vp.scale), false)) texture = t->texture;
    }
    Quad(texture, corners, 0, 0, 1, 1, ToSdl(p.color, item.alpha * fade));
  }
}

bool NodeRenderer::SteadyTint(const engine::Node* node, Uint32 tint) {
  SeenTint& seen = tints_[node];
  seen.drawn = frame_;
  if (seen.tint != tint) {
    seen.tint = tint;
    seen.since = frame_;
  }
  return frame_ - seen.since >= kSteadyFrames;
}

void NodeRenderer::BeginFrame(const Viewport& vp) {
  ++frame_;
  if (frame_ % 256 == 0)
    std::erase_if(tints_, [&](const auto& entry) { return frame_ - entry.second.drawn > 256; });
  sprites_.NextFrame();
  texts_.NextFrame();
  canvas_ = {static_cast<int>(vp.CanvasLeft()), static_cast<int>(vp.offsetY),
             static_cast<int>(std::lround(vp.canvasWidth * vp.scale)),
             static_cast<int>(std::lround(engine::Scene::kHeight * vp.scale))};
}

void NodeRenderer::DrawItem(const engine::DrawItem& item, const Viewport& vp, const engine::Node* pressed,
                            const SDL_Rect& area) {
  SDL_Rect clip = area;
  if (item.clipped) {
    const SDL_Rect mask{static_cast<int>(std::floor(vp.offsetX + item.clip.x * vp.scale)),
                        static_cast<int>(std::floor(vp.offsetY + item.clip.y * vp.scale)),
                        static_cast<int>(std::ceil(item.clip.w * vp.scale)),
                        static_cast<int>(std::ceil(item.clip.h * vp.scale))};
    if (!SDL_IntersectRect(&area, &mask, &clip)) return;
  }
  SDL_RenderSetClipRect(renderer_, &clip);
  clipExact_ = true;
  if (item.node->image())
    DrawImage(item, vp, engine::DrawsHeld(item, pressed), engine::DrawsHovered(item, pressed));
  if (item.node->hole()) DrawHole(item, vp);
  if (item.node->label()) DrawLabel(item, vp);
  if (item.node->particles()) DrawParticles(item, vp);
}

void NodeRenderer::Render(const engine::Scene& scene, const Viewport& vp, const engine::Node* pressed) {
  Render(scene.DrawList(), vp, pressed);
}

void NodeRenderer::Render(const std::vector<engine::DrawItem>& items, const Viewport& vp, const engine::Node* pressed) {
  BeginFrame(vp);
  PrepareLayers(items, vp, pressed);
  DrawAll(items, vp, pressed);
  KeepSprites(items);
}

void NodeRenderer::KeepSprites(const std::vector<engine::DrawItem>& items) {
  if (frame_ % kSweepFrames != 0) return;
  std::unordered_set<std::string_view> shown;
  for (const auto& item : items) {
    if (const engine::Image* image = item.node->image()) shown.insert(image->sprite);
    if (const engine::ParticleEmitter* particles = item.node->particles()) {
      for (const std::string& sprite : particles->sprites) shown.insert(sprite);
      for (const auto& p : particles->particles) shown.insert(p.sprite);
    }
  }
  sprites_.Sweep([&](const SpriteKey& key) { return shown.count(std::get<0>(key)) > 0; }, kSweepFrames);
}

void NodeRenderer::DrawAll(const std::vector<engine::DrawItem>& items, const Viewport& vp, const engine::Node* pressed) {
  overflows_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, 255);
  SDL_RenderClear(renderer_);
  for (size_t i = 0; i < items.size(); ++i) {
    if (runOf_[i] >= 0) {
      const LayerRun& run = runs_[static_cast<size_t>(runOf_[i])];
      if (run.first == i) DrawLayer(run, vp, canvas_);
      damage_.SetClipExact(items[i].node, false);
      continue;
    }
    DrawItem(items[i], vp, pressed, canvas_);
    damage_.SetClipExact(items[i].node, clipExact_);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  KeepLayouts(items);
}

void NodeRenderer::RenderChanges(const std::vector<engine::DrawItem>& items, const Viewport& vp,
                                 const engine::Node* pressed, std::vector<SDL_Rect>& changed) {
  const SDL_Rect previousCanvas = canvas_;
  BeginFrame(vp);
  overflows_.clear();  // of the labels drawn this time
  if (!SDL_RectEquals(&previousCanvas, &canvas_)) damage_.Forget();
  PrepareLayers(items, vp, pressed);
  std::vector<uint64_t> signatures(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    signatures[i] = engine::DrawSignature(items[i], pressed);
    // An item of a cached layer is drawn with the whole layer: it changes when the layer does.
    if (runOf_[i] >= 0) signatures[i] ^= runs_[static_cast<size_t>(runOf_[i])].signature;
  }
  std::vector<SDL_Rect> bounds;
  auto measure = [&](size_t i) {
    return runOf_[i] >= 0 ? runs_[static_cast<size_t>(runOf_[i])].bounds : Bounds(items[i], vp);
  };
  const bool partial = damage_.Update(items, signatures, measure, canvas_, bounds, changed);
  if (!partial) {
    DrawAll(items, vp, pressed);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    changed = {SDL_Rect{0, 0, w, h}};
    KeepSprites(items);
    return;
  }
  // Pictures drawn at a rounded size while they moved get their exact size once they rest.
  std::vector<const engine::Node*> rough;
  rough.swap(rough_);
  for (const engine::Node* node : rough) changed.push_back(damage_.BoundsOf(node));
  if (!rough.empty()) changed = MergeDamage(std::move(changed), canvas_);
  damage_.Grow(bounds, canvas_, changed);
  for (const SDL_Rect& area : changed) {
    // The same picture as a full drawing, inside this rectangle only.
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, 255);
    SDL_RenderFillRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (size_t i = 0; i < items.size(); ++i) {
      if (!SDL_HasIntersection(&bounds[i], &area)) continue;
      if (runOf_[i] >= 0) {
        const LayerRun& run = runs_[static_cast<size_t>(runOf_[i])];
        if (run.first == i) DrawLayer(run, vp, area);
        damage_.SetClipExact(items[i].node, false);
        continue;
      }
      roughSize_ = damage_.Changed(i);
      DrawItem(items[i], vp, pressed, area);
      damage_.SetClipExact(items[i].node, clipExact_);
    }
  }
  roughSize_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  KeepLayouts(items);
  KeepSprites(items);
}

SDL_Rect NodeRenderer::Bounds(const engine::DrawItem& item, const Viewport& vp) {
  const SDL_Rect r = Extent(item, vp);
  if (r.w <= 0 || r.h <= 0) return {0, 0, 0, 0};
  SDL_Rect limit = canvas_;
  if (item.clipped) {
    const SDL_Rect mask{static_cast<int>(std::floor(vp.offsetX + item.clip.x * vp.scale)),
                        static_cast<int>(std::floor(vp.offsetY + item.clip.y * vp.scale)),
                        static_cast<int>(std::ceil(item.clip.w * vp.scale)) + 1,
                        static_cast<int>(std::ceil(item.clip.h * vp.scale)) + 1};
    if (!SDL_IntersectRect(&canvas_, &mask, &limit)) return {0, 0, 0, 0};
  }
  SDL_Rect inside;
  return SDL_IntersectRect(&r, &limit, &inside) ? inside : SDL_Rect{0, 0, 0, 0};
}

SDL_Rect NodeRenderer::Extent(const engine::DrawItem& item, const Viewport& vp) {
  const engine::Node& node = *item.node;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  auto add = [&](engine::Vec2 p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  };
  const engine::Affine toPixels = PixelTransform(vp, item.world);
  auto addRect = [&](const engine::Affine& m, const engine::Rect& r) {
    add(m.Apply({r.x, r.y}));
    add(m.Apply({r.x + r.w, r.y}));
    add(m.Apply({r.x + r.w, r.y + r.h}));
    add(m.Apply({r.x, r.y + r.h}));
  };
  if (node.image() || node.hole()) addRect(toPixels, item.local);
  if (node.label()) {
    if (const LabelLayout* layout = Layout(item, vp))
      for (const PlacedText& word : layout->words) addRect(toPixels, {word.x, word.y, word.w, word.h});
  }
  if (const engine::ParticleEmitter* emitter = node.particles()) {
    const engine::Vec2 centre = item.world.Apply({item.local.x + item.local.w / 2, item.local.y + item.local.h / 2});
    for (const auto& p : emitter->particles) {
      // A spinning particle stays inside the circle through its corners.
      const float reach = p.size * 0.59f;
      addRect(PixelTransform(vp, engine::Affine::Translate(centre + p.position)), {-reach, -reach, 2 * reach, 2 * reach});
    }
  }
  if (x1 < x0) return {0, 0, 0, 0};
  // A pixel more on each side for rounding and the filtering of texture edges.
  return {static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
          static_cast<int>(std::ceil(x1) - std::floor(x0)) + 4, static_cast<int>(std::ceil(y1) - std::floor(y0)) + 4};
}

SpriteAlphaSampler::~SpriteAlphaSampler() {
  for (auto& [name, surface] : surfaces_) SDL_FreeSurface(surface);
}

float SpriteAlphaSampler::AlphaAt(const std::string& sprite, float u, float v) {
  auto it = surfaces_.find(sprite);
  if (it == surfaces_.end()) {
    SDL_Surface* surface = nullptr;
    if (auto path = resources_.SpritePath(sprite)) surface = LoadSpriteSurface(path->string(), 64, 64);
    it = surfaces_.emplace(sprite, surface).first;
  }
  SDL_Surface* s = it->second;
  if (!s) return 1.0f;  // without pixels, the whole rectangle counts
  const int x = std::clamp(static_cast<int>(u * s->w), 0, s->w - 1);
  const int y = std::clamp(static_cast<int>(v * s->h), 0, s->h - 1);
  const Uint32 pixel = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
  return a / 255.0f;
}

}  // namespace sdl
