#pragma once
// The node tree of the running game: a root canvas of fixed logical size, draw order,
// hit testing and the end-of-frame removal of destroyed nodes.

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

  Scene();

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
  Scheduler* scheduler_ = nullptr;
  Input* input_ = nullptr;
  SpriteAlphaSampler* sampler_ = nullptr;
};

}  // namespace engine
