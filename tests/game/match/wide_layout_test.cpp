// The game screen on a window wider than tall: both boards side by side, nothing panning,
// taps landing on the square under them, and a clean return to the portrait layout when
// the window changes shape in a match.

#include "game/match/game_screen_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "backend/sdl/node_renderer.h"
#include "engine/scene.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"
#include "support/world.h"

namespace Marivo {
namespace {

using engine::Rect;
using engine::Vec2;

Rect BoardRect(const BoardPlace& p) {
  const float half = 320 * p.scale;
  return {p.centre.x - half, p.centre.y - half, 2 * half, 2 * half};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const Rect& r, float width) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= 1280; }

// From a barely-wide window to a super-wide one: both boards and both strips fit the
// canvas apart from each other, the rival's board is the larger, and its squares are no
// smaller than the portrait's big board's.
TEST(WideLayout, EveryWideShapeFitsBothBoardsAndStripsApart) {
  const std::pair<int, int> windows[] = {{1001, 1000}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}, {3840, 1080}};
  for (auto [w, h] : windows) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const float width = engine::Scene::CanvasWidthFor(w, h);
    ASSERT_GE(width, engine::Scene::kWideMinWidth);
    const GameScreenLayout l = GameScreenLayoutFor(width);
    EXPECT_FALSE(l.pans);
    EXPECT_TRUE(l.twoStrips);
    const Rect rival = BoardRect(l.big), mine = BoardRect(l.small);
    const Rect firing{l.firingHudX - 360, 0, 720, 224}, firedAt{l.firedAtHudX - 360, 0, 720, 224};
    for (const Rect& r : {rival, mine, firing, firedAt}) EXPECT_TRUE(Inside(r, width)) << r.x << " " << r.w;
    EXPECT_FALSE(Overlap(rival, mine));
    EXPECT_FALSE(Overlap(firing, firedAt));
    for (const Rect& board : {rival, mine})
      for (const Rect& strip : {firing, firedAt}) EXPECT_FALSE(Overlap(board, strip));
    EXPECT_GT(l.big.scale, l.small.scale);
    EXPECT_GE(l.big.scale, 1.0f);
    // Each strip stands over its own board.
    EXPECT_FLOAT_EQ(l.firingHudX, l.big.centre.x);
    EXPECT_FLOAT_EQ(l.firedAtHudX, l.small.centre.x);
    EXPECT_LT(l.leave.y + 50, 1280.0f);
  }
  // Not wider than tall: the portrait layout.
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1000, 1000}, std::pair{390, 844}})
    EXPECT_TRUE(GameScreenLayoutFor(engine::Scene::CanvasWidthFor(w, h)).pans);
}

class WideGameScreenTest : public ::testing::Test {
 protected:
  WideGameScreenTest() : world_(33), game_(world_.Engine()), screen_(world_.Engine(), game_, world_.Root()) {
    game_.SetScreen(&screen_);
    EXPECT_EQ(game_.StartUp(), "");
    world_.Engine().preferences->SetInt("Tuto1", 1);
    world_.Engine().preferences->SetInt("Tuto2", 1);
    gm_.SetGameMode(GameMode::PRACTICE);
    gm_.porcentajeUsoPowerUp_IA = 0;
    gm_.EnterMatch();
  }

