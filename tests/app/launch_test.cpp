// From the first frame to the main menu the launch reads as one sequence: whichever
// screen shows the logo (the splash, the loading screen, the launch overlay, the menu),
// it never jumps from one frame to the next.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/content.h"
#include "app/options.h"
#include "engine/engine.h"
#include "support/world.h"

namespace {

struct Seen {
  std::string path;
  engine::Rect rect;  // on the canvas
};

float EffectiveAlpha(const engine::Node& node) {
  float alpha = node.image() ? node.image()->color.a : 1;
  for (const engine::Node* n = &node; n; n = n->Parent()) alpha *= n->groupAlpha;
  return alpha;
}

engine::Rect CanvasRect(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const engine::Affine world = node.WorldTransform();
  const engine::Vec2 a = world.Apply({local.x, local.y});
  const engine::Vec2 b = world.Apply({local.x + local.w, local.y + local.h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void VisibleLogos(const engine::Node& node, std::vector<Seen>& out) {
  if (!node.ActiveSelf()) return;
  if (node.image() && node.image()->sprite == "logo" && EffectiveAlpha(node) > 0.01f)
    out.push_back({node.Path(), CanvasRect(node)});
  for (const auto& child : node.Children()) VisibleLogos(*child, out);
}

// How far apart two placements are: the largest move of an edge.
float Distance(const engine::Rect& a, const engine::Rect& b) {
  return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.x + a.w - b.x - b.w),
                   std::abs(a.y + a.h - b.y - b.h)});
}

TEST(Launch, TheLogoNeverJumpsFromTheSplashToTheMainMenu) {
  testing_support::World world(1);
  app::Options options;
  options.headless = true;
  auto game = app::MakeGame(world.Engine(), options);
  // A frame at 60 per second moves an edge of the gliding logo by well under 16 px.
  constexpr float kMostPerFrame = 16;
  std::vector<Seen> before;
  std::vector<std::string> screens;
  for (int frame = 0; frame < 7 * 60; ++frame) {
    world.Step();
    std::vector<Seen> now;
    VisibleLogos(world.Root(), now);
    for (const Seen& seen : now) {
      if (std::find(screens.begin(), screens.end(), seen.path) == screens.end()) screens.push_back(seen.path);
      if (before.empty()) continue;
      float nearest = 1e9f;
      for (const Seen& last : before) nearest = std::min(nearest, Distance(seen.rect, last.rect));
      EXPECT_LE(nearest, kMostPerFrame) << seen.path << " at " << world.Now() << " s";
    }
    if (!now.empty()) before = now;
  }
  // Every screen of the launch was seen showing its logo, the menu's last.
  auto shown = [&](const std::string& part) {
    return std::any_of(screens.begin(), screens.end(), [&](const std::string& p) { return p.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(shown("Splash/Logo"));
  EXPECT_TRUE(shown("Loading/Logo"));
  EXPECT_TRUE(shown("AppOpenAdLoading/Logo"));
  EXPECT_TRUE(shown("MainMenu/Logo"));
  ASSERT_FALSE(before.empty());
  EXPECT_NE(before.back().path.find("MainMenu/Logo"), std::string::npos);
}

}  // namespace
