#pragma once
// Draws the scene's node tree with an SDL renderer: sprites (SVG rasterised at the drawn
// size, PNG), filled rectangles, fill amounts, grey-out, text with SDL_ttf, masks, holes
// and particles. Used by the window and, on a software renderer, by headless screenshots.

#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backend/sdl/compose.h"
#include "backend/sdl/damage.h"
#include "backend/sdl/picture_cache.h"
#include "backend/sdl/texture_cache.h"
#include "engine/scene.h"

namespace engine {
class Resources;
}

namespace sdl {

// Canvas-to-pixel mapping: the logical canvas is scaled uniformly and centred. The offsets
// place the portrait column's origin; a wide canvas reaches `(canvasWidth - 720) / 2`
// canvas units beyond the column on either side.
struct Viewport {
  float scale = 1;
  float offsetX = 0, offsetY = 0;
  float canvasWidth = engine::Scene::kWidth;
  static Viewport Fit(int pixelWidth, int pixelHeight, float canvasWidth = engine::Scene::kWidth);
  // The canvas point under a pixel of the target.
  engine::Vec2 ToCanvas(float pixelX, float pixelY) const {
    return {(pixelX - offsetX) / scale, (pixelY - offsetY) / scale};
  }
  // The pixels the whole canvas covers, column and sides.
  float CanvasLeft() const { return offsetX - (canvasWidth - engine::Scene::kWidth) / 2 * scale; }
};

class NodeRenderer {
 public:
  NodeRenderer(SDL_Renderer* renderer, const engine::Resources& resources);
  ~NodeRenderer();
  NodeRenderer(const NodeRenderer&) = delete;
  NodeRenderer& operator=(const NodeRenderer&) = delete;

  // Clears to the letterbox colour and draws the scene; `pressed`, the node held down,
  // draws darker when it is an interactable button.
  void Render(const engine::Scene& scene, const Viewport& viewport, const engine::Node* pressed = nullptr);
  void Render(const std::vector<engine::DrawItem>& items, const Viewport& viewport, const engine::Node* pressed);
  // For a target that keeps its pixels between frames (a window's surface): redraws only
  // where the picture changed since the last call, everything the first time, after the
  // viewport changed or after ForgetPicture(). `changed` receives the pixel rectangles
  // redrawn; the result is the picture Render() would draw.
  void RenderChanges(const std::vector<engine::DrawItem>& items, const Viewport& viewport, const engine::Node* pressed,
                     std::vector<SDL_Rect>& changed);
  // Pictures rasterised at exactly the pixels they cover, rather than at sizes rounded up
  // to 8 pixels: crisper, and copied pixel for pixel, so a redraw of part of the screen
  // never has to widen over them. Costs a rasterisation per size while a size animates.
  void SetExactSizes(bool exact) { exactSizes_ = exact; }
  // The pixels the renderer's target lands in (its window's surface), for the drawing
  // done faster straight into them than through SDL's software renderer: cached layers
  // and see-through rectangles. An empty target (the default) draws everything with SDL.
  void SetDirectTarget(const PixelTarget& target) { direct_ = directTarget_ = target; }
  // Large pictures are read from `cache` instead of rasterised again, when it has them;
  // null (the default) rasterises every time.
  void SetPictureCache(const PictureCache* cache) { pictures_ = cache; }
  // Large pictures rasterised in this many bands at once (1, the default: in one piece,
  // the pixels headless screenshots are made of).
  void SetRasterBands(int bands) { bands_ = bands; }
  // The target's pixels were lost: the next RenderChanges() draws everything.
  void ForgetPicture() {
    damage_.Forget();
    rough_.clear();
  }
  // Some picture was drawn at a rounded size because it moved: one more RenderChanges()
  // once it rests puts it at its exact size.
  bool Refining() const { return !rough_.empty(); }

  // Bytes of the sprites' pictures held: those that last, and the sizes passed through.
  static constexpr size_t kSpriteBudget = 16u << 20, kPassingSizesBudget = 4u << 20;
  static constexpr uint64_t kSweepFrames = 30;
  size_t SpriteBytes() const { return sprites_.Bytes(); }
  size_t PassingSizeBytes() const { return sprites_.TransientBytes(); }
  // Whether a picture is held for a cached layer, or its drawing canvas.
  bool HoldsLayerPictures() const { return !layers_.empty() || layerCanvas_; }

  // Problems met while drawing (a missing sprite, a font that would not open), each once.
  const std::vector<std::string>& Problems() const { return problems_; }
  // The labels of the last frame whose text did not fit their rectangle (wider than it,
  // or more lines than its height holds): "path: text".
  const std::vector<std::string>& LabelOverflows() const { return overflows_; }