  bool MyTurnAcceptsClicks() {
    return gm_.CurrentMatch() && gm_.CurrentMatch()->status_ == MatchStatus::MY_TURN && gm_.CurrentMatch()->clickTime_;
  }
  // The window changes shape; the canvas follows as the window's loop makes it.
  void ResizeWindow(int w, int h) {
    window_ = {w, h};
    world_.Engine().scene.SetWidth(engine::Scene::CanvasWidthFor(w, h));
    world_.Step();
  }
  // Where the layout means the square to be, in window pixels.
  Vec2 PixelOfRivalSquare(RowCol rc) {
    const GameScreenLayout& l = screen_.Layout();
    const engine::Rect extent = world_.Engine().scene.Extent();
    const float cell = 60 * l.big.scale;
    const Vec2 canvas{extent.x + l.big.centre.x + (static_cast<float>(rc.col_) - 4.5f) * cell,
                      l.big.centre.y + (static_cast<float>(rc.row_) - 4.5f) * cell};
    const sdl::Viewport vp = sdl::Viewport::Fit(window_.first, window_.second, world_.Engine().scene.Width());
    return {vp.offsetX + canvas.x * vp.scale, vp.offsetY + canvas.y * vp.scale};
  }
  // A tap at those pixels, mapped back to the canvas as the window maps its mouse.
  void TapPixel(Vec2 pixel) {
    const sdl::Viewport vp = sdl::Viewport::Fit(window_.first, window_.second, world_.Engine().scene.Width());
    const Vec2 at = vp.ToCanvas(pixel.x, pixel.y);
    world_.Engine().input.PointerDown(at);
    world_.Engine().input.PointerUp(at);
    world_.Step();
  }
  // The water square of the rival's board nearest to `near`, not fired at yet.
  RowCol WaterNear(RowCol near) {
    RowCol best{};
    int bestDistance = 1000;
    for (const Square& s : *gm_.CurrentMatch()->rivalsGrid_) {
      const int d = std::abs(s.row_ - near.row_) + std::abs(s.col_ - near.col_);
      if (s.isEmpty_ && !s.isRevealed && d < bestDistance) {
        best = s.Coords();
        bestDistance = d;
      }
    }
    return best;
  }
  int Revealed() {
    int n = 0;
    for (const Square& s : *gm_.CurrentMatch()->rivalsGrid_) n += s.isRevealed ? 1 : 0;
    return n;
  }
  // A tap at the centre of a water square fires there and only there.
  void TapFiresAt(RowCol near) {
    ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 600)) << "never the player's turn";
    const RowCol rc = WaterNear(near);
    SCOPED_TRACE("square " + std::to_string(rc.row_) + "," + std::to_string(rc.col_));
    const int before = Revealed();
    TapPixel(PixelOfRivalSquare(rc));
    EXPECT_TRUE(gm_.CurrentMatch()->rivalsGrid_->At(rc).isRevealed);
    EXPECT_EQ(Revealed(), before + 1);
  }
  // The rectangles of the screen's parts, by path, as laid out now.
  std::map<std::string, engine::RectTransform> Rects() {
    std::map<std::string, engine::RectTransform> rects;
    std::function<void(const engine::Node&, int)> visit = [&](const engine::Node& n, int depth) {
      if (n.Name().rfind("Cell_", 0) == 0 || depth > 4) return;
      rects[n.Path()] = n.rect;
      for (const auto& child : n.Children()) visit(*child, depth + 1);
    };
    visit(screen_.Root(), 0);
    return rects;
  }

  testing_support::World world_;
  GameManager game_;
  MatchEngine& gm_ = game_.MatchEngine();
  GameScreen screen_;
  std::pair<int, int> window_{720, 1280};
};

TEST_F(WideGameScreenTest, TapsLandOnTheSquareUnderThemInBothLayoutsAcrossASwitchMidMatch) {
  ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 600));
  const auto portrait = Rects();
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ResizeWindow(w, h);
    ASSERT_FALSE(screen_.Layout().pans);
    for (RowCol corner : {RowCol(0, 0), RowCol(9, 9), RowCol(0, 9), RowCol(9, 0)}) TapFiresAt(corner);
  }
  // Back to a portrait window: every part is where it was, and taps land again.
  ResizeWindow(720, 1280);
  ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 600));
  world_.Advance(0.5);
  const auto again = Rects();
  for (const auto& [path, rect] : portrait) {
    // What moves with time of itself: the effects, and the timer bar as the turn runs.
    if (path.find("/Effects/") != std::string::npos || path.ends_with("/Timer")) continue;
    auto it = again.find(path);
    if (it == again.end()) continue;  // a mark or an effect made since
    const engine::RectTransform& r = it->second;
    EXPECT_TRUE(r.position == rect.position && r.size == rect.size && r.scale == rect.scale &&
                r.anchorMin == rect.anchorMin && r.anchorMax == rect.anchorMax)
        << path << " moved: " << r.position.x << "," << r.position.y << " size " << r.size.x << "," << r.size.y;
  }
  EXPECT_FALSE(world_.Get("GameScreen/Hud/FiredAtPanel").ActiveSelf());
  TapFiresAt(RowCol(5, 5));
}

TEST_F(WideGameScreenTest, SideBySideNothingMovesAtATurnChangeAndBothHudsStay) {
  ResizeWindow(1920, 1080);
  ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 600));
  engine::Node& rival = world_.Get("GameScreen/Boards/RivalBoard");
  engine::Node& mine = world_.Get("GameScreen/Boards/MyBoard");
  const Vec2 rivalAt = rival.rect.position, mineAt = mine.rect.position;
  EXPECT_EQ(rivalAt, screen_.Layout().big.centre);
  EXPECT_EQ(mineAt, screen_.Layout().small.centre);
  engine::Node& firing = world_.Get("GameScreen/Hud/PlayerHud");
  engine::Node& firedAt = world_.Get("GameScreen/Hud/RivalHud");
  EXPECT_GT(firing.groupAlpha, firedAt.groupAlpha);  // the side whose turn it is stands out
  gm_.ChangeTurnWithDelay(0, "test");
  bool bothShown = true;
  float lowestAlpha = 1;
  // Through the change and into the rival's turn, until its strip has come up.
  int after = 0;
  for (int frame = 0; frame < 200 && after < 30; ++frame) {
    world_.Step();
    if (gm_.CurrentMatch()->status_ == MatchStatus::OTHERS_TURN) ++after;
    EXPECT_EQ(rival.rect.position, rivalAt);
    EXPECT_EQ(mine.rect.position, mineAt);
    lowestAlpha = std::min({lowestAlpha, rival.groupAlpha, mine.groupAlpha});
    bothShown = bothShown && firing.ActiveInHierarchy() && firedAt.ActiveInHierarchy() && firedAt.groupAlpha > 0.5f &&
                firing.groupAlpha > 0.5f;
  }
  EXPECT_EQ(lowestAlpha, 1.0f);
  EXPECT_TRUE(bothShown);
  ASSERT_EQ(after, 30) << "the rival's turn never came";
  EXPECT_GT(firedAt.groupAlpha, firing.groupAlpha);
}

