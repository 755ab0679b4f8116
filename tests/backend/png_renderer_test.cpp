#include "backend/headless/png_renderer.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/world.h"

namespace {

// Colour of a pixel without its alpha.
unsigned Rgb(headless::PngRenderer& png, float x, float y) { return png.PixelAt(int(x), int(y)) >> 8; }

struct RenderTest : ::testing::Test {
  testing_support::World world;
  headless::PngRenderer& png = world.Runner().Renderer();

  engine::Image& Square(const std::string& name, engine::Vec2 centre) {
    engine::Node* n = world.Root().CreateChild(name);
    n->rect = engine::RectTransform::At({0, 0}, centre, {200, 200});
    n->GetImage().color = engine::Color::Hex("#ff0000");
    return n->GetImage();
  }
};

TEST_F(RenderTest, FillAmountsShowTheRightPartOfThePicture) {
  auto& horizontal = Square("Bar", {200, 200});
  horizontal.fillMethod = engine::FillMethod::Horizontal;
  horizontal.fillAmount = 0.5f;
  auto& radial = Square("Dial", {500, 200});
  radial.fillMethod = engine::FillMethod::Radial;
  radial.fillAmount = 0.25f;  // clockwise from 12 o'clock: the top-right quarter
  ASSERT_TRUE(png.Draw(world.Engine().scene)) << png.Error();
  EXPECT_EQ(Rgb(png, 150, 200), 0xff0000u);
  EXPECT_NE(Rgb(png, 250, 200), 0xff0000u);
  EXPECT_EQ(Rgb(png, 560, 140), 0xff0000u);
  EXPECT_NE(Rgb(png, 440, 140), 0xff0000u);
  EXPECT_NE(Rgb(png, 560, 260), 0xff0000u);
}

TEST_F(RenderTest, DrawOrderMasksAndAlpha) {
  auto& under = Square("Under", {300, 700});
  auto& over = Square("Over", {300, 700});
  over.color = engine::Color::Hex("#0000ff");
  under.color = engine::Color::Hex("#00ff00");
  ASSERT_TRUE(png.Draw(world.Engine().scene));
  EXPECT_EQ(Rgb(png, 300, 700), 0x0000ffu);
  world.Get("Under").overrideSorting = true;
  world.Get("Under").sortingOrder = 3;
  ASSERT_TRUE(png.Draw(world.Engine().scene));
  EXPECT_EQ(Rgb(png, 300, 700), 0x00ff00u);
  // A mask clips its children to its own rectangle.
  engine::Node* mask = world.Root().CreateChild("Mask");
  mask->rect = engine::RectTransform::At({0, 0}, {600, 1000}, {100, 100});
  mask->GetMask();
  engine::Node* big = mask->CreateChild("Big");
  big->rect = engine::RectTransform::At({0.5f, 0.5f}, {0, 0}, {400, 400});
  big->GetImage().color = engine::Color::Hex("#ffffff");
  world.Get("Over").groupAlpha = 0;  // an invisible group draws nothing
  ASSERT_TRUE(png.Draw(world.Engine().scene));
  EXPECT_EQ(Rgb(png, 600, 1000), 0xffffffu);
  EXPECT_NE(Rgb(png, 600, 1100), 0xffffffu);
  EXPECT_EQ(Rgb(png, 300, 700), 0x00ff00u);
}

}  // namespace

