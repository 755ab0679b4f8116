#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"

namespace {

struct NoAlpha : engine::SpriteAlphaSampler {
  // A sprite that is opaque only on its left half.
  float AlphaAt(const std::string&, float u, float) override { return u < 0.5f ? 1.0f : 0.0f; }
};

struct SceneTest : ::testing::Test {
  engine::Engine engine{std::make_unique<engine::ManualClock>(), std::make_unique<engine::Random>(1),
                        std::make_unique<engine::MemoryPreferences>(), std::make_unique<engine::Resources>("/nonexistent"),
                        std::make_unique<engine::FixedSystemInfo>()};
  engine::Node& root = engine.scene.Root();

  engine::Node* Box(engine::Node& parent, const std::string& name, engine::Vec2 center, engine::Vec2 size) {
    engine::Node* n = parent.CreateChild(name);
    n->rect = engine::RectTransform::At({0, 0}, center, size);
    n->GetImage();
    return n;
  }
  void Click(engine::Vec2 p) {
    engine.input.PointerDown(p);
    engine.input.PointerUp(p);
    engine.Frame(0.016f);
  }
};

TEST_F(SceneTest, ChildPlacementFollowsAnchorsPivotAndParentRotation) {
  engine::Node* panel = Box(root, "Panel", {360, 640}, {200, 100});
  engine::Node* corner = panel->CreateChild("Corner");
  corner->rect = engine::RectTransform::At({1, 1}, {0, 0}, {10, 10});  // bottom-right corner
  EXPECT_NEAR(corner->WorldCenter().x, 460, 1e-3);
  EXPECT_NEAR(corner->WorldCenter().y, 690, 1e-3);
  engine::Node* fill = panel->CreateChild("Fill");
  fill->rect = engine::RectTransform::Stretch();
  EXPECT_EQ(fill->ComputedSize(), (engine::Vec2{200, 100}));
  panel->rect.rotation = 90;  // counter-clockwise: the bottom-right corner swings to the top-right
  EXPECT_NEAR(corner->WorldCenter().x, 410, 1e-3);
  EXPECT_NEAR(corner->WorldCenter().y, 540, 1e-3);
  EXPECT_EQ(root.Find("Panel/Corner"), corner);
  EXPECT_EQ(corner->Path(), "Canvas/Panel/Corner");
  EXPECT_EQ(root.Find("Panel/Nothing"), nullptr);
}

TEST_F(SceneTest, HitTestPicksTopMostByDrawOrderAndRespectsAlphaThreshold) {
  std::vector<std::string> clicks;
  auto clickable = [&](engine::Node* n) {
    n->GetButton().onClick = [&clicks, n] { clicks.push_back(n->Name()); };
  };
  engine::Node* back = Box(root, "Back", {100, 100}, {100, 100});
  engine::Node* front = Box(root, "Front", {100, 100}, {100, 100});
  clickable(back);
  clickable(front);
  Click({100, 100});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Front"}));
  // A sorting layer above the default puts the earlier sibling on top.
  back->overrideSorting = true;
  back->sortingOrder = 5;
  Click({100, 100});
  EXPECT_EQ(clicks.back(), "Back");
  // With an alpha threshold, the transparent right half lets the click through.
  NoAlpha sampler;
  engine.scene.SetAlphaSampler(&sampler);
  back->image()->sprite = "half";
  back->image()->alphaHitThreshold = 0.5f;
  Click({130, 100});
  EXPECT_EQ(clicks.back(), "Front");
  Click({70, 100});
  EXPECT_EQ(clicks.back(), "Back");
  // Inactive nodes take no hits; a plain image above blocks what is below it.
  back->SetActive(false);
  Box(root, "Curtain", {100, 100}, {300, 300});
  Click({100, 100});
  EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(SceneTest, NodeDestroyedInItsClickHandlerIsGoneAfterTheFrameAndNothingDangles) {
  engine::Node* cell = Box(root, "Cell", {50, 50}, {40, 40});
  int sequenceRuns = 0;
  engine.scheduler.Invoke(cell, 1.0, [&] { ++sequenceRuns; });
  cell->GetButton().onClick = [&, cell] {
    cell->Destroy();
    root.DestroyChildren();
    EXPECT_TRUE(cell->IsDestroyed());
  };
  cell->pointer.onClick = [&](const engine::PointerEvent&) { ADD_FAILURE() << "destroyed node got a second handler"; };
  Click({50, 50});
  EXPECT_EQ(root.ChildCount(), 0);
  EXPECT_EQ(root.Find("Cell"), nullptr);
  // Its delayed call went with it, and a press on the empty spot reaches nothing.
  static_cast<engine::ManualClock&>(*engine.clock).Advance(2.0);
  engine.Frame(2.0f);
  Click({50, 50});
  EXPECT_EQ(sequenceRuns, 0);
}

TEST_F(SceneTest, DragGoesToThePressedNodeAndSuppressesTheClick) {
  engine::Node* ship = Box(root, "Ship", {100, 100}, {60, 120});
  std::vector<std::string> events;
  ship->pointer.onDragBegin = [&](const engine::PointerEvent&) { events.push_back("begin"); };
  ship->pointer.onDrag = [&](const engine::PointerEvent& e) { events.push_back("drag " + std::to_string(int(e.delta.y))); };
  ship->pointer.onDragEnd = [&](const engine::PointerEvent&) { events.push_back("end"); };
  ship->pointer.onClick = [&](const engine::PointerEvent&) { events.push_back("click"); };
  engine.input.PointerDown({100, 100});
  engine.input.PointerMove({100, 104});  // below the threshold: still a press
  engine.input.PointerMove({100, 130});
  engine.input.PointerMove({100, 300});  // far outside the ship: the drag stays with it
  engine.input.PointerUp({100, 300});
  engine.Frame(0.016f);
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "drag 26", "drag 170", "end"}));
}

