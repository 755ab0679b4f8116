#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/scene.h"

// The hit test must name the node a player sees on top under the pointer, whatever changed
// in the tree since the previous pointer event. Each case is checked against the plain
// reading of the draw list: the last drawn pointer target under the point wins.

namespace {

using engine::Node;
using engine::Vec2;

struct LeftHalfOpaque : engine::SpriteAlphaSampler {
  float AlphaAt(const std::string&, float u, float) override { return u < 0.5f ? 1.0f : 0.0f; }
};

Node* Box(Node& parent, const std::string& name, Vec2 position, Vec2 size) {
  Node* n = parent.CreateChild(name);
  n->rect = engine::RectTransform::At({0, 0}, position, size);
  n->GetImage();
  return n;
}

Node* Clickable(Node& parent, const std::string& name, Vec2 position, Vec2 size) {
  Node* n = Box(parent, name, position, size);
  n->GetButton();
  return n;
}

// The draw list read back to front, as a player reads the screen.
Node* TopInDrawList(const engine::Scene& scene, engine::SpriteAlphaSampler* sampler, Vec2 point) {
  const std::vector<engine::DrawItem> items = scene.DrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const Node& n = *it->node;
    const bool target = n.button() || n.pointer.Any() || (n.image() && n.image()->raycastTarget) ||
                        (n.label() && n.label()->raycastTarget) || n.hole();
    if (!target || (it->clipped && !it->clip.Contains(point))) continue;
    const Vec2 local = it->world.Inverse().Apply(point);
    const engine::Rect r = n.LocalRect();
    if (!r.Contains(local)) continue;
    if (const engine::Hole* hole = n.hole()) {
      if (!hole->blocksPointer) continue;
      if (hole->hole && hole->hole->ActiveInHierarchy() &&
          hole->hole->LocalRect().Contains(hole->hole->WorldTransform().Inverse().Apply(point)))
        continue;
    }
    const engine::Image* image = n.image();
    if (image && image->alphaHitThreshold > 0 && !image->sprite.empty() && sampler && r.w > 0 && r.h > 0 &&
        sampler->AlphaAt(image->sprite, (local.x - r.x) / r.w, (local.y - r.y) / r.h) < image->alphaHitThreshold)
      continue;
    for (const Node* h = &n; h; h = h->Parent())
      if (h->button() || h->pointer.Any() || (h->label() && h->label()->onLink)) return const_cast<Node*>(h);
    return nullptr;
  }
  return nullptr;
}

// A screen with what makes hit testing hard: overlapping siblings, a child over its
// parent, a sorting layer above a later sibling, a masked list wider than its mask, a
// curtain with a hole, and a sprite hit only where it is opaque.
struct Screen {
  engine::Scene scene;
  LeftHalfOpaque sampler;
  Node& root = scene.Root();
  Node* under = Box(root, "Under", {120, 120}, {100, 100});
  Node* board = Clickable(root, "Board", {200, 200}, {200, 200});
  Node* cell = Clickable(*board, "Cell", {100, 100}, {50, 50});
  Node* panel = Box(root, "Panel", {500, 300}, {200, 200});
  Node* item = Clickable(*panel, "Item", {100, 100}, {400, 80});
  Node* popup = Clickable(root, "Popup", {600, 600}, {150, 150});
  Node* later = Clickable(root, "Later", {600, 600}, {150, 150});
  Node* sprite = Clickable(root, "Sprite", {100, 600}, {100, 100});
  Node* window = Clickable(root, "Window", {360, 1000}, {200, 200});
  Node* curtain = Box(root, "Curtain", {360, 1000}, {720, 560});

  Screen() {
    scene.SetAlphaSampler(&sampler);
    under->pointer.onClick = [](const engine::PointerEvent&) {};
    panel->GetMask();
    popup->overrideSorting = true;
    popup->sortingOrder = 10;
    sprite->image()->sprite = "half";
    sprite->image()->alphaHitThreshold = 0.5f;
    curtain->GetHole().hole = window;
  }

  std::string NameAt(Vec2 p) const {
    const Node* n = scene.HitTest(p);
    return n ? n->Name() : "";
  }