namespace {

TEST(PressedButton, DarkensWhileHeldAndNotWhenSwitchedOff) {
  testing_support::World world;
  engine::Node* button = world.Root().CreateChild("Button");
  button->rect = engine::RectTransform::At({0, 0}, {360, 640}, {200, 100});
  button->GetImage().color = engine::Color::Hex("#c8c8c8");
  button->GetButton().pressedDarken = 0.5f;
  auto& png = world.Runner().Renderer();
  const auto red = [&] { return (png.PixelAt(360, 640) >> 24) & 0xff; };
  ASSERT_TRUE(png.Draw(world.Engine().scene));
  const unsigned idle = red();
  world.Engine().input.PointerDown({360, 640});
  world.Step();
  ASSERT_EQ(world.Engine().input.Pressed(), button);
  ASSERT_TRUE(png.Draw(world.Engine().scene, world.Engine().input.Pressed()));
  EXPECT_NEAR(red(), idle / 2, 2);
  button->GetButton().interactable = false;
  ASSERT_TRUE(png.Draw(world.Engine().scene, world.Engine().input.Pressed()));
  EXPECT_EQ(red(), idle);
}

// A link under a resting mouse pointer takes its label's hover colour.
TEST(HoveredLink, TakesTheHoverColour) {
  testing_support::World world;
  auto& png = world.Runner().Renderer();
  engine::Node* n = world.Root().CreateChild("Notice");
  n->rect = engine::RectTransform::At({0, 0}, {360, 640}, {600, 120});
  auto& label = n->GetLabel();
  label.text = "<link=policy><color=#0000ff>MMMMMM</color></link>";
  label.richText = true;
  label.raycastTarget = true;
  label.fontSize = 64;
  label.onLink = [](const std::string&) {};
  label.doesColorChangeOnHover = true;
  label.hoverColor = engine::Color::Hex("#ff0000");
  auto reds = [&] {
    int count = 0;
    for (int x = 60; x < 660; x += 2)
      for (int y = 590; y < 690; y += 2) count += ((png.PixelAt(x, y) >> 24) & 0xff) > 200 ? 1 : 0;
    return count;
  };
  ASSERT_TRUE(png.Draw(world.Engine().scene)) << png.Error();
  ASSERT_FALSE(label.linkAreas.empty());
  EXPECT_EQ(reds(), 0);
  world.Engine().input.PointerHover({360, 640});
  world.Step();
  ASSERT_EQ(label.hoveredLink, "policy");
  ASSERT_TRUE(png.Draw(world.Engine().scene));
  EXPECT_GT(reds(), 50);
}

// A mouse resting on a button lights it (a plain colour and a picture alike), and only
// while it rests there.
TEST(HoveredButton, LightsUpUnderAMousePointerAndNotOnceItLeaves) {
  testing_support::World world;
  auto& png = world.Runner().Renderer();
  auto make = [&](const std::string& name, engine::Vec2 centre, const std::string& sprite) {
    engine::Node* n = world.Root().CreateChild(name);
    n->rect = engine::RectTransform::At({0, 0}, centre, {200, 100});
    n->GetImage().color = engine::Color::Hex("#808080");
    n->GetImage().sprite = sprite;
    n->GetButton().hoverLighten = 0.5f;
    return n;
  };
  make("Plain", {200, 640}, "");
  make("Picture", {520, 640}, "button_secondary");
  const auto green = [&](int x) { return (png.PixelAt(x, 640) >> 16) & 0xff; };
  ASSERT_TRUE(png.Draw(world.Engine().scene)) << png.Error();
  const unsigned plain = green(200), picture = green(520);
  for (const auto& [x, before] : {std::pair{200, plain}, std::pair{520, picture}}) {
    world.Engine().input.PointerHover({static_cast<float>(x), 640});
    world.Step();
    ASSERT_TRUE(png.Draw(world.Engine().scene));
    EXPECT_GT(green(x), before + before / 5) << x;
    world.Engine().input.PointerLeave();
    world.Step();
    ASSERT_TRUE(png.Draw(world.Engine().scene));
    EXPECT_EQ(green(x), before) << x;
  }
}

}  // namespace

namespace {

TEST_F(RenderTest, ALabelTooLongForItsBoxIsReportedAndOneThatFitsIsNot) {
  auto label = [&](const std::string& name, engine::Vec2 size, bool wrap) {
    engine::Node* n = world.Root().CreateChild(name);
    n->rect = engine::RectTransform::At({0, 0}, {360, 300}, size);
    auto& l = n->GetLabel();
    l.text = "Einstellungen speichern";
    l.fontSize = 32;
    l.wrap = wrap;
    return n;
  };
  label("Fits", {600, 60}, false);
  label("TooNarrow", {200, 50}, false);
  label("WrapsTooLow", {240, 40}, true);  // two lines in the height of one
  label("WrapsInTime", {240, 100}, true);
  ASSERT_TRUE(png.Draw(world.Engine().scene)) << png.Error();
  std::string all;
  for (const auto& overflow : png.LabelOverflows()) all += overflow + "\n";
  EXPECT_EQ(png.LabelOverflows().size(), 2u) << all;
  EXPECT_NE(all.find("TooNarrow"), std::string::npos);
  EXPECT_NE(all.find("WrapsTooLow"), std::string::npos);
}

}  // namespace

namespace {

// As the window draws, a picture that holds one colour for a few frames is made in that
// colour instead of being tinted as it is copied. The two must blend to the same pixels,
// or a redraw of part of it after the switch leaves a seam: pictures copied at their
// size, stretched ones (drawn scaled) and opaque ones alike.
TEST(SteadyTint, APictureMadeInItsColourLooksAsOneTintedAsItIsCopied) {
  testing_support::World world;
  engine::Node* sea = world.Root().CreateChild("Sea");
  sea->rect = engine::RectTransform::Stretch();
  sea->GetImage().sprite = "background_sea";
  const struct {
    const char* sprite;
    engine::Vec2 size;
    engine::Color colour;
  } pictures[] = {
      {"ship_0_1", {64, 64}, {1, 0.54f, 0.12f, 0.3f}},    // at its size
      {"cell", {150, 55}, {0.8f, 1, 0.5f, 0.7f}},         // stretched
      {"background_sea", {130, 90}, {0.4f, 0.6f, 1, 0.5f}},  // opaque, stretched
      {"background_sea", {130, 90}, {0.4f, 0.6f, 1, 1}},     // opaque, stretched, in a colour
  };
  float y = 200;
  for (const auto& p : pictures) {
    engine::Node* n = world.Root().CreateChild(p.sprite);
    n->rect = engine::RectTransform::At({0, 0}, {360.3f, y += 160}, p.size);
    n->GetImage().sprite = p.sprite;
    n->GetImage().color = p.colour;
  }
  headless::PngRenderer steady(*world.Engine().resources), first(*world.Engine().resources);
  steady.SetExactSizes(true);
  first.SetExactSizes(true);
  for (int frame = 0; frame < 5; ++frame) {
    world.Step();
    ASSERT_TRUE(steady.Draw(world.Engine().scene)) << steady.Error();
  }
  ASSERT_TRUE(first.Draw(world.Engine().scene)) << first.Error();
  EXPECT_EQ(steady.DifferingPixels(first, 0), 0);
}

}  // namespace
