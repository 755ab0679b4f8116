// First-match tips: each shows once, "Tuto1" and "Tuto2" keep them done across launches,
// the settings entry brings them back, and they never stand in the way of a control.

#include "game/frontend/coach_marks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/preferences.h"
#include "game/economy/saved_state.h"
#include "front_end_fixture.h"

namespace Marivo {
namespace {

using T = CoachTip;
constexpr T kPreMatch[] = {T::Drag, T::Rotate, T::Random, T::Ready};
constexpr T kMatch[] = {T::Fire, T::Timer, T::HitAgain, T::PowerUps};

TEST(CoachMarksTest, EachTipShowsOnceInTheOrderReachedAndTheGuidanceIsSavedAsDone) {
  engine::MemoryPreferences prefs;
  SavedState saved(prefs);
  CoachMarks marks(saved);
  for (int pass = 0; pass < 2; ++pass)
    for (T tip : kPreMatch) marks.Offer(tip);
  for (T tip : kPreMatch) {
    ASSERT_EQ(marks.Current(), tip);
    EXPECT_EQ(prefs.GetInt("Tuto1"), 0);  // done only once every tip of it was shown
    marks.Dismiss();
    marks.Offer(tip);  // asked again after it was shown: never again
  }
  EXPECT_EQ(marks.Current(), std::nullopt);
  EXPECT_EQ(prefs.GetInt("Tuto1"), 1);
  EXPECT_GE(prefs.Saves(), 1);
  // The match's guidance is its own.
  EXPECT_EQ(prefs.GetInt("Tuto2"), 0);
  marks.Offer(T::Timer);
  marks.Offer(T::Fire);
  EXPECT_EQ(marks.Current(), T::Timer);
}

TEST(CoachMarksTest, DoneGuidanceShowsNothingAtTheNextLaunchUntilTheSettingsAskAgain) {
  engine::MemoryPreferences prefs;
  prefs.SetInt("Tuto1", 1);
  prefs.SetInt("Tuto2", 1);
  SavedState saved(prefs);
  CoachMarks marks(saved);
  for (T tip : kPreMatch) marks.Offer(tip);
  for (T tip : kMatch) marks.Offer(tip);
  EXPECT_EQ(marks.Current(), std::nullopt);
  marks.ShowAgain();
  EXPECT_EQ(prefs.GetInt("Tuto1"), 0);
  EXPECT_EQ(prefs.GetInt("Tuto2"), 0);
  for (T tip : kMatch) {
    marks.Offer(tip);
    ASSERT_EQ(marks.Current(), tip);
    marks.Dismiss();
  }
  EXPECT_EQ(prefs.GetInt("Tuto2"), 1);
  // Tips shown before the settings asked come back too.
  marks.ShowAgain();
  marks.Offer(T::Fire);
  EXPECT_EQ(marks.Current(), T::Fire);
}

// "Skip tips" ends every tip still to come, the pre-match screen's and the match's alike.
TEST(CoachMarksTest, SkipEndsEveryTipStillToComeOnEitherScreen) {
  engine::MemoryPreferences prefs;
  SavedState saved(prefs);
  CoachMarks marks(saved);
  marks.Offer(T::Drag);
  marks.Offer(T::Fire);
  marks.Skip();
  EXPECT_EQ(prefs.GetInt("Tuto1"), 1);
  EXPECT_EQ(prefs.GetInt("Tuto2"), 1);
  for (T tip : kPreMatch) EXPECT_TRUE(marks.WasShown(tip));
  for (T tip : kMatch) EXPECT_TRUE(marks.WasShown(tip));
  EXPECT_EQ(marks.Current(), std::nullopt);
  marks.Offer(T::HitAgain);
  EXPECT_EQ(marks.Current(), std::nullopt);
}

class CoachMarkScreensTest : public frontend_testing::FrontEndTest {
 protected:
  engine::Node* Bubble() { return world_.Root().Find("CoachMarks/Bubble"); }
  bool Showing() {
    engine::Node* b = Bubble();
    return b && b->ActiveInHierarchy();
  }
  std::string Shown() { return Showing() ? world_.Get("CoachMarks/Bubble/Text").label()->text : ""; }
  std::string TextOf(T tip) { return Eco().Text(CoachMarks::TextKey(tip)); }
  // Until the board takes the player's tap.
  bool WaitForMyTurn() {
    return world_.AdvanceUntil(
        [&] {
          const MarivoMatch* m = Match().CurrentMatch();
          return m && m->status_ == MatchStatus::MY_TURN && m->clickTime_;
        },
        20);
  }
};

TEST_F(CoachMarkScreensTest, AFirstPlayerIsWalkedThroughThePreMatchScreenAndTheFirstTurn) {
  Press("MainMenu/Buttons/Practice");
  Settle(0.5);
  for (T tip : kPreMatch) {
    ASSERT_EQ(Shown(), TextOf(tip));
    world_.Press("CoachMarks/Bubble/Ok");
    world_.Step();
  }
  EXPECT_FALSE(Showing());
  EXPECT_EQ(Prefs().GetInt("Tuto1"), 1);

  Game().PressLastPlayButton();
  ASSERT_TRUE(WaitForMyTurn());
  world_.Step();
  ASSERT_EQ(Shown(), TextOf(T::Fire));
  // The first match is calm: while a tip is up the turn timer stands still, so no shot is
  // fired for the player however long the tip is read.
  const double turnTime = Match().turnTime;
  world_.Advance(turnTime + 3);
  EXPECT_EQ(Match().Stats().autoShotsByPlayer, 0);
  EXPECT_EQ(Shown(), TextOf(T::Fire));
  // The tip does not block the board: a tap on a square fires, and that ends the tip.
  const int shots = Match().Stats().shotsByPlayer;
  RowCol open;
  for (const Square& sq : *Match().CurrentMatch()->rivalsGrid_)
    if (!sq.isRevealed) open = sq.Coords();
  world_.Press("GameScreen/Boards/RivalBoard/Cells/Cell_" + std::to_string(open.row_) + "_" +
               std::to_string(open.col_));
  world_.Step();
  EXPECT_EQ(Match().Stats().shotsByPlayer, shots + 1);
  EXPECT_NE(Shown(), TextOf(T::Fire));
  // The timer's tip comes before the timer can fire a shot, and holds it too.
  ASSERT_TRUE(world_.AdvanceUntil([&] { return Showing(); }, 120));
  EXPECT_EQ(Shown(), TextOf(T::Timer));
  EXPECT_EQ(Match().Stats().autoShotsByPlayer, 0);
  world_.Advance(turnTime + 3);
  EXPECT_EQ(Match().Stats().autoShotsByPlayer, 0);
  // Once the tips are answered the timer runs again and fires when the turn is over.
  world_.Press("CoachMarks/Bubble/Skip");
  world_.Step();
  EXPECT_FALSE(Showing());
  EXPECT_EQ(Prefs().GetInt("Tuto2"), 1);
  const double from = world_.Now();
  ASSERT_TRUE(world_.AdvanceUntil([&] { return Match().Stats().autoShotsByPlayer > 0; }, turnTime + 2));
  EXPECT_GE(world_.Now() - from, turnTime - 1);  // the held time did not count as the turn's
}

// "Skip tips" on the pre-match screen ends the match's tips as well.
TEST_F(CoachMarkScreensTest, ASkipOnThePreMatchScreenLeavesNoTipInTheMatch) {
  Press("MainMenu/Buttons/Practice");
  Settle(0.5);
  ASSERT_EQ(Shown(), TextOf(T::Drag));
  world_.Press("CoachMarks/Bubble/Skip");
  world_.Step();
  EXPECT_FALSE(Showing());
  EXPECT_EQ(Prefs().GetInt("Tuto1"), 1);
  EXPECT_EQ(Prefs().GetInt("Tuto2"), 1);
  Game().PressLastPlayButton();
  // Through the player's first turns: no tip, and the timer fires as in any match.
  for (int turn = 0; turn < 2; ++turn) {
    ASSERT_TRUE(WaitForMyTurn());
    for (int frame = 0; frame < 30; ++frame) {
      world_.Step();
      ASSERT_FALSE(Showing()) << "turn " << turn;
    }
    const int autoShots = Match().Stats().autoShotsByPlayer;
    ASSERT_TRUE(world_.AdvanceUntil([&] { return Match().Stats().autoShotsByPlayer > autoShots; }, 15));
    ASSERT_TRUE(world_.AdvanceUntil(
        [&] { return Match().IsMatchFinished() || Match().CurrentMatch()->status_ != MatchStatus::MY_TURN; }, 120));
  }
}

// The board takes taps from the frame the turn begins; a tap in that very frame follows
// the fire tip exactly as a tap a frame later would. (The turn begins early in the frame,
// with the pacing, so the tip is already up in that frame.)
TEST_F(CoachMarkScreensTest, ATapInTheTurnsFirstFrameFollowsTheFireTipAndTheTimerTipComesNext) {
  Prefs().SetInt("Tuto1", 1);
  EnterPractice();
  const MarivoMatch& match = *Match().CurrentMatch();
  // The frame in which the turn began (the match may open with it).
  if (!(match.status_ == MatchStatus::MY_TURN && match.clickTime_)) {
    ASSERT_TRUE(WaitForMyTurn());
  }
  ASSERT_EQ(Shown(), TextOf(T::Fire)) << "the turn's first frame shows the fire tip";
  RowCol water;
  for (const Square& sq : *Match().CurrentMatch()->rivalsGrid_)
    if (!sq.isRevealed && sq.isEmpty_) water = sq.Coords();
  const int shots = Match().Stats().shotsByPlayer;
  world_.Press("GameScreen/Boards/RivalBoard/Cells/Cell_" + std::to_string(water.row_) + "_" +
               std::to_string(water.col_));
  ASSERT_EQ(Match().Stats().shotsByPlayer, shots + 1);
  EXPECT_TRUE(Game().Coach().WasShown(T::Fire));
  EXPECT_EQ(Shown(), TextOf(T::Timer));
  // The fire tip does not come back in the player's next turn.
  ASSERT_TRUE(world_.AdvanceUntil([&] { return Match().CurrentMatch()->status_ == MatchStatus::OTHERS_TURN; }, 10));
  ASSERT_TRUE(WaitForMyTurn());
  world_.Step();
  EXPECT_NE(Shown(), TextOf(T::Fire));
}

// Tips need not be answered: a pre-match tip left up when the match starts waits for the
// next pre-match screen and does not hold back the match's own.
TEST_F(CoachMarkScreensTest, APreMatchTipLeftUnansweredDoesNotHoldBackTheMatchTips) {
  Press("MainMenu/Buttons/Practice");
  Settle(0.5);
  ASSERT_EQ(Shown(), TextOf(T::Drag));
  Game().PressLastPlayButton();
  ASSERT_TRUE(WaitForMyTurn());
  world_.Step();
  EXPECT_EQ(Shown(), TextOf(T::Fire));
  // "Skip tips" there ends the tip left up on the pre-match screen too.
  world_.Press("CoachMarks/Bubble/Skip");
  EXPECT_EQ(Prefs().GetInt("Tuto2"), 1);
  EXPECT_EQ(Prefs().GetInt("Tuto1"), 1);
  EXPECT_TRUE(Game().Coach().WasShown(T::Drag));
}

// The ring is four square brackets at the corners of its target, whatever the target's
// shape: a thin timer bar as much as the board.
TEST_F(CoachMarkScreensTest, TheRingsBracketsSitSquareAtTheCornersOfAThinTarget) {
  Prefs().SetInt("Tuto1", 1);
  EnterPractice();
  ASSERT_TRUE(WaitForMyTurn());
  Game().Coach().Offer(T::Timer);
  Game().Coach().Dismiss();  // the fire tip, asked for first
  world_.Step();
  ASSERT_EQ(Shown(), TextOf(T::Timer));
  const engine::Node& bar = world_.Get("GameScreen/Hud/PlayerHud/TimerBack");
  const engine::Vec2 low = bar.WorldCenter() - bar.ComputedSize() * 0.5f;
  const engine::Vec2 high = bar.WorldCenter() + bar.ComputedSize() * 0.5f;
  const engine::Node& ring = world_.Get("CoachMarks/Ring");
  ASSERT_EQ(ring.ChildCount(), 4);
  for (const auto& corner : ring.Children()) {
    const engine::Vec2 size = corner->ComputedSize(), at = corner->WorldCenter();
    EXPECT_FLOAT_EQ(size.x, size.y) << corner->Name();
    // Beside the bar's end it stands for, within a bracket's size.
    const engine::Vec2 end{corner->rect.anchorMin.x > 0 ? high.x : low.x,
                           corner->rect.anchorMin.y > 0 ? high.y : low.y};
    EXPECT_LT(std::abs(at.x - end.x), size.x) << corner->Name();
    EXPECT_LT(std::abs(at.y - end.y), size.y) << corner->Name();
  }
}

TEST_F(CoachMarkScreensTest, AfterTuto1AndTuto2NothingShowsUntilTheSettingsEntry) {
  Prefs().SetInt("Tuto1", 1);
  Prefs().SetInt("Tuto2", 1);
  Press("MainMenu/Buttons/Practice");
  Settle(0.5);
  EXPECT_FALSE(Showing());
  world_.Press("PreMatch/Close");
  ASSERT_TRUE(world_.AdvanceUntil([&] { return Flow().activeLayer_ == Marivo_Layer::MainMenu; }, 5));
  Settle();
  Press("MainMenu/Buttons/Settings");
  Press("Settings/Panel/Tips");
  EXPECT_EQ(Prefs().GetInt("Tuto1"), 0);
  EXPECT_EQ(Prefs().GetInt("Tuto2"), 0);
  Press("Settings/Panel/Close");
  Settle();
  Press("MainMenu/Buttons/Practice");
  Settle(0.5);
  EXPECT_EQ(Shown(), TextOf(T::Drag));
}

TEST_F(CoachMarkScreensTest, AfterTuto2TheFirstTurnShowsNoTip) {
  Prefs().SetInt("Tuto1", 1);
  Prefs().SetInt("Tuto2", 1);
  EnterPractice();
  ASSERT_TRUE(WaitForMyTurn());
  for (int frame = 0; frame < 60; ++frame) {
    world_.Step();
    ASSERT_FALSE(Showing());
  }
}

// Every tip on its screen, in English and Russian (build/test-screens/coach_<tip>_<lang>.png),
// and a lost match's result window.
class CoachMarkShotsTest : public CoachMarkScreensTest, public ::testing::WithParamInterface<LanguageCode> {};

TEST_P(CoachMarkShotsTest, EveryTipIsDrawnOnItsScreen) {
  Game().SetLanguage(GetParam());
  const std::string suffix = GetParam() == LanguageCode::EN ? "en" : "ru";
  auto only = [&](T tip) {
    Game().Coach().ShowAgain();
    Game().Coach().Offer(tip);
    world_.Advance(0.3);
    ASSERT_EQ(Shown(), TextOf(tip));
    static const char* const kNames[] = {"drag", "rotate", "random", "ready", "fire", "timer", "hit_again", "powerups"};
    world_.Screenshot(std::string("coach_") + kNames[static_cast<int>(tip)] + "_" + suffix);
  };
  Press("MainMenu/Buttons/Practice");
  Settle(0.5);
  for (T tip : kPreMatch) only(tip);
  Game().PressLastPlayButton();
  ASSERT_TRUE(WaitForMyTurn());
  for (T tip : kMatch) only(tip);
  // Then only misses, until the computer has won: the lose window with its summary.
  Game().Coach().Skip();
  std::vector<RowCol> water;
  for (const Square& sq : *Match().CurrentMatch()->rivalsGrid_)
    if (sq.isEmpty_) water.push_back(sq.Coords());
  while (!Match().LoseWindow().shown && !water.empty()) {
    ASSERT_TRUE(world_.AdvanceUntil(
        [&] {
          const MarivoMatch* m = Match().CurrentMatch();
          return Match().LoseWindow().shown || (m->status_ == MatchStatus::MY_TURN && m->clickTime_);
        },
        600));
    if (Match().LoseWindow().shown) break;
    const RowCol rc = water.back();
    water.pop_back();
    if (Match().CurrentMatch()->rivalsGrid_->At(rc).isRevealed) continue;
    world_.Press("GameScreen/Boards/RivalBoard/Cells/Cell_" + std::to_string(rc.row_) + "_" + std::to_string(rc.col_));
  }
  ASSERT_TRUE(Match().LoseWindow().shown);
  world_.Advance(0.8);
  world_.Screenshot("match_lose_" + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, CoachMarkShotsTest, ::testing::Values(LanguageCode::EN, LanguageCode::RU));

}  // namespace
}  // namespace Marivo
