#include "engine/scene.h"

#include <algorithm>

#include "engine/animator.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/scheduler.h"

namespace engine {

namespace {

struct Walk {
  const Node* node;
  Affine world;
  Vec2 size;
  Rect local;
};

bool TakesPointer(const Node& n) {
  return n.button() || n.pointer.Any() || (n.image() && n.image()->raycastTarget) ||
         (n.label() && n.label()->raycastTarget) || n.hole();
}

bool IsHandler(const Node& n) { return n.button() || n.pointer.Any() || (n.label() && n.label()->onLink); }

// The cached layer a walk is in: its node, placement and alpha, and the walk's place and
// alpha within it.
struct LayerWalk {
  const Node* node = nullptr;
  Affine world;
  float alpha = 1;
  Affine inLayer;
  float alphaInLayer = 1;
};

// Masks clip to their axis-aligned bounds on the canvas.
Rect MaskBounds(const Affine& world, const Rect& box) {
  const Vec2 p0 = world.Apply({box.x, box.y});
  const Vec2 p1 = world.Apply({box.x + box.w, box.y + box.h});
  return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)};
}

// A shade that spans the canvas: its box widened to the canvas's extent, in its own space.
// Shades are neither turned nor mirrored, so the extent's left and right edges map to the
// box's left and right.
Rect Spanned(const Rect& box, const Affine& world, const Rect& extent) {
  const Affine inverse = world.Inverse();
  const float left = inverse.Apply({extent.x, 0}).x, right = inverse.Apply({extent.x + extent.w, 0}).x;
  if (!(right > left) || (left >= box.x && right <= box.x + box.w)) return box;
  return {std::min(left, box.x), box.y, std::max(right, box.x + box.w) - std::min(left, box.x), box.h};
}

// Visits active nodes depth-first in tree order with their world transforms.
template <typename Visit>
void WalkActive(const Node& node, const Affine& parentWorld, Vec2 parentSize, const Rect& parentRect, float alpha,
                bool clipped, Rect clip, int layer, LayerWalk cached, const Rect& extent, Visit& visit) {
  if (!node.ActiveSelf() || node.IsDestroyed()) return;
  Vec2 size;
  const Affine local = node.LocalTransform(parentSize, parentRect, size);
  const Affine world = parentWorld * local;
  const Rect laid{-node.rect.pivot.x * size.x, -node.rect.pivot.y * size.y, size.x, size.y};
  const Rect box = node.spansCanvas ? Spanned(laid, world, extent) : laid;
  const float a = alpha * node.groupAlpha;
  const int myLayer = node.overrideSorting ? node.sortingOrder : layer;
  switch (node.layering) {
    case Node::Layering::Cached: cached = {&node, world, a, Affine{}, 1}; break;
    case Node::Layering::Apart: cached = {}; break;
    case Node::Layering::Inherit:
      // Placed within the layer by the same local steps, so the place is exact however
      // the layer moves.
      if (cached.node) cached = {cached.node, cached.world, cached.alpha, cached.inLayer * local,
                                 cached.alphaInLayer * node.groupAlpha};
      break;
  }
  visit(node, world, box, a, clipped, clip, myLayer, cached);
  if (node.mask()) {
    const Rect bounds = MaskBounds(world, box);
    clip = clipped ? clip.Intersect(bounds) : bounds;
    clipped = true;
  }
  for (const auto& child : node.Children())
    WalkActive(*child, world, size, laid, a, clipped, clip, myLayer, cached, extent, visit);
}

}  // namespace

float Scene::CanvasWidthFor(int pixelWidth, int pixelHeight) {
  if (pixelWidth <= pixelHeight || pixelHeight <= 0) return kWidth;
  const float follows = kHeight * static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
  return follows < kWideMinWidth ? kWideMinWidth : follows;
}

Scene::Scene() : root_(std::make_unique<Node>("Canvas")) {
  root_->rect = RectTransform{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {kWidth, kHeight}, 0, {1, 1}};
}

std::vector<DrawItem> Scene::DrawList() const {
  struct Keyed {
    int layer;
    DrawItem item;
  };
  std::vector<Keyed> keyed;
  auto visit = [&](const Node& n, const Affine& world, const Rect& local, float alpha, bool clipped, const Rect& clip,
                   int layer, const LayerWalk& cached) {
    keyed.push_back({layer,
                     {const_cast<Node*>(&n), world, alpha, clipped, clip, local, cached.node, cached.world, cached.alpha,
                      cached.inLayer, cached.alphaInLayer}});
  };
  WalkActive(*root_, Affine{}, {0, 0}, {0, 0, 0, 0}, 1.0f, false, {}, 0, LayerWalk{}, Extent(), visit);
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.layer < b.layer; });
  std::vector<DrawItem> items;
  items.reserve(keyed.size());
  for (auto& k : keyed) items.push_back(k.item);
  return items;
}

namespace {

// A node whose rectangle and clip contain the pointer, with its place in draw order.
struct HitCandidate {
  int layer;
  int order;  // tree order among the visited nodes
  const Node* node;
  Vec2 local;
};

}  // namespace