TEST_F(SceneTest, TheBackKeyIsNotTheAppsWhilePaused) {
  // A full-screen ad (or any screen in front) pauses the app and takes the key.
  engine.input.Pause(true);
  engine.input.BackKey();
  engine.Frame(0.016f);
  EXPECT_FALSE(engine.input.BackKeyDown());
  // Back in front: pressed after the resume in one frame, or in a later frame.
  engine.input.Pause(false);
  engine.input.BackKey();
  engine.Frame(0.016f);
  EXPECT_TRUE(engine.input.BackKeyDown());
  engine.input.BackKey();
  engine.Frame(0.016f);
  EXPECT_TRUE(engine.input.BackKeyDown());
}

TEST_F(SceneTest, BackKeyIsSeenForOneFrameAndBehavioursAreEnabledAgainAfterReactivation) {
  struct Counter : engine::Behaviour {
    int enables = 0, disables = 0, updates = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void Update(float) override { ++updates; }
  };
  engine::Node* holder = root.CreateChild("Holder");
  auto* counter = holder->Add<Counter>();
  engine.input.BackKey();
  engine.Frame(0.016f);
  EXPECT_TRUE(engine.input.BackKeyDown());
  engine.Frame(0.016f);
  EXPECT_FALSE(engine.input.BackKeyDown());
  holder->SetActive(false);
  engine.Frame(0.016f);
  holder->SetActive(true);
  engine.Frame(0.016f);
  EXPECT_EQ(counter->enables, 2);
  EXPECT_EQ(counter->disables, 1);
  EXPECT_EQ(counter->updates, 3);
}

// A hidden subtree is passed by once its behaviours have been told they stopped; what it
// holds starts again when it shows, however deep, and a removed subtree leaves nothing
// counted behind.
TEST_F(SceneTest, HiddenSubtreesAreToldOnceAndWokenAgainWhenShown) {
  struct Counter : engine::Behaviour {
    int enables = 0, disables = 0, updates = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void Update(float) override { ++updates; }
  };
  engine::Node* screen = root.CreateChild("Screen");
  auto* deep = screen->CreateChild("Panel")->CreateChild("Row")->Add<Counter>();
  auto* near = screen->Add<Counter>();
  engine.Frame(0.016f);
  EXPECT_EQ(root.AwakeBehaviours(), 2);

  screen->SetActive(false);
  for (int i = 0; i < 5; ++i) engine.Frame(0.016f);
  EXPECT_EQ(deep->disables, 1);
  EXPECT_EQ(near->disables, 1);
  EXPECT_EQ(deep->updates, 1);
  EXPECT_EQ(root.AwakeBehaviours(), 0);

  // Built while hidden: nothing runs until the screen shows, then it starts with the rest.
  auto* late = screen->CreateChild("Late")->Add<Counter>();
  engine.Frame(0.016f);
  EXPECT_EQ(late->enables, 0);

  screen->SetActive(true);
  engine.Frame(0.016f);
  EXPECT_EQ(deep->enables, 2);
  EXPECT_EQ(deep->updates, 2);
  EXPECT_EQ(late->enables, 1);
  EXPECT_EQ(late->updates, 1);
  EXPECT_EQ(root.AwakeBehaviours(), 3);

  // A node that ran earlier in a frame is destroyed later in it, and removed at the frame's
  // end still counted as running: its count goes with it.
  struct Destroyer : engine::Behaviour {
    engine::Node* target = nullptr;
    void Update(float) override {
      if (target) target->Destroy();
      target = nullptr;
    }
  };
  engine::Node* doomed = root.CreateChild("Doomed");
  doomed->CreateChild("Inside")->Add<Counter>();
  auto* destroyer = root.CreateChild("Destroyer")->Add<Destroyer>();
  engine.Frame(0.016f);
  EXPECT_EQ(root.AwakeBehaviours(), 5);
  destroyer->target = doomed;
  engine.Frame(0.016f);
  EXPECT_EQ(root.ChildCount(), 2);
  EXPECT_EQ(root.AwakeBehaviours(), 4);
  EXPECT_EQ(screen->AwakeBehaviours(), 3);
}

