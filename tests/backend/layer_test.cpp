// A cached layer: a group that moves whole is drawn from one kept picture, which must be
// redrawn when something on it changes and look like the group drawn node by node.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "backend/headless/png_renderer.h"
#include "engine/engine.h"
#include "support/world.h"

namespace {

using engine::Node;

// The largest difference of a colour channel between two pictures of the same size.
int LargestDifference(const headless::PngRenderer& a, const headless::PngRenderer& b) {
  int largest = 0;
  for (int y = 0; y < 1280; ++y)
    for (int x = 0; x < 720; ++x) {
      const unsigned p = a.PixelAt(x, y), q = b.PixelAt(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)));
    }
  return largest;
}

// Pixels where some colour channel differs by more than `by`.
long PixelsApart(const headless::PngRenderer& a, const headless::PngRenderer& b, int by) {
  long apart = 0;
  for (int y = 0; y < 1280; ++y)
    for (int x = 0; x < 720; ++x) {
      const unsigned p = a.PixelAt(x, y), q = b.PixelAt(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)) > by) {
          ++apart;
          break;
        }
    }
  return apart;
}

// A small board: a frame, a row of cells, a ship on them, a mark drawn apart and a wreck
// over the mark.
class LayerTest : public ::testing::Test {
 protected:
  LayerTest() {
    Node& root = world_.Root();
    Node* sea = root.CreateChild("Sea");
    sea->rect = engine::RectTransform::Stretch();
    sea->GetImage().sprite = "background_sea";
    board_ = root.CreateChild("Board");
    board_->rect = engine::RectTransform::At({0, 0}, {360, 500}, {400, 400});
    board_->GetImage().sprite = "board_frame";
    for (int i = 0; i < 5; ++i) {
      Node* cell = board_->CreateChild("Cell" + std::to_string(i));
      cell->rect = engine::RectTransform::At({0.5f, 0.5f}, {-140.0f + i * 70, 0}, {64, 64});
      cell->GetImage().sprite = "cell";
    }
    ship_ = board_->CreateChild("Ship");
    ship_->rect = engine::RectTransform::At({0.5f, 0.5f}, {0, 0}, {64, 200});
    ship_->rect.rotation = 90;
    ship_->GetImage().sprite = "ship_0_3";
    Node* marks = board_->CreateChild("Marks");
    marks->rect = engine::RectTransform::Stretch();
    marks->layering = Node::Layering::Apart;
    Node* fire = marks->CreateChild("Fire");
    fire->rect = engine::RectTransform::At({0.5f, 0.5f}, {70, 0}, {64, 64});
    fire->GetImage().sprite = "fire_0";
    // Over the mark, so the layer is kept in two stretches on either side of it.
    Node* wreck = board_->CreateChild("Wreck");
    wreck->rect = engine::RectTransform::At({0.5f, 0.5f}, {70, 0}, {64, 64});
    wreck->GetImage().sprite = "ship_0_1";
    wreck->GetImage().color = {0.2f, 0.2f, 0.2f, 0.8f};
  }
  // The picture a renderer that has kept nothing draws now (as the window draws, with
  // `windowed`: to within two levels, as a picture kept in its tint blends).
  long DiffersFromAFreshDrawing(const headless::PngRenderer& drawn, bool windowed) {
    headless::PngRenderer fresh(*world_.Engine().resources);
    fresh.SetExactSizes(windowed);
    EXPECT_TRUE(fresh.Draw(world_.Engine().scene));
    return drawn.DifferingPixels(fresh, windowed ? 2 : 0);
  }

  testing_support::World world_;
  Node* board_ = nullptr;
  Node* ship_ = nullptr;
};

