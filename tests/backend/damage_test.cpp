// Drawing only what changed must give the picture a full drawing gives, pixel for pixel.

#include "backend/sdl/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/headless/png_renderer.h"
#include "engine/engine.h"
#include "support/world.h"

namespace {

const SDL_Rect kCanvas{0, 0, 720, 1280};

TEST(MergeDamage, KeepsFarRegionsApartAndJoinsNearOnes) {
  struct Case {
    const char* what;
    std::vector<SDL_Rect> in;
    std::vector<SDL_Rect> out;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"empty ones are dropped", {{10, 10, 0, 5}, {20, 20, 5, -1}}, {}},
      {"far apart stay apart", {{0, 0, 10, 10}, {500, 900, 20, 20}}, {{0, 0, 10, 10}, {500, 900, 20, 20}}},
      {"near ones join", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 30, 10}}},
      {"a chain joins through its middle", {{0, 0, 10, 10}, {40, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 50, 10}}},
      {"clipped to the canvas", {{-50, -50, 100, 100}}, {{0, 0, 50, 50}}},
      {"outside the canvas goes", {{800, 10, 10, 10}}, {}},
      {"most of the canvas is all of it", {{0, 0, 720, 900}}, {kCanvas}},
  };
  for (const Case& c : cases) {
    const auto out = sdl::MergeDamage(c.in, kCanvas);
    ASSERT_EQ(out.size(), c.out.size()) << c.what;
    for (size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(SDL_RectEquals(&out[i], &c.out[i])) << c.what;
  }
  // Many scattered regions join into a few that still cover each of them, far smaller
  // together than the box around them all.
  std::vector<SDL_Rect> scattered;
  for (int i = 0; i < 40; ++i) scattered.push_back({(i % 8) * 80, (i / 8) * 160, 8, 8});
  const auto out = sdl::MergeDamage(scattered, kCanvas);
  EXPECT_LE(out.size(), 12u);
  long long area = 0;
  for (const SDL_Rect& r : out) area += static_cast<long long>(r.w) * r.h;
  EXPECT_LT(area, 568LL * 648 / 3);
  for (const SDL_Rect& in : scattered) {
    const bool covered = std::any_of(out.begin(), out.end(), [&](const SDL_Rect& r) {
      SDL_Rect both;
      return SDL_IntersectRect(&in, &r, &both) && SDL_RectEquals(&both, &in);
    });
    EXPECT_TRUE(covered) << in.x << "," << in.y;
  }
}

// A scene with every kind of drawing, changed a little at random every frame.
class ChangingScene {
 public:
  explicit ChangingScene(testing_support::World& world) : world_(world), random_(11) {
    engine::Node& root = world.Root();
    engine::Node* sea = root.CreateChild("Sea");
    sea->rect = engine::RectTransform::Stretch();
    sea->GetImage().sprite = "background_sea";
    for (int i = 0; i < 24; ++i) {
      engine::Node* n = root.CreateChild("Thing" + std::to_string(i));
      n->rect = engine::RectTransform::At({0, 0}, {60.0f + (i % 6) * 120, 120.0f + (i / 6) * 260}, {96, 64});
      if (i % 3 != 2) n->GetImage().sprite = i % 3 ? "ship_1_3" : "cell";
      if (i % 4 == 0) n->GetLabel().text = "Word " + std::to_string(i) + " and a longer tail";
      n->GetLabel().fontSize = 26;
      things_.push_back(n);
    }
    things_[5]->GetLabel().wrap = false;  // runs far out of its rectangle
    engine::Node* mask = root.CreateChild("Window");
    mask->rect = engine::RectTransform::At({0, 0}, {360, 1120}, {300, 140});
    mask->GetMask();
    engine::Node* inside = mask->CreateChild("Inside");
    inside->rect = engine::RectTransform::At({0.5f, 0.5f}, {0, 0}, {420, 90});
    inside->GetImage().sprite = "button_primary";
    things_.push_back(inside);
    engine::Node* curtain = root.CreateChild("Curtain");
    curtain->rect = engine::RectTransform::At({0, 0}, {360, 800}, {700, 300});
    curtain->GetHole().hole = things_[13];
    curtain->GetHole().blocksPointer = false;
    confetti_ = root.CreateChild("Confetti");
    confetti_->rect = engine::RectTransform::At({0, 0}, {360, 400}, {10, 10});
    confetti_->GetParticles().sprites = {"confetti_0", "confetti_1"};
  }

  void Change() {
    for (int k = 0; k < 3; ++k) {
      engine::Node* n = things_[static_cast<size_t>(random_.Range(0, static_cast<int>(things_.size())))];
      switch (random_.Range(0, 9)) {
        case 0: n->rect.position = n->rect.position + engine::Vec2{random_.RangeReal(-30, 30), random_.RangeReal(-30, 30)}; break;
        case 1: n->rect.rotation += random_.RangeReal(-40, 40); break;
        case 2: n->rect.scale = {random_.RangeReal(0.5f, 1.6f), random_.RangeReal(0.5f, 1.6f)}; break;
        case 3: n->SetActive(!n->ActiveSelf()); break;
        case 4: if (n->label()) n->GetLabel().text = "Now " + std::to_string(random_.Range(0, 1000)); break;
        case 5: if (n->image()) n->GetImage().color.a = random_.RangeReal(0, 1); break;
        case 6: if (n->Parent() == &world_.Root()) n->SetAsLastSibling(); break;
        case 7: if (n->image()) n->GetImage().fillAmount = random_.RangeReal(0, 1); break;
        case 8: n->groupAlpha = random_.RangeReal(0.3f, 1); break;
      }
    }
    if (random_.Range(0, 20) == 0) confetti_->GetParticles().Burst(random_, 30);
  }

 private:
  testing_support::World& world_;
  engine::Random random_;
  std::vector<engine::Node*> things_;
  engine::Node* confetti_;
};

TEST(DrawChanges, GivesTheFullPictureFrameAfterFrame) {
  testing_support::World world;
  ChangingScene scene(world);
  headless::PngRenderer incremental(*world.Engine().resources);
  headless::PngRenderer full(*world.Engine().resources);
  long redrawn = 0;
  for (int frame = 0; frame < 150; ++frame) {
    scene.Change();
    world.Step();
    redrawn += incremental.DrawChanges(world.Engine().scene);
    ASSERT_TRUE(full.Draw(world.Engine().scene));
    ASSERT_EQ(incremental.DifferingPixels(full), 0) << "frame " << frame;
  }
  // It did draw less than everything, or the test would prove nothing.
  EXPECT_LT(redrawn, 150L * 720 * 1280 * 9 / 10);
}

TEST(DrawChanges, DrawsNothingWhenNothingChanged) {
  testing_support::World world;
  ChangingScene scene(world);
  headless::PngRenderer incremental(*world.Engine().resources);
  world.Step();
  EXPECT_EQ(incremental.DrawChanges(world.Engine().scene), 720L * 1280);  // the first picture is whole
  world.Step();
  EXPECT_EQ(incremental.DrawChanges(world.Engine().scene), 0);
  world.Get("Thing3").rect.position.x += 5;
  world.Step();
  const long moved = incremental.DrawChanges(world.Engine().scene);
  EXPECT_GT(moved, 0);
  EXPECT_LT(moved, 720L * 1280 / 20);
}

}  // namespace
