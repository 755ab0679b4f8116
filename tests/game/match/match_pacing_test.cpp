#include "game/match/match_pacing.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/fleets.h"
#include "engine/random.h"
#include "game/board/random_fleet.h"
#include "game/model/match_model.h"
#include "game/model/turn_timer.h"

namespace Marivo {
namespace {

using testing::RandomFleet;
using testing::UnrevealedWater;

using Step = MatchPacing::Step;
constexpr float kFrame = 1.0f / 60;
// A step comes in the frame after the one in which its time is reached, as the clip
// that shows it reaches it: up to two frames after its nominal time.
constexpr double kLate = 2 * kFrame;



// The model and the pacing alone, on a clock the test steps at 60 frames a second: what
// the game does with the pacing's steps, without an engine or a screen. A miss is shown
// the moment it is applied.
struct PacedMatch {
  explicit PacedMatch(float speed = 1) {
    MatchSetup setup;
    setup.mode = "PRACTICE";
    setup.names = {"Ana", "Bot"};
    setup.fleets = {RandomFleet(1), RandomFleet(2)};
    setup.first = Side::Player;
    model = MatchModel::Create(setup);
    pacing.SetSpeed(speed);
    pacing.SetListener([this](Step step, Side side) {
      heard.push_back({step, side, now});
      if (step == Step::PassTurn) pacing.TurnChange();
      if (step == Step::TurnBegins && side == Side::Player) timer.Start(now);
      if (step == Step::TurnBegins) turnShown = side;
    });
    model->Listen([this](const MatchEvent& e) {
      if (e.kind == MatchEventKind::TurnPassed) pacing.TurnEndShown(now, MatchPacing::TurnEnd::Miss);
    });
  }
  void Frame() {
    now += kFrame;
    pacing.Advance(now, kFrame);
  }
  // Frames until `step` comes (or 10 s); the clock time it came at.
  double Until(Step step) {
    for (int i = 0; i < 600; ++i) {
      const size_t before = heard.size();
      Frame();
      for (size_t k = before; k < heard.size(); ++k)
        if (heard[k].step == step) return heard[k].at;
    }
    ADD_FAILURE() << "the step never came";
    return now;
  }
  void Miss(Side side) {
    ASSERT_TRUE(model->Apply(MatchCommand::Shot(side, UnrevealedWater(model->Board(Other(side))))).Accepted());
  }

  struct Heard {
    Step step;
    Side side;
    double at;
  };
  std::unique_ptr<MatchModel> model;
  MatchPacing pacing;
  TurnTimer timer;
  std::vector<Heard> heard;
  std::optional<Side> turnShown;
  double now = 0;
};

TEST(MatchPacing, TurnsPassAfterAMissAndBeginOnlyOnceTheBannerIsUp) {
  PacedMatch match;
  match.Frame();  // the match begins in a frame, as the game's tick opens it
  const double opened = match.now;
  match.pacing.Opening(Side::Player);
  EXPECT_NEAR(match.Until(Step::TurnBegins) - opened, MatchPacing::kOpeningTurnBegins, kLate);
  ASSERT_EQ(match.turnShown, Side::Player);
  EXPECT_NEAR(match.timer.turnStartTime - opened, MatchPacing::kOpeningTurnBegins, kLate);

  for (const Side side : {Side::Player, Side::Rival, Side::Player}) {
    match.heard.clear();
    const double shot = match.now;
    match.Miss(side);
    // The turn has passed in the model at once; on screen it passes a second later.
    EXPECT_EQ(match.model->Turn(), Other(side));
    for (int i = 0; i < 55; ++i) match.Frame();
    EXPECT_TRUE(match.heard.empty()) << "the turn passed before the pause after the miss";
    const double passed = match.Until(Step::PassTurn);
    EXPECT_NEAR(passed - shot, MatchPacing::kPassAfterMiss, kFrame);
    EXPECT_EQ(match.heard.back().side, side);  // the side that had the turn

    // The change: the coming side's HUD, its cooldown step, then its turn; the player's
    // timer starts only with the turn, after the banner is fully up.
    const double begun = match.Until(Step::TurnBegins);
    ASSERT_EQ(match.heard.size(), 4u);
    EXPECT_EQ(match.heard[1].step, Step::ShowHud);
    EXPECT_EQ(match.heard[2].step, Step::StepCooldowns);
    for (size_t k = 1; k < 4; ++k) EXPECT_EQ(match.heard[k].side, Other(side));
    EXPECT_NEAR(match.heard[1].at - passed, MatchPacing::kChangeShowHud, kLate);
    EXPECT_NEAR(match.heard[2].at - passed, MatchPacing::kChangeStepCooldowns, kLate);
    EXPECT_GE(begun - passed, MatchPacing::kChangeBannerUp);
    EXPECT_NEAR(begun - passed, MatchPacing::kChangeTurnBegins, kLate);
    EXPECT_EQ(match.turnShown, Other(side));
    if (Other(side) == Side::Player) {
      EXPECT_DOUBLE_EQ(match.timer.turnStartTime, begun);
    }
  }
}

TEST(MatchPacing, FastAnimationsHalveEveryWait) {
  PacedMatch normal(1), fast(2);
  for (PacedMatch* match : {&normal, &fast}) {
    match->pacing.Opening(Side::Player);
    match->Until(Step::TurnBegins);
    match->Miss(Side::Player);
    match->Until(Step::TurnBegins);
  }
  // Opening, pause after the miss, turn change: each half as long.
  EXPECT_NEAR(fast.now, normal.now / 2, 2 * kLate);
  EXPECT_DOUBLE_EQ(fast.pacing.RivalLeadIn(true), MatchPacing::kRivalSpecialLeadIn / 2);
  EXPECT_DOUBLE_EQ(fast.pacing.RivalLeadIn(false), 0);
}

TEST(MatchPacing, TheComputerThinksOnlyInAnEmulatedOnlineMatch) {
  engine::Random random(3);
  MatchPacing pacing;
  EXPECT_EQ(pacing.ComputerThinking(false, true, random), 0);
  EXPECT_EQ(pacing.ComputerThinking(false, false, random), 0);
  struct Case {
    bool first;
    float speed;
    double low, high;
  };
  for (const Case& c :
       {Case{true, 1, 1, 4}, Case{false, 1, 1, 2.5}, Case{true, 2, 0.5, 2}, Case{false, 2, 0.5, 1.25}}) {
    pacing.SetSpeed(c.speed);
    double lowest = 1e9, highest = 0;
    for (int i = 0; i < 2000; ++i) {
      const double wait = pacing.ComputerThinking(true, c.first, random);
      lowest = std::min(lowest, wait);
      highest = std::max(highest, wait);
    }
    EXPECT_GE(lowest, c.low);
    EXPECT_LE(highest, c.high);
    EXPECT_LT(lowest, c.low + 0.05 * c.high);  // the whole range is used
    EXPECT_GT(highest, 0.95 * c.high);
  }
}

TEST(MatchPacing, ClearingForgetsEveryStepAndAStepThatClearsStopsTheRest) {
  MatchPacing pacing;
  std::vector<Step> heard;
  pacing.SetListener([&](Step step, Side) {
    heard.push_back(step);
    pacing.Clear();  // as when the match is left in the middle of a change
  });
  pacing.PassTurnAfter(0, 0.5);
  pacing.PassTurnAfter(0, 0.5);
  EXPECT_NEAR(pacing.SecondsToNextStep(0), 0.5, 1e-9);
  pacing.Advance(1, kFrame);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_FALSE(pacing.Waiting());
  pacing.Advance(2, kFrame);
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace Marivo