 private:
  // Name, pixel size (along the picture's own axes), greyed out, tint (0xRRGGBBAA
  // multiplied into its pixels), how it is turned onto the pixel grid (0: as drawn).
  using SpriteKey = std::tuple<std::string, int, int, bool, Uint32, int>;
  static constexpr Uint32 kNoTint = 0xffffffff;
  // Frames an image keeps its colour before it is drawn from a picture made in that colour.
  static constexpr uint64_t kSteadyFrames = 3;
  struct SeenTint {
    Uint32 tint = kNoTint;
    uint64_t since = 0, drawn = 0;  // frames
  };
  // A label laid out in its node's space: one piece per word, with its link if it has one.
  struct PlacedText {
    std::string text;
    bool bold = false;
    engine::Color color;
    float x = 0, y = 0, w = 0, h = 0;  // the word's texture
    float advance = 0;                 // where the next word starts
    std::string link;
    float lineHeight = 0;
  };
  struct LabelLayout {
    uint64_t key = 0;
    int pixelSize = 0;
    std::vector<PlacedText> words;
    bool overflows = false;  // the text does not fit the label's rectangle
    bool used = false;  // laid out or drawn since the last sweep
  };

  // The items of a cached layer (Node::layering) in this frame's list, and its picture.
  struct LayerRun {
    size_t first = 0, end = 0;  // items [first, end)
    const engine::Node* node = nullptr;  // the layer's
    const engine::Node* key = nullptr;   // its first item's: the picture's name
    engine::Affine world;                // the layer node's placement and alpha
    float alpha = 1;
    uint64_t signature = 0;  // its picture and where it goes
    SDL_Rect bounds{};       // the pixels it covers on the target
  };
  struct LayerPicture {
    SDL_Texture* texture = nullptr;   // drawn with SDL, or
    std::vector<Uint32> premultiplied;  // drawn straight into the direct target
    bool Kept() const { return texture || !premultiplied.empty(); }
    int w = 0, h = 0;
    int x = 0, y = 0;  // where the layer node's origin lies in it, in pixels
    uint64_t content = 0;
    bool used = false;
  };

  void BeginFrame(const Viewport& vp);
  // Finds this frame's cached layers and brings their pictures up to date.
  void PrepareLayers(const std::vector<engine::DrawItem>& items, const Viewport& vp, const engine::Node* pressed);
  void UpdateLayer(LayerRun& run, LayerPicture& picture, const std::vector<engine::DrawItem>& items, const Viewport& vp,
                   const engine::Node* pressed);
  void DrawLayerPicture(const LayerRun& run, LayerPicture& picture, const std::vector<engine::DrawItem>& items,
                        const Viewport& vp, const engine::Node* pressed);
  void DrawLayer(const LayerRun& run, const Viewport& vp, const SDL_Rect& area);
  void DrawAll(const std::vector<engine::DrawItem>& items, const Viewport& vp, const engine::Node* pressed);
  void DrawItem(const engine::DrawItem& item, const Viewport& vp, const engine::Node* pressed, const SDL_Rect& area);
  void DrawImage(const engine::DrawItem& item, const Viewport& vp, bool pressed, bool hovered);
  void DrawLabel(const engine::DrawItem& item, const Viewport& vp);
  const LabelLayout* Layout(const engine::DrawItem& item, const Viewport& vp);
  void KeepLayouts(const std::vector<engine::DrawItem>& items);
  // Every kSweepFrames frames, lets go of the pictures of sprites no item of the frame
  // shows (a closed screen's) and of sizes passed through a while ago.
  void KeepSprites(const std::vector<engine::DrawItem>& items);
  // The pixels an item may touch, clipped to its mask and the canvas; empty when none.
  SDL_Rect Bounds(const engine::DrawItem& item, const Viewport& vp);
  // The same, unclipped.
  SDL_Rect Extent(const engine::DrawItem& item, const Viewport& vp);
  void DrawHole(const engine::DrawItem& item, const Viewport& vp);
  // A rectangle of colour (blended), at whole pixels.
  void Fill(const SDL_FRect& rect, SDL_Color color);
  // The clip rectangle SDL would draw within, as a rectangle of the target.
  SDL_Rect CurrentClip();
  void DrawParticles(const engine::DrawItem& item, const Viewport& vp);
  // Draws triangles; a texture kept opaque (copied, not blended) blends when drawn with
  // `alpha` below 255.
  // A texture of the surface's pixels: with a direct target, one whose pixels can be read
  // back to be copied straight into the target.
  SDL_Texture* MakeTexture(SDL_Surface* surface);
  // Whether SDL lets a streaming texture's pixels be read (tried once).
  bool Lockable();
  void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount,
                Uint8 alpha);
  void Quad(SDL_Texture* texture, const SDL_FPoint corners[4], float u0, float v0, float u1, float v1, SDL_Color color);
  // An upright picture landing within a pixel or two of its own size, copied at its size
  // to whole pixels; false when it must be drawn as triangles (turned, mirrored, scaled).
  bool CopyPixelForPixel(SDL_Texture* texture, const SDL_FPoint corners[4], float u0, float v0, float u1, float v1,
                         SDL_Color color);
  // An upright picture scaled straight into the direct target; false when SDL must draw it.
  bool CopyScaled(SDL_Texture* texture, const SDL_FPoint corners[4], float u0, float v0, float u1, float v1,
                  SDL_Color color);
  // Calls use(texels) with the pixels of `part` of a texture kept where they can be read,
  // after drawing what is queued; false (not called) for any other texture.
  template <typename Use>
  bool WithTexels(SDL_Texture* texture, const SDL_Rect& part, Use&& use);
  void Radial(SDL_Texture* texture, const engine::Affine& toPixels, const engine::Rect& local, float amount,
              bool clockwise, SDL_Color color);
  const Texture* Sprite(const std::string& name, int w, int h, bool grey, Uint32 tint = kNoTint, int orient = 0);
  // Whether the node has been drawn in this tint for a few frames (then a picture made in
  // that tint pays for itself).
  bool SteadyTint(const engine::Node* node, Uint32 tint);
  // For a picture in motion: one already made at a size near w x h, else Sprite().
  const Texture* NearSprite(const std::string& name, int w, int h, bool grey);
  // The font at that size; valid until the next call for the same weight.
  TTF_Font* Font(int pixelSize, bool bold);
  const Texture* Text(const std::string& text, int pixelSize, bool bold);
  void Problem(const std::string& text);

