#include "game/review/review_screen.h"

#include <gtest/gtest.h>

#include "app/review_sample.h"
#include "engine/scene.h"

namespace Marivo {
namespace {

// A review of a whole match between two computers, on a scene of its own.
class ReviewScreenTest : public ::testing::Test {
 protected:
  ReviewScreenTest() {
    match_ = app::PlayComputersMatch(7);
    auto story = ReviewStory::Replay(match_.playerFleet, match_.rivalFleet, match_.attacks);
    EXPECT_TRUE(story);
    screen_.Show(std::move(*story), "avatar_0", "avatar_1", 120);
  }
  void Press(const std::string& path) {
    engine::Node* button = screen_.Root()->Find(path);
    ASSERT_NE(button, nullptr) << path;
    button->GetButton().onClick();
  }
  // The boards shown equal the boards after `count` attacks.
  void ExpectBoardsAfter(size_t count) {
    const ReviewBoards expected = screen_.Story().BoardsAfter(count);
    for (int r = 0; r < GRID_SIZE; ++r)
      for (int c = 0; c < GRID_SIZE; ++c) {
        ASSERT_EQ(screen_.Boards().player.At(r, c).isRevealed, expected.player.At(r, c).isRevealed);
        ASSERT_EQ(screen_.Boards().rival.At(r, c).isRevealed, expected.rival.At(r, c).isRevealed);
      }
  }

  app::ComputersMatch match_;
  engine::Scene scene_;
  bool closed_ = false;
  ReviewScreen screen_{scene_.Root(), [](const std::string& key) { return key; }, [this] { closed_ = true; }};
};

TEST_F(ReviewScreenTest, ReplayedToTheEndTheBoardsAreTheMatchsFinalBoards) {
  ASSERT_TRUE(screen_.Story().Finished());
  screen_.GoTo(screen_.Story().Steps());
  for (int r = 0; r < GRID_SIZE; ++r)
    for (int c = 0; c < GRID_SIZE; ++c) {
      EXPECT_EQ(screen_.Boards().player.At(r, c).isRevealed, match_.playerBoard.At(r, c).isRevealed);
      EXPECT_EQ(screen_.Boards().rival.At(r, c).isRevealed, match_.rivalBoard.At(r, c).isRevealed);
    }
}

TEST_F(ReviewScreenTest, StepsBackAndForthAndPlaysAtTwoSpeeds) {
  Press("Replay/Forward");
  Press("Replay/Forward");
  EXPECT_EQ(screen_.Position(), 2u);
  ExpectBoardsAfter(2);
  Press("Replay/Back");
  EXPECT_EQ(screen_.Position(), 1u);
  ExpectBoardsAfter(1);

  Press("Replay/Play");
  EXPECT_TRUE(screen_.Playing());
  EXPECT_TRUE(screen_.Root()->Find("Replay/Play/PauseLeft")->ActiveSelf());
  screen_.Advance(ReviewScreen::kStepSeconds * 3 + 0.01);
  EXPECT_EQ(screen_.Position(), 4u);
  Press("Replay/Speed");
  EXPECT_TRUE(screen_.Fast());
  screen_.Advance(ReviewScreen::kStepSeconds * 3 + 0.01);
  EXPECT_EQ(screen_.Position(), 4u + static_cast<size_t>(ReviewScreen::kStepSeconds * 3 / ReviewScreen::kFastStepSeconds));
  ExpectBoardsAfter(screen_.Position());

  // Playing stops at the end; play again starts from the first attack.
  screen_.Advance(1000);
  EXPECT_EQ(screen_.Position(), screen_.Story().Steps());
  EXPECT_FALSE(screen_.Playing());
  Press("Replay/Play");
  EXPECT_EQ(screen_.Position(), 0u);
  EXPECT_TRUE(screen_.Playing());
  Press("Replay/Close");
  EXPECT_TRUE(closed_);
}

TEST_F(ReviewScreenTest, LightsTheSquaresOfTheAttackJustShown) {
  for (size_t step = 1; step <= screen_.Story().Steps(); ++step) {
    screen_.GoTo(step);
    const ReviewStep& shown = screen_.Story().Step(step - 1);
    const std::string board = shown.byPlayer ? "Replay/RivalBoard/Marks/Light_" : "Replay/PlayerBoard/Marks/Light_";
    int lit = 0;
    for (int i = 0; i < 100; ++i) lit += screen_.Root()->Find(board + std::to_string(i))->ActiveSelf() ? 1 : 0;
    ASSERT_EQ(static_cast<size_t>(lit), shown.pattern.size()) << "attack " << step;
    for (const RowCol& s : shown.pattern)
      ASSERT_TRUE(screen_.Root()->Find(board + std::to_string(s.row_ * 10 + s.col_))->ActiveSelf());
  }
}

TEST_F(ReviewScreenTest, EachHeatMapNumbersWhereItsSideFiredAndShapesHitsAndMisses) {
  for (bool player : {true, false}) {
    Press(player ? "Replay/HeatMaps" : "HeatMap/RivalShots");
    ASSERT_EQ(screen_.CurrentPage(), player ? ReviewScreen::Page::PlayerHeatMap : ReviewScreen::Page::RivalHeatMap);
    const HeatMap map = screen_.Story().ShotsBy(player);
    for (int r = 0; r < GRID_SIZE; ++r)
      for (int c = 0; c < GRID_SIZE; ++c) {
        const HeatCell& h = map[static_cast<size_t>(r * 10 + c)];
        engine::Node* cell = screen_.Root()->Find("HeatMap/Board/Heat_" + std::to_string(r) + "_" + std::to_string(c));
        ASSERT_EQ(cell->ActiveSelf(), h.order > 0);
        if (h.order == 0) continue;
        EXPECT_EQ(cell->Find("Order")->GetLabel().text, std::to_string(h.order));
        EXPECT_EQ(cell->Find("Fill")->ActiveSelf(), h.result != ShotResult::Miss);
        EXPECT_EQ(cell->Find("Rim")->ActiveSelf(), h.result == ShotResult::Sunk);
        EXPECT_EQ(cell->Find("Ring")->ActiveSelf(), h.result == ShotResult::Miss);
      }
  }
  Press("HeatMap/Replay");
  EXPECT_EQ(screen_.CurrentPage(), ReviewScreen::Page::Replay);
}

}  // namespace
}  // namespace Marivo
