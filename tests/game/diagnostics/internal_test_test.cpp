// The internal test switches: what they change at start-up, and that without
// INTERNAL_TEST nothing of them remains (the script the rival's seat fires:
// tests/game/match/seats_test.cpp).

#include "game/diagnostics/internal_test.h"

#include <gtest/gtest.h>

#include "game/economy/economy.h"
#include "game/game_manager.h"
#include "game/match/match_engine.h"
#include "support/world.h"

namespace Marivo {
namespace {

class SwitchesTest : public ::testing::Test {
 protected:
  // A first launch with the switches as the scene sets them.
  void StartUp(bool internalTest, bool shoot) {
    game_ = std::make_unique<GameManager>(world_.Engine());
    game_->MatchEngine().INTERNAL_TEST = internalTest;
    game_->MatchEngine().TEST_SHOOT_ACTIVATED = shoot;
    ASSERT_EQ(game_->StartUp(), "");
  }
  MatchEngine& Match() { return game_->MatchEngine(); }

  testing_support::World world_;
  std::unique_ptr<GameManager> game_;
};

TEST_F(SwitchesTest, WithoutInternalTestTheShootingSwitchHasNoEffect) {
  StartUp(false, true);
  EXPECT_FALSE(Match().TEST_SHOOT_ACTIVATED);
  EXPECT_FLOAT_EQ(Match().turnTime, 10);
  EXPECT_EQ(game_->Economy().CoinAmount(), 1000);
  EXPECT_EQ(world_.Root().Find("InfoMessage"), nullptr);
  Match().SetGameMode(GameMode::PRACTICE);
  Match().EnterMatch();
  EXPECT_NE(Match().GetNextAttackInfo(true).rowCols_, DefaultTestAttacks()[4].coords);
}

TEST_F(SwitchesTest, AnInternalTestBuildStartsRichFastAndMarked) {
  if (!kInternalTestAllowed) GTEST_SKIP() << "a release build has no internal test switches";
  StartUp(true, true);
  EXPECT_FLOAT_EQ(Match().turnTime, 0.1f);
  EXPECT_EQ(game_->Economy().CoinAmount(), 1000000);
  ASSERT_NE(world_.Root().Find("InfoMessage"), nullptr);
}

// What ships: a scene that sets the switches changes nothing, as if it had not.
TEST_F(SwitchesTest, AReleaseBuildIgnoresTheSwitchesTheSceneSets) {
  if (kInternalTestAllowed) GTEST_SKIP() << "a development build honours the switches";
  StartUp(true, true);
  EXPECT_FALSE(Match().INTERNAL_TEST);
  EXPECT_FALSE(Match().TEST_SHOOT_ACTIVATED);
  EXPECT_FLOAT_EQ(Match().turnTime, 10);
  EXPECT_EQ(game_->Economy().CoinAmount(), 1000);
  EXPECT_EQ(world_.Root().Find("InfoMessage"), nullptr);
}

TEST(InternaltestLabel, LineSpacingSwellsAndShrinksInTurn) {
  testing_support::World world;
  engine::Node* node = world.Root().CreateChild("Info");
  node->GetLabel().text = "INTERNAL TEST BUILD";
  auto* swell = node->Add<Internaltest>(*world.Engine().clock);
  world.Step();
  const double start = swell->startTime;
  auto spacingAt = [&](double t) {
    world.Advance(start + t - world.Now());
    return node->label()->lineSpacing;
  };
  EXPECT_NEAR(spacingAt(1.0), 4.0f, 0.1f);
  EXPECT_NEAR(spacingAt(2.0), 7.0f, 0.1f);
  EXPECT_FALSE(swell->isIncreasing);
  EXPECT_NEAR(spacingAt(3.0), 4.0f, 0.1f);
}

}  // namespace
}  // namespace Marivo
