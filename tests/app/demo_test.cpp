#include <gtest/gtest.h>

#include "app/content.h"
#include "app/options.h"
#include "backend/headless/png_renderer.h"
#include "support/world.h"

namespace {

TEST(Demo, ClickedSquareChangesAndTheScreenRenders) {
  testing_support::World world(3);
  app::Options options;
  auto demo = app::MakeDemo(world.Engine(), options);
  world.Advance(0.5);
  world.Press("Demo/Board/Cell_4_7");
  EXPECT_EQ(world.Get("Demo/Status").label()->text, "Clicked row 4, column 7");
  EXPECT_NE(world.Log().Text().find("CLICK 4,7"), std::string::npos);
  world.Advance(1.0);  // the click's sparks remove themselves
  EXPECT_EQ(world.Get("Demo/Board/Cell_4_7").ChildCount(), 0);

  auto& png = world.Runner().Renderer();
  ASSERT_TRUE(png.Draw(world.Engine().scene)) << png.Error();
  const auto cell = world.Get("Demo/Board/Cell_4_7").WorldCenter();
  const auto other = world.Get("Demo/Board/Cell_0_0").WorldCenter();
  // The clicked square shows the accent colour, an untouched one the sea's.
  EXPECT_EQ(png.PixelAt(int(cell.x), int(cell.y)) >> 8, 0xf4a259u);
  EXPECT_NE(png.PixelAt(int(other.x), int(other.y)) >> 8, 0xf4a259u);
  world.Screenshot("demo");
}

TEST(Demo, BackKeyIsNoticedOncePerPress) {
  testing_support::World world;
  app::Options options;
  auto demo = app::MakeDemo(world.Engine(), options);
  world.Engine().input.BackKey();
  world.Step();
  world.Step();
  EXPECT_EQ(world.Get("Demo/Back").label()->text, "Back key pressed 1 time");
}

TEST(Options, BadArgumentsAreRefusedWithAClearMessage) {
  struct Case {
    std::vector<const char*> args;
    const char* expected;  // part of the message, or "" when the line is fine
  };
  const Case cases[] = {
      {{"marivo", "--headless", "--seed", "42", "--screenshot", "/tmp/x.png", "--at", "1.5"}, ""},
      {{"marivo", "--seed", "-1"}, "--seed needs a whole number"},
      {{"marivo", "--seed", "12abc"}, "--seed needs a whole number"},
      {{"marivo", "--at", "soon"}, "--at"},
      {{"marivo", "--autoplay", "chess"}, "--autoplay"},
      {{"marivo", "--bogus"}, "bogus"},
  };
  for (const auto& c : cases) {
    std::string error, output;
    auto options = app::ParseOptions(static_cast<int>(c.args.size()), c.args.data(), error, output);
    if (*c.expected == 0) {
      ASSERT_TRUE(options) << error;
      EXPECT_TRUE(options->headless);
      EXPECT_EQ(options->seed, 42u);
      EXPECT_DOUBLE_EQ(options->at, 1.5);
    } else {
      EXPECT_FALSE(options);
      EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
  }
}

}  // namespace