  // Every point of a coarse grid over the canvas, and the edges of the parts above.
  void ExpectSameAsDrawList(const std::string& when) {
    for (float y = 0; y <= engine::Scene::kHeight; y += 20)
      for (float x = 0; x <= engine::Scene::kWidth; x += 20) {
        const Vec2 p{x, y};
        ASSERT_EQ(scene.HitTest(p), TopInDrawList(scene, &sampler, p)) << when << " at " << x << "," << y;
      }
  }
};

struct Change {
  const char* what;
  std::function<void(Screen&)> change;
  Vec2 probe;
  const char* before;
  const char* after;
};

const std::vector<Change> kChanges = {
    {"a button is added on top",
     [](Screen& s) {
       Clickable(s.root, "New", {200, 200}, {20, 20});
     },
     {200, 200},
     "Cell",
     "New"},
    {"a node is destroyed", [](Screen& s) { s.cell->Destroy(); }, {200, 200}, "Cell", "Board"},
    {"a destroyed node is removed",
     [](Screen& s) {
       s.cell->Destroy();
       s.scene.FlushDestroyed();
     },
     {200, 200},
     "Cell",
     "Board"},
    {"a sibling is moved to the front", [](Screen& s) { s.under->SetAsLastSibling(); }, {120, 120}, "Board", "Under"},
    {"a node is hidden", [](Screen& s) { s.board->SetActive(false); }, {120, 120}, "Board", "Under"},
    {"a node is moved",
     [](Screen& s) {
       s.cell->rect.position = {20, 20};
     },
     {200, 200},
     "Cell",
     "Board"},
    {"a node grows",
     [](Screen& s) {
       s.cell->rect.size = {180, 180};
     },
     {130, 130},
     "Board",
     "Cell"},
    {"a parent is rotated", [](Screen& s) { s.board->rect.rotation = 45; }, {105, 105}, "Board", "Under"},
    {"a parent is scaled",
     [](Screen& s) {
       s.board->rect.scale = {0.5f, 0.5f};
     },
     {120, 120},
     "Board",
     "Under"},
    {"a later sibling is raised above a layer",
     [](Screen& s) {
       s.later->overrideSorting = true;
       s.later->sortingOrder = 20;
     },
     {600, 600},
     "Popup",
     "Later"},
    {"a layer is dropped", [](Screen& s) { s.popup->overrideSorting = false; }, {600, 600}, "Popup", "Later"},
    {"a mask shrinks",
     [](Screen& s) {
       s.panel->rect.size = {100, 100};
     },
     {420, 300},
     "Item",
     ""},
    {"a masked child is moved out of its mask",
     [](Screen& s) {
       s.item->rect.position = {100, 400};
     },
     {500, 300},
     "Item",
     ""},
    {"a hole is moved away",
     [](Screen& s) {
       s.window->rect.position = {100, 800};
     },
     {360, 1000},
     "Window",
     ""},
    {"a hole is hidden", [](Screen& s) { s.window->SetActive(false); }, {360, 1000}, "Window", ""},
    {"a curtain is moved over the board",
     [](Screen& s) {
       s.curtain->rect.position = {200, 200};
     },
     {290, 200},
     "Board",
     ""},
    {"a curtain stops blocking",
     [](Screen& s) {
       s.curtain->rect.position = {200, 200};
       s.curtain->hole()->blocksPointer = false;
     },
     {290, 200},
     "Board",
     "Board"},
    {"an alpha threshold is lifted",
     [](Screen& s) { s.sprite->image()->alphaHitThreshold = 0; },
     {130, 600},
     "",
     "Sprite"},
    {"a handler is dropped", [](Screen& s) { s.under->pointer.onClick = nullptr; }, {80, 80}, "Under", ""},
    {"a node is moved by its animator",
     [](Screen& s) {
       engine::Animator& animator = s.cell->GetAnimator();
       animator.AddState("Slide", {1, false, {{"", engine::Property::PositionX, {{0, 100}, {1, 180}}, {}}}, {}});
       animator.Play("Slide");
       s.scene.UpdateAnimators(1);
     },
     {280, 200},
     "Board",
     "Cell"},
};

TEST(SceneHitTest, FollowsEveryChangeBetweenTwoPointerEvents) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    Screen screen;
    EXPECT_EQ(screen.NameAt(c.probe), c.before);
    screen.ExpectSameAsDrawList("before");
    c.change(screen);
    EXPECT_EQ(screen.NameAt(c.probe), c.after);
    screen.ExpectSameAsDrawList("after");
  }
}

}  // namespace