Node* Scene::HitTest(Vec2 point) const {
  // Only the pointer targets whose rectangle and clip hold the point are kept, in the draw
  // list's walk: building and sorting the whole list for each pointer event cost a frame's
  // worth of time over a full scene. Their layers and tree order decide who is on top.
  std::vector<HitCandidate> under;
  int order = 0;
  auto collect = [&](const Node& n, const Affine& world, const Rect& box, float, bool clipped, const Rect& clip,
                     int layer, const LayerWalk&) {
    const int mine = order++;
    if (!TakesPointer(n) || (clipped && !clip.Contains(point))) return;
    const Vec2 local = world.Inverse().Apply(point);
    if (box.Contains(local)) under.push_back({layer, mine, &n, local});
  };
  WalkActive(*root_, Affine{}, {0, 0}, {0, 0, 0, 0}, 1.0f, false, {}, 0, LayerWalk{}, Extent(), collect);
  // Front to back: the higher layer first, then the later in tree order.
  std::sort(under.begin(), under.end(), [](const HitCandidate& a, const HitCandidate& b) {
    return a.layer != b.layer ? a.layer > b.layer : a.order > b.order;
  });
  for (const HitCandidate& c : under) {
    const Node& n = *c.node;
    const Vec2 local = c.local;
    const Rect r = n.LocalRect();
    if (const Hole* hole = n.hole()) {
      if (!hole->blocksPointer) continue;
      if (hole->hole && hole->hole->ActiveInHierarchy()) {
        const Vec2 inHole = hole->hole->WorldTransform().Inverse().Apply(point);
        if (hole->hole->LocalRect().Contains(inHole)) continue;  // the hole lets the pointer through
      }
    }
    if (n.image() && n.image()->alphaHitThreshold > 0 && !n.image()->sprite.empty() && sampler_ && r.w > 0 && r.h > 0) {
      const float u = (local.x - r.x) / r.w, v = (local.y - r.y) / r.h;
      if (sampler_->AlphaAt(n.image()->sprite, u, v) < n.image()->alphaHitThreshold) continue;
    }
    // The hit node blocks what lies below; the event goes to it or its nearest handling ancestor.
    for (const Node* h = &n; h; h = h->Parent())
      if (IsHandler(*h)) return const_cast<Node*>(h);
    return nullptr;
  }
  return nullptr;
}

namespace {

// Visits the active nodes of subtrees that hold ticking parts.
template <typename Fn>
void ForEachActive(Node& node, Fn& fn) {
  if (!node.TickingParts() || !node.ActiveSelf() || node.IsDestroyed()) return;
  fn(node);
  // Index loop: behaviours may add children while we walk.
  for (size_t i = 0; i < node.Children().size(); ++i) ForEachActive(*node.Children()[i], fn);
}

// Visits every node with whether it is active in the hierarchy, except hidden subtrees
// whose behaviours are all at rest already (nothing there to update or to tell).
template <typename Fn>
void ForEachNode(Node& node, bool parentActive, Fn& fn) {
  if (!node.TickingParts()) return;
  const bool active = parentActive && node.ActiveSelf() && !node.IsDestroyed();
  if (!active && node.AwakeBehaviours() == 0) return;
  fn(node, active);
  for (size_t i = 0; i < node.Children().size(); ++i) ForEachNode(*node.Children()[i], active, fn);
}

}  // namespace

void Scene::UpdateBehaviours(float dt) {
  struct Entry {
    Behaviour* behaviour;
    bool active;
  };
  std::vector<Entry> entries;
  auto collect = [&](Node& n, bool active) {
    for (const auto& b : n.Behaviours()) entries.push_back({b.get(), active && b->enabled});
  };
  ForEachNode(*root_, true, collect);
  for (auto& [b, active] : entries) {
    // An earlier behaviour of this frame may have switched this one's node.
    active = active && b->node()->ActiveInHierarchy();
    if (active && !b->wasActive_) {
      b->wasActive_ = true;
      b->node()->AdjustAwake(1);
      b->OnEnable();
    } else if (!active && b->wasActive_) {
      b->wasActive_ = false;
      b->node()->AdjustAwake(-1);
      b->OnDisable();
    }
    if (active && b->wasActive_) b->Update(dt);
  }
}

void Scene::UpdateAnimators(float dt) {
  std::vector<Node*> animated;
  auto collect = [&](Node& n) {
    if (n.animator()) animated.push_back(&n);
  };
  ForEachActive(*root_, collect);
  // An event earlier in this pass may have removed or hidden a node collected later (a
  // fade's middle drops a board): its animation stops at once, or a plane of the old
  // board would land on the new one.
  for (Node* n : animated)
    if (n->ActiveInHierarchy()) n->animator()->Update(dt);
}

void Scene::UpdateParticles(Random& random, float dt) {
  auto update = [&](Node& n) {
    if (n.particles()) n.particles()->Update(random, dt);
  };
  ForEachActive(*root_, update);
}

namespace {

void CollectActivity(const Node& node, SceneActivity& activity) {
  if (!node.TickingParts() || !node.ActiveSelf() || node.IsDestroyed()) return;
  if (!node.Behaviours().empty())
    activity.behaviours = activity.behaviours || std::any_of(node.Behaviours().begin(), node.Behaviours().end(),
                                                             [](const auto& b) { return b->enabled; });
  if (node.animator() && !node.animator()->Resting()) activity.moving = true;
  if (node.particles() && node.particles()->Active()) activity.moving = true;
  for (const auto& child : node.Children()) CollectActivity(*child, activity);
}

}  // namespace

SceneActivity Scene::Activity() const {
  SceneActivity activity;
  CollectActivity(*root_, activity);
  return activity;
}

void Scene::FlushDestroyed() {
  root_->FlushDestroyed([this](Node& removed) {
    std::function<void(Node&)> forget = [&](Node& n) {
      if (scheduler_) scheduler_->StopAll(&n);
      for (const auto& b : n.Behaviours())
        if (scheduler_) scheduler_->StopAll(b.get());
      if (input_) input_->Forget(n);
      for (const auto& child : n.Children()) forget(*child);
    };
    forget(removed);
  });
}

}  // namespace engine
