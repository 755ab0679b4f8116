// The stress tools of automatic matches: the board check catches a mark without an
// attack and a square that goes backwards; irregular frames stall but never hand a frame
// more than the window would.

#include "app/stress.h"

#include <gtest/gtest.h>

#include "app/content.h"
#include "app/options.h"
#include "game/game_manager.h"
#include "game/match/match_engine.h"
#include "support/world.h"

namespace {

class BoardCheckTest : public testing::Test {
 protected:
  BoardCheckTest() : game_(app::MakeGame(world_.Engine(), options_)), check_(world_.Engine(), [this] { return game_->MatchInPlay(); }) {
    // The game opens on its main menu after the splash and the loading screen; a practice
    // match starts from there.
    world_.AdvanceUntil([] { return Marivo::GameManager::Instance != nullptr; }, 30);
    Marivo::GameManager::Instance->SetGameMode(Marivo::GameMode::PRACTICE);
    Marivo::GameManager::Instance->EnterMatch();
    world_.Advance(1);
  }
  Marivo::Grid& RivalBoard() { return *Marivo::GameManager::Instance->MatchEngine().BoardOf(true); }
  // An empty square and a square of the rival's fleet, neither fired at.
  Marivo::Square& Water() { return Find(true); }
  Marivo::Square& ShipSquare() { return Find(false); }
  Marivo::Square& Find(bool empty) {
    for (Marivo::Square& s : RivalBoard())
      if (s.isEmpty_ == empty && !s.isRevealed) return s;
    throw std::logic_error("no such square");
  }

  testing_support::World world_{4};
  app::Options options_;
  std::unique_ptr<app::Content> game_;
  app::BoardCheck check_;
};

TEST_F(BoardCheckTest, AFireWhereNoAttackWasResolvedIsCaught) {
  check_.Check();
  ASSERT_EQ(check_.Fault(), "");
  ASSERT_GT(check_.Checks(), 0);
  ShipSquare().explosion = Marivo::BurningEffect::Hit;
  check_.Check();
  EXPECT_NE(check_.Fault().find("a fire mark where no attack was resolved"), std::string::npos) << check_.Fault();
}

TEST_F(BoardCheckTest, AFireThatGoesOutOnAShipAfloatIsCaught) {
  Marivo::Square& s = ShipSquare();
  s.isRevealed = true;
  ++Marivo::GameManager::Instance->MatchEngine().FleetOf(true)->at(static_cast<size_t>(s.shipIndex)).partsHit_;
  s.explosion = Marivo::BurningEffect::Hit;
  world_.Step();  // the screen shows the fire
  ASSERT_EQ(check_.Fault(), "");
  s.explosion = Marivo::BurningEffect::None;
  world_.Step();
  EXPECT_NE(check_.Fault().find("a fire went out on a ship still afloat"), std::string::npos) << check_.Fault();
}

TEST_F(BoardCheckTest, ASquareThatGoesBackwardsIsCaught) {
  Marivo::Square& s = Water();
  s.isRevealed = true;
  check_.Check();
  ASSERT_EQ(check_.Fault(), "");
  s.isRevealed = false;
  check_.Check();
  EXPECT_NE(check_.Fault().find("a revealed square became unrevealed"), std::string::npos) << check_.Fault();
}

TEST(IrregularFrameTimes, StallTheClockButCapEachFrame) {
  app::IrregularFrameTimes times(7);
  double longest = 0;
  int zero = 0;
  for (int i = 0; i < 20000; ++i) {
    const app::FrameStep step = times.Next();
    ASSERT_GE(step.clock, 0);
    ASSERT_LE(step.dt, app::kMaxFrameTime + 1e-6);
    ASSERT_FLOAT_EQ(step.dt, static_cast<float>(std::min(step.clock, app::kMaxFrameTime)));
    longest = std::max(longest, step.clock);
    zero += step.clock < 0.001 ? 1 : 0;
  }
  EXPECT_GT(longest, 5.0);
  EXPECT_GT(zero, 0);
}

}  // namespace
