// The window without a GPU redraws only what changed; through a match and its end window
// its picture stays the one a full drawing gives.

#include <gtest/gtest.h>

#include "app/content.h"
#include "app/options.h"
#include "backend/headless/png_renderer.h"
#include "support/world.h"

namespace {

class WindowPicture : public ::testing::Test {
 protected:
  WindowPicture() {
    options_.headless = true;
    options_.autoplay = "practice";
    game_ = app::MakeGame(world_.Engine(), options_);
    // The window without a GPU rasterises at exact sizes; so must the full drawing it is
    // held to.
    incremental_.SetExactSizes(true);
    full_.SetExactSizes(true);
  }
  // Steps `seconds` drawing every frame's changes, and compares with a full drawing now and then.
  void PlayAndCompare(double seconds) {
    const int frames = static_cast<int>(seconds * 60);
    for (int frame = 1; frame <= frames; ++frame) {
      world_.Step();
      incremental_.DrawChanges(world_.Engine().scene, world_.Engine().input.Pressed());
      if (frame % 20 != 0 && frame != frames) continue;
      // Moving pictures are drawn at rounded sizes; the pass after puts them at their
      // exact ones, as the window's loop does when they rest.
      incremental_.DrawChanges(world_.Engine().scene, world_.Engine().input.Pressed());
      ASSERT_TRUE(full_.Draw(world_.Engine().scene, world_.Engine().input.Pressed()));
      // A picture kept in the colour it is drawn in blends to within three levels of the
      // same picture tinted as it is copied: which of the two a redraw uses depends on how
      // long the colour has held.
      ASSERT_EQ(incremental_.DifferingPixels(full_, 3), 0) << "at " << world_.Now() << " s";
    }
  }

  testing_support::World world_{5};
  app::Options options_;
  std::unique_ptr<app::Content> game_;
  headless::PngRenderer incremental_{*world_.Engine().resources};
  headless::PngRenderer full_{*world_.Engine().resources};
};

TEST_F(WindowPicture, ChangesOnlyDrawingMatchesFullDrawingsInAMatchAndAtItsEnd) {
  PlayAndCompare(12);  // the opening, shots, shakes, turn changes
  // On to the end window (frames not drawn, as while the window is hidden), then its
  // confetti and the settled window.
  ASSERT_TRUE(world_.AdvanceUntil([&] { return world_.Engine().scene.Root().Find("GameScreen") && game_->Finished(); }, 900));
  PlayAndCompare(4);
}

}  // namespace
