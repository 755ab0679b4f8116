// An aim never outlives its moment: leaving a match in the middle of one leaves nothing of
// it for the next match, and a turn that runs out before its targets were shown still
// fires it once and passes the turn.

#include <gtest/gtest.h>

#include "game/frontend/front_end_fixture.h"

namespace Marivo::frontend_testing {
namespace {

using T = Marivo_AttackType;

class AimingResetTest : public FrontEndTest {
 protected:
  // A practice match with all three power-ups (a tier-3 skin), on the player's turn.
  void EnterWithPowerUps() {
    Press("MainMenu/Buttons/Practice");
    Settle(0.5);
    ASSERT_EQ(Flow().activeLayer_, Marivo_Layer::PreMatch);
    Eco().SetLoadout({T::TRIPLE, T::ATOMIC, T::BURST});
    Game().PressLastPlayButton();
    ASSERT_TRUE(world_.AdvanceUntil(
        [&] {
          const MarivoMatch* match = Match().CurrentMatch();
          return match && match->status_ == MatchStatus::MY_TURN && match->clickTime_;
        },
        120));
  }
  // Presses the power-up of `slot` and waits for the aiming view to take the aim.
  void Aim(int slot) {
    Match().PressPowerUp(slot);
    ASSERT_TRUE(world_.AdvanceUntil([&] { return Match().Curtain().reticleShown && Match().CurrentMatch()->clickTime_; }, 5));
  }
};

TEST_F(AimingResetTest, LeavingMidAimLeavesNoMissileCounterOrReticleForTheNextMatch) {
  Eco().UnlockShip(6);
  EnterWithPowerUps();
  Aim(0);
  // One of the triple attack's three squares chosen, then the back key and "yes".
  for (const Square& s : *Match().CurrentMatch()->rivalsGrid_)
    if (s.isClickable) {
      Match().ClickOnSquare(s.row_, s.col_, false);
      break;
    }
  ASSERT_TRUE(Match().Missiles().shown);
  ASSERT_EQ(Match().Missiles().nextMissileIndex, 1);
  Back();
  ASSERT_TRUE(Game().PopupOpened());
  Tap(Front().Dialog().Buttons()[1]);
  Settle(1);
  ASSERT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);

  EnterWithPowerUps();
  EXPECT_FALSE(Match().Missiles().shown);
  EXPECT_FALSE(Match().Curtain().reticleShown);
  EXPECT_FALSE(Match().PowerUpAttack());
  EXPECT_TRUE(Match().NextPowerUpAttackCoords().empty());
  // The atomic aim shows its own reticle and no missile counter.
  Aim(1);
  EXPECT_EQ(Match().NextPowerUpAttackType(), T::ATOMIC);
  EXPECT_FALSE(Match().Missiles().shown);
  EXPECT_TRUE(Match().Missiles().missileList.empty());
}

TEST_F(AimingResetTest, APowerUpPickedJustBeforeAStallFiresOnceWhenTheTurnRunsOutAndTheTurnPasses) {
  Eco().UnlockShip(6);
  EnterWithPowerUps();
  Match().PressPowerUp(1);
  ASSERT_TRUE(Match().PowerUpAttack());
  // A stall (a busy machine, a dragged window): the next frame comes when the whole turn
  // has passed, before the aiming view is up.
  static_cast<engine::ManualClock&>(*world_.Engine().clock).Advance(Match().turnTime + 1);
  world_.Step();
  // No tap at all: the timer alone fires the power-up, and nothing reopens the aim
  // (a tap on a lit target then would aim a second time).
  bool reopened = false;
  ASSERT_TRUE(world_.AdvanceUntil(
      [&] {
        const MarivoMatch* match = Match().CurrentMatch();
        if (match->status_ == MatchStatus::MY_TURN && match->clickTime_) reopened = true;
        return match->status_ == MatchStatus::OTHERS_TURN;
      },
      10))
      << "the turn ran out and never passed";
  EXPECT_FALSE(reopened);
  EXPECT_EQ(Match().Stats().powerUpsFiredByPlayer, 1);
  EXPECT_EQ(Match().Stats().shotsByPlayer, 1);
  EXPECT_EQ(world_.Log().Text().find("ATTACK IGNORED"), std::string::npos);
}

}  // namespace
}  // namespace Marivo::frontend_testing
