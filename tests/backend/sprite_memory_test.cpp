// The memory the renderer holds for pictures: within its budget however many pictures
// have been drawn, and nothing kept for what the screen no longer shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/headless/png_renderer.h"
#include "backend/sdl/node_renderer.h"
#include "engine/engine.h"
#include "support/world.h"

namespace {

using engine::Node;

constexpr size_t kBudget = sdl::NodeRenderer::kSpriteBudget + sdl::NodeRenderer::kPassingSizesBudget;

Node* FullScreen(Node& parent, const std::string& name, const std::string& sprite) {
  Node* node = parent.CreateChild(name);
  node->rect = engine::RectTransform::Stretch();
  node->GetImage().sprite = sprite;
  return node;
}

TEST(SpriteMemory, PicturesDrawnOneAfterAnotherStayWithinTheBudget) {
  testing_support::World world;
  headless::PngRenderer renderer(*world.Engine().resources);
  renderer.SetExactSizes(true);
  // Full-screen pictures (3.5 MB each), one shown at a time: many times the budget in all.
  const std::vector<std::string> sprites = {
      "background_sea", "board_frame", "cell",      "ship_0_1",  "ship_0_3",  "fire_0",    "avatar_0",  "avatar_1",
      "avatar_2",       "avatar_3",    "avatar_4",  "avatar_5",  "avatar_6",  "avatar_7",  "avatar_8",  "avatar_9",
      "avatar_10",      "avatar_11",   "avatar_12", "avatar_13", "avatar_14", "avatar_15", "avatar_frame"};
  std::vector<Node*> screens;
  for (const std::string& sprite : sprites) screens.push_back(FullScreen(world.Root(), sprite, sprite));
  for (Node* shown : screens) {
    for (Node* screen : screens) screen->SetActive(screen == shown);
    world.Step();
    ASSERT_TRUE(renderer.Draw(world.Engine().scene)) << renderer.Error();
    EXPECT_LE(renderer.SpriteBytes(), kBudget) << shown->Name();
  }
  EXPECT_GT(renderer.SpriteBytes(), 0u);
}

TEST(SpriteMemory, AClosedScreensPicturesAreLetGo) {
  testing_support::World world;
  Node* open = world.Root().CreateChild("Open");
  open->rect = engine::RectTransform::Stretch();
  FullScreen(*open, "Sea", "background_sea");
  Node* closing = world.Root().CreateChild("Closing");
  closing->rect = engine::RectTransform::At({0.5f, 0.5f}, {0, 0}, {600, 600});
  closing->GetImage().sprite = "board_frame";
  Node* avatar = closing->CreateChild("Avatar");
  avatar->rect = engine::RectTransform::At({0.5f, 0.5f}, {0, 0}, {300, 300});
  avatar->GetImage().sprite = "avatar_3";

  // What the open screen alone takes, drawn by a renderer that has kept nothing.
  closing->SetActive(false);
  world.Step();
  headless::PngRenderer alone(*world.Engine().resources);
  alone.SetExactSizes(true);
  alone.DrawChanges(world.Engine().scene);
  const size_t openBytes = alone.SpriteBytes();
  ASSERT_GT(openBytes, 0u);

  closing->SetActive(true);
  world.Step();
  headless::PngRenderer renderer(*world.Engine().resources);
  renderer.SetExactSizes(true);
  renderer.DrawChanges(world.Engine().scene);
  EXPECT_GT(renderer.SpriteBytes(), openBytes);
  closing->Destroy();
  world.Step();
  for (uint64_t frame = 0; frame <= sdl::NodeRenderer::kSweepFrames; ++frame) renderer.DrawChanges(world.Engine().scene);
  EXPECT_EQ(renderer.SpriteBytes(), openBytes);
}

TEST(SpriteMemory, NoLayerLeftNoLayerPictureKept) {
  testing_support::World world;
  FullScreen(world.Root(), "Sea", "background_sea");
  Node* board = world.Root().CreateChild("Board");
  board->rect = engine::RectTransform::At({0.5f, 0.5f}, {0, 0}, {500, 500});
  board->GetImage().sprite = "board_frame";
  FullScreen(*board, "Cell", "cell");
  headless::PngRenderer renderer(*world.Engine().resources);
  renderer.SetExactSizes(true);
  board->layering = Node::Layering::Cached;
  world.Step();
  renderer.DrawChanges(world.Engine().scene);
  EXPECT_TRUE(renderer.HoldsLayerPictures());
  board->layering = Node::Layering::Inherit;
  world.Step();
  renderer.DrawChanges(world.Engine().scene);
  EXPECT_FALSE(renderer.HoldsLayerPictures());
}

}  // namespace
