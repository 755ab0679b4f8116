#pragma once
// The node tree of the running game: a root canvas of fixed logical size, draw order,
// hit testing and the end-of-frame removal of destroyed nodes.
//
// The canvas is the portrait column of 720 x 1280 at the origin. A window wider than tall
// widens the canvas sideways (see CanvasWidthFor): the column stays in the middle and the
// extra width lies at x < 0 and x > 720, for the screens that lay out across it.

#include <functional>
#include <memory>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"

namespace engine {

class Scheduler;
class Input;

// Reads a sprite's alpha at a point (u, v in 0..1 of the sprite); the backend knows pixels.
class SpriteAlphaSampler {
 public:
  virtual ~SpriteAlphaSampler() = default;
  virtual float AlphaAt(const std::string& sprite, float u, float v) = 0;
};

// One node ready to draw: its transform to canvas space, its accumulated alpha and the
// clip of the masks above it.
struct DrawItem {
  Node* node;
  Affine world;
  float alpha;
  bool clipped;
  Rect clip;
  Rect local;  // the node's rectangle in its own space (origin at the pivot)
  // The cached layer the item belongs to (see Node::layering), or null; then the layer
  // node's own placement and alpha, and the item's within the layer.
  const Node* layer = nullptr;
  Affine layerWorld;
  float layerAlpha = 1;
  Affine inLayer;
  float alphaInLayer = 1;
};

// What the active tree will do in the frames to come, for a loop that wants to sleep.
struct SceneActivity {
  // Some animator or particle emitter changes something in the next frame.
  bool moving = false;
  // Some active node runs a behaviour every frame.
  bool behaviours = false;
};

class Scene {
 public:
  static constexpr float kWidth = 720;
  static constexpr float kHeight = 1280;
  // The narrowest wide canvas: two 720-wide heads-up strips side by side with margins.
  static constexpr float kWideMinWidth = 1520;

  // The canvas width for a window of these pixels: 720 while it is not wider than tall;
  // wider, 1280 high and as wide as the window's aspect asks, at least kWideMinWidth.
  static float CanvasWidthFor(int pixelWidth, int pixelHeight);

  Scene();

  // The canvas width the screens lay out for (kWidth, or a wide canvas); the backend sets
  // it when the window's size changes.
  void SetWidth(float width) { width_ = width < kWidth ? kWidth : width; }
  float Width() const { return width_; }
  bool Wide() const { return width_ > kWidth; }
  // The whole canvas in canvas coordinates: the column and the width beside it.
  Rect Extent() const { return {-(width_ - kWidth) / 2, 0, width_, kHeight}; }

  Node& Root() { return *root_; }
  const Node& Root() const { return *root_; }

  // Visible nodes in draw order, back to front.
  std::vector<DrawItem> DrawList() const;
  // The top-most node under a canvas point that takes pointer events (a button, pointer
  // handlers, a raycast image or a label with links), or null.
  Node* HitTest(Vec2 point) const;

  // Runs behaviours, animators and particle emitters of the active nodes.
  void UpdateBehaviours(float dt);
  void UpdateAnimators(float dt);
  void UpdateParticles(class Random& random, float dt);

  // Removes destroyed nodes; their timed sequences are stopped and input forgets them.
  void FlushDestroyed();

  SceneActivity Activity() const;

  void SetScheduler(Scheduler* scheduler) { scheduler_ = scheduler; }
  void SetInput(Input* input) { input_ = input; }
  void SetAlphaSampler(SpriteAlphaSampler* sampler) { sampler_ = sampler; }

 private:
  std::unique_ptr<Node> root_;
  float width_ = kWidth;
  Scheduler* scheduler_ = nullptr;
  Input* input_ = nullptr;
  SpriteAlphaSampler* sampler_ = nullptr;
};

}  // namespace engine