// Shrunk about its top edge above a banner, the wide screen still reaches both sides of
// the window: it lays out wider by as much as it shrinks.
TEST_F(WideGameScreenTest, AboveABannerTheWideScreenStillCoversTheWindowsWidth) {
  ResizeWindow(1920, 1080);
  engine::Node& root = screen_.Root();
  root.rect.pivot = {0.5f, 0};
  root.rect.scale = {0.9f, 0.9f};
  world_.Step();
  const engine::Rect extent = world_.Engine().scene.Extent();
  const engine::Affine world = root.WorldTransform();
  const engine::Rect box = root.LocalRect();
  const float left = world.Apply({box.x, 0}).x, right = world.Apply({box.x + box.w, 0}).x;
  EXPECT_NEAR(left, extent.x, 0.5f);
  EXPECT_NEAR(right, extent.x + extent.w, 0.5f);
  EXPECT_GT(screen_.Layout().width, world_.Engine().scene.Width());
}

// A first-match tip side by side stands under the player's board, clear of the rival's,
// and rings the rival's board as it is drawn.
TEST(WideLayoutTips, TheFirstMatchsTipsStandClearOfTheRivalsBoard) {
  testing_support::World world(33);
  GameManager game(world.Engine());
  GameScreen screen(world.Engine(), game, world.Root());
  game.SetScreen(&screen);
  ASSERT_EQ(game.StartUp(), "");
  world.Engine().scene.SetWidth(engine::Scene::CanvasWidthFor(1920, 1080));
  MatchEngine& gm = game.MatchEngine();
  gm.SetGameMode(GameMode::PRACTICE);
  gm.EnterMatch();
  const engine::Node& bubble = world.Get("CoachMarks/Bubble");
  ASSERT_TRUE(world.AdvanceUntil([&] { return bubble.ActiveInHierarchy() && gm.CurrentMatch() &&
                                              gm.CurrentMatch()->status_ == MatchStatus::MY_TURN; }, 60))
      << "no tip in the first match";
  world.Advance(0.5);
  const engine::Node& rival = world.Get("GameScreen/Boards/RivalBoard");
  auto drawn = [](const engine::Node& n) {
    const Vec2 c = n.WorldCenter(), half = n.ComputedSize() * (0.5f * n.WorldTransform().ScaleFactors().y);
    return Rect{c.x - half.x, c.y - half.y, 2 * half.x, 2 * half.y};
  };
  EXPECT_FALSE(Overlap(drawn(bubble), drawn(rival)));
  const engine::Node& ring = world.Get("CoachMarks/Ring");
  // The first tip of the match points at the board to fire at.
  ASSERT_TRUE(ring.ActiveInHierarchy());
  EXPECT_NEAR(ring.rect.position.x, rival.WorldCenter().x, 1);
  EXPECT_GE(ring.ComputedSize().x, drawn(rival).w);
}

// The leave dialog's curtain covers the whole wide window: a tap on the rival's board
// beside the dialog (outside the portrait column) does not fire.
TEST_F(WideGameScreenTest, ADialogsCurtainTakesTapsBesideItOnAWideWindow) {
  ResizeWindow(1920, 1080);
  ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 600));
  game_.PressExitOnlineMatch();
  world_.Advance(0.5);
  const RowCol rc = WaterNear(RowCol(5, 9));
  const Vec2 pixel = PixelOfRivalSquare(rc);
  const sdl::Viewport vp = sdl::Viewport::Fit(1920, 1080, world_.Engine().scene.Width());
  ASSERT_GT(vp.ToCanvas(pixel.x, pixel.y).x, engine::Scene::kWidth) << "the square lies in the column";
  const int before = Revealed();
  TapPixel(pixel);
  world_.Advance(0.5);
  EXPECT_FALSE(gm_.CurrentMatch()->rivalsGrid_->At(rc).isRevealed);
  EXPECT_EQ(Revealed(), before);
}

}  // namespace
}  // namespace Marivo