// Drawn with SDL, and as the window draws (the layer's picture blended, scaled and faded
// straight into the pixels).
class LayerDrawing : public LayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LayerDrawing, DrawnFromItsPictureTheLayerLooksAsDrawnNodeByNode) {
  headless::PngRenderer direct(*world_.Engine().resources), cached(*world_.Engine().resources);
  direct.SetExactSizes(GetParam());
  cached.SetExactSizes(GetParam());
  world_.Step();
  ASSERT_TRUE(direct.Draw(world_.Engine().scene));
  board_->layering = Node::Layering::Cached;
  world_.Step();
  ASSERT_TRUE(cached.Draw(world_.Engine().scene));
  // Where the layer's own parts are see-through, its picture blends a little otherwise.
  // Its picture is blended in steps of its own: colours may round apart by a shade.
  // As the window draws, a picture stretched to its rectangle (the ship's art is not of
  // the ship's shape) is resampled by our own blend on the target and by SDL's inside
  // the layer, which place its soft edge a little apart.
  if (GetParam()) {
    EXPECT_LE(PixelsApart(cached, direct, 4), 400 * 400 / 100);
    EXPECT_LE(LargestDifference(cached, direct), 64);
  } else {
    EXPECT_LE(LargestDifference(cached, direct), 4);
  }
  // Its picture moves and fades with it: half the size, half seen, still over the sea.
  board_->rect.scale = {0.5f, 0.5f};
  board_->groupAlpha = 0.5f;
  world_.Step();
  ASSERT_TRUE(cached.Draw(world_.Engine().scene));
  const unsigned sea = cached.PixelAt(360, 250), edge = cached.PixelAt(360 - 90, 500);
  EXPECT_NE(edge, sea);
  EXPECT_EQ(sea, direct.PixelAt(360, 250));
  // Half seen: the frame's colour lies half way between itself and the sea.
  board_->rect.scale = {1, 1};
  board_->groupAlpha = 1;
  board_->layering = Node::Layering::Inherit;
  world_.Step();
  ASSERT_TRUE(direct.Draw(world_.Engine().scene));
  const unsigned frame = direct.PixelAt(360 - 195, 500);
  board_->groupAlpha = 0;
  world_.Step();
  ASSERT_TRUE(direct.Draw(world_.Engine().scene));
  const unsigned under = direct.PixelAt(360 - 195, 500);
  board_->groupAlpha = 0.5f;
  board_->layering = Node::Layering::Cached;
  world_.Step();
  ASSERT_TRUE(cached.Draw(world_.Engine().scene));
  const unsigned half = cached.PixelAt(360 - 195, 500);
  for (int shift = 0; shift < 24; shift += 8) {
    const int expected = (static_cast<int>((frame >> shift) & 0xff) + static_cast<int>((under >> shift) & 0xff)) / 2;
    EXPECT_NEAR(static_cast<int>((half >> shift) & 0xff), expected, 4) << "channel at bit " << shift;
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, LayerDrawing, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AsTheWindowDraws" : "WithSdl"; });

// As the window draws, pictures are kept in textures whose pixels our own blend reads; one
// first needed while a layer's picture was drawn (by SDL, on a canvas of its own) must be
// kept the same way, or it is blended by SDL's copy ever after, a few levels off.
TEST_F(LayerTest, APictureFirstMadeForALayerIsLaterDrawnAsIfMadeOutsideIt) {
  headless::PngRenderer kept(*world_.Engine().resources), fresh(*world_.Engine().resources);
  kept.SetExactSizes(true);
  fresh.SetExactSizes(true);
  board_->layering = Node::Layering::Cached;
  world_.Step();
  ASSERT_TRUE(kept.Draw(world_.Engine().scene));
  // At rest the board is drawn node by node, from the pictures made for its layer.
  board_->layering = Node::Layering::Inherit;
  world_.Step();
  ASSERT_TRUE(kept.Draw(world_.Engine().scene));
  ASSERT_TRUE(fresh.Draw(world_.Engine().scene));
  EXPECT_EQ(kept.DifferingPixels(fresh, 0), 0);
}

TEST_P(LayerDrawing, WhileTheLayerMovesItsPictureFollowsWhatChangesOnIt) {
  headless::PngRenderer incremental(*world_.Engine().resources);
  incremental.SetExactSizes(GetParam());
  board_->layering = Node::Layering::Cached;
  for (int frame = 0; frame < 30; ++frame) {
    // Pans and shrinks, as a board trading places does; the ship is hit half way, a cell
    // lights up, and the board comes to rest drawn node by node again.
    board_->rect.position = {360.0f - frame * 5.0f, 500.0f + frame * 8};
    board_->rect.scale = {1 - frame * 0.016f, 1 - frame * 0.016f};
    if (frame == 12) ship_->GetImage().color = {0.3f, 0.3f, 0.3f, 1};
    if (frame == 20) board_->Find("Cell2")->GetImage().color = {1, 0.2f, 0.2f, 1};
    if (frame == 29) board_->layering = Node::Layering::Inherit;
    world_.Step();
    incremental.DrawChanges(world_.Engine().scene);
    // As the window's loop does: a picture drawn at a rounded size while it moved is
    // drawn at its own once it rests.
    if (GetParam()) incremental.DrawChanges(world_.Engine().scene);
    ASSERT_EQ(DiffersFromAFreshDrawing(incremental, GetParam()), 0) << "frame " << frame;
  }
}

}  // namespace