  SDL_Renderer* renderer_;
  const engine::Resources& resources_;
  // Sprites and words held within a memory budget; at rest the screen's pictures fit.
  // Sizes a picture passes through while it grows are kept apart, briefly.
  TextureCache<SpriteKey> sprites_{kSpriteBudget, kPassingSizesBudget};
  struct FontFace {
    TTF_Font* font = nullptr;
    int size = 0;  // the pixel size it is set to
    bool failed = false;
  };
  FontFace fonts_[2];  // regular, bold
  TextureCache<std::tuple<std::string, int, bool>> texts_{6u << 20};
  std::unordered_map<const engine::Node*, LabelLayout> layouts_;
  DamageTracker damage_;
  const PictureCache* pictures_ = nullptr;
  int bands_ = 1;
  bool clipExact_ = true;
  bool exactSizes_ = false;
  // The target SetDirectTarget() gave: every picture is kept in a texture made to be read
  // for it, whatever was being drawn when the picture was first needed, so that it is
  // drawn the same way ever after.
  PixelTarget directTarget_;
  // Where drawing goes straight now: that target, or none while a cached layer's picture
  // is drawn (SDL draws it, on a canvas of its own).
  PixelTarget direct_;
  std::optional<bool> lockable_;
  bool roughSize_ = false;  // the item being drawn changed this frame
  std::vector<const engine::Node*> rough_;  // drawn at a rounded size this frame
  SDL_Rect canvas_{};
  std::vector<LayerRun> runs_;
  std::vector<int> runOf_;  // per item of the frame: its run in runs_, or -1
  std::unordered_map<const engine::Node*, LayerPicture> layers_;
  SDL_Texture* layerCanvas_ = nullptr;  // where layers are drawn before they are kept
  int layerCanvasW_ = 0, layerCanvasH_ = 0;
  std::vector<std::string> problems_;
  std::vector<std::string> overflows_;
  uint64_t frame_ = 0;
  std::unordered_map<const engine::Node*, SeenTint> tints_;
};

// Loads a sprite into a surface of the given pixel size (SVG rasterised at that size, PNG
// scaled); null when it cannot. A large SVG comes from `cache` when it holds it, and
// goes into it when rasterised; with `bands` above 1, one of kBandPixels or more is
// rasterised in that many bands at once (svg_bands.h). The caller frees the surface.
inline constexpr long kBandPixels = 512 * 512;
SDL_Surface* LoadSpriteSurface(const std::string& path, int w, int h, const PictureCache* cache = nullptr,
                               int bands = 1);

// Hit testing against sprite pixels, from small rasterisations kept in memory.
class SpriteAlphaSampler final : public engine::SpriteAlphaSampler {
 public:
  explicit SpriteAlphaSampler(const engine::Resources& resources) : resources_(resources) {}
  ~SpriteAlphaSampler() override;
  float AlphaAt(const std::string& sprite, float u, float v) override;

 private:
  const engine::Resources& resources_;
  std::map<std::string, SDL_Surface*> surfaces_;
};

// The fonts the renderer uses: DejaVu Sans from the system's fonts.
std::string FontPath(bool bold);

}  // namespace sdl