TEST(RichText, ColoursLinksAndLineBreaks) {
  auto runs = engine::ParseRichText("Read <link=privacy><color=#3399ff>our policy</color></link>.\r\nOk <b>now</b> <i>", {}, false);
  ASSERT_GE(runs.size(), 6u);
  EXPECT_EQ(runs[0].text, "Read ");
  EXPECT_EQ(runs[1].text, "our policy");
  EXPECT_EQ(runs[1].link, "privacy");
  EXPECT_NEAR(runs[1].color.b, 1.0f, 1e-3);
  EXPECT_EQ(runs[2].text, ".");
  EXPECT_EQ(runs[2].link, "");
  EXPECT_EQ(runs[3].text, "\n");
  EXPECT_TRUE(runs[5].bold);
  EXPECT_EQ(runs.back().text, "<i>");  // unknown tags stay as text
}

}  // namespace

namespace {

TEST(SceneBookkeeping, PartsBuiltBeforeAttachingStillTickAndRemovedSubtreesStopCounting) {
  engine::Engine engine{std::make_unique<engine::ManualClock>(), std::make_unique<engine::Random>(1),
                        std::make_unique<engine::MemoryPreferences>(), std::make_unique<engine::Resources>("/nonexistent"),
                        std::make_unique<engine::FixedSystemInfo>()};
  // A template builds a subtree with an animator deep inside before it joins the scene.
  auto subtree = std::make_unique<engine::Node>("Effect");
  engine::Node* plane = subtree->CreateChild("Body")->CreateChild("Plane");
  int events = 0;
  plane->GetAnimator().AddState("Fly", engine::Clip{0.5f, false, {}, {{0.5f, "Impact"}}});
  plane->GetAnimator().On("Impact", [&] { ++events; });
  engine::Node* effect = engine.scene.Root().AddChild(std::move(subtree));
  EXPECT_EQ(engine.scene.Root().TickingParts(), 1);
  engine.Frame(1.0f);
  EXPECT_EQ(events, 1);
  effect->Destroy();
  engine.Frame(0.016f);
  EXPECT_EQ(engine.scene.Root().TickingParts(), 0);
  EXPECT_EQ(engine.scene.Root().ChildCount(), 0);
  EXPECT_FALSE(engine.scene.Root().HasDestroyedBelow());
}

// A mouse resting on a button marks it hovered, and the link under it on a label; the
// mark follows the pointer, goes while a press is held, when the pointer leaves the window
// and with a node that is destroyed or switched off, and follows what a click opens under a
// still pointer.
TEST_F(SceneTest, AHoveringMouseMarksTheButtonAndTheLinkUnderIt) {
  engine::Node* left = Box(root, "Left", {100, 100}, {100, 100});
  engine::Node* right = Box(root, "Right", {300, 100}, {100, 100});
  for (engine::Node* n : {left, right}) n->GetButton();
  engine::Node* text = root.CreateChild("Text");
  text->rect = engine::RectTransform::At({0, 0}, {200, 400}, {200, 100});
  text->GetLabel().onLink = [](const std::string&) {};
  text->GetLabel().raycastTarget = true;
  // Where the renderer laid the link out, in the label's own space (origin at its centre).
  text->GetLabel().linkAreas = {{{0, -20, 80, 40}, "policy"}};
  auto hover = [&](engine::Vec2 p) {
    engine.input.PointerHover(p);
    engine.Frame(0.016f);
  };
  hover({100, 100});
  EXPECT_EQ(engine.input.Hovered(), left);
  EXPECT_TRUE(left->button()->hovered);
  hover({300, 100});
  EXPECT_FALSE(left->button()->hovered);
  EXPECT_TRUE(right->button()->hovered);
  // Held down, nothing hovers; once released, the button under the pointer does again.
  engine.input.PointerDown({300, 100});
  engine.Frame(0.016f);
  EXPECT_FALSE(right->button()->hovered);
  engine.input.PointerUp({300, 100});
  engine.Frame(0.016f);
  EXPECT_TRUE(right->button()->hovered);
  // A popup that a click opens under the still pointer takes the hover; once it is gone,
  // the button under it has the hover again.
  engine::Node* popup = nullptr;
  right->button()->onClick = [&] {
    popup = Box(root, "Popup", {300, 100}, {120, 120});
    popup->GetButton();
  };
  Click({300, 100});
  EXPECT_FALSE(right->button()->hovered);
  EXPECT_EQ(engine.input.Hovered(), popup);
  popup->Destroy();
  engine.Frame(0.016f);
  engine.Frame(0.016f);
  EXPECT_TRUE(right->button()->hovered);
  // A hovered button switched off loses the mark with no pointer event.
  right->SetActive(false);
  engine.Frame(0.016f);
  EXPECT_FALSE(right->button()->hovered);
  right->SetActive(true);
  // The link of a label, only over its words.
  hover({240, 400});
  EXPECT_EQ(text->label()->hoveredLink, "policy");
  hover({150, 400});
  EXPECT_EQ(text->label()->hoveredLink, "");
  hover({240, 400});
  engine.input.PointerLeave();
  engine.Frame(0.016f);
  EXPECT_EQ(text->label()->hoveredLink, "");
  EXPECT_EQ(engine.input.Hovered(), nullptr);
}

}  // namespace
