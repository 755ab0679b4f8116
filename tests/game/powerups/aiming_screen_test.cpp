// Aiming each power-up through the game screen the way a person does: the HUD button,
// the curtain whose hole lets the board take the click, the confirmation that fires.
// The screenshots land in build/test-screens/.

#include <gtest/gtest.h>

#include "game/economy/economy.h"
#include "game/frontend/front_end.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"
#include "support/world.h"

namespace Marivo {
namespace {

using T = Marivo_AttackType;

class AimingScreenTest : public ::testing::Test {
 protected:
  AimingScreenTest() : world_(11), game_(world_.Engine()), screen_(world_.Engine(), game_, world_.Root()) {
    game_.SetScreen(&screen_);
    EXPECT_EQ(game_.StartUp(), "");
    gm_.porcentajeUsoPowerUp_IA = 0;  // plain shots only, so the computer's turns are short
    game_.Economy().UnlockShip(6);    // a tier-3 skin
    game_.Economy().SetLoadout({T::TRIPLE, T::ATOMIC, T::BURST});
    game_.SetGameMode(GameMode::PRACTICE);
    // As from the pre-match screen's play button.
    game_.FrontEnd().Flow().activeLayer_ = Marivo_Layer::PreMatch;
    game_.PlayPractice();
  }
  ~AimingScreenTest() override { game_.SetScreen(nullptr); }

  bool MyTurnAcceptsClicks() {
    const MarivoMatch* match = gm_.CurrentMatch();
    return match && match->status_ == MatchStatus::MY_TURN && match->clickTime_;
  }
  void WaitForMyTurn() {
    ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks() && !gm_.PowerUpAttack(); }, 120));
    world_.Advance(0.3);
  }
  void PressCell(RowCol rc) {
    world_.Press("GameScreen/Boards/RivalBoard/Cells/Cell_" + std::to_string(rc.row_) + "_" + std::to_string(rc.col_));
  }
  // Presses the slot's button and waits for the aiming view to take clicks.
  void Aim(int slot) {
    WaitForMyTurn();
    world_.Press("GameScreen/Hud/PlayerHud/PowerUps/" + std::to_string(slot));
    ASSERT_TRUE(gm_.PowerUpAttack());
    ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 2));
    world_.Advance(0.35);
  }
  void WaitFired(int firedBefore) {
    ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.Stats().powerUpsFiredByPlayer > firedBefore; }, 3));
    EXPECT_EQ(gm_.OpponentsElements().powerUpList[static_cast<size_t>(gm_.NextPowerUpAttackIndex())].GetStatus(),
              PowerUpStatus::COOLDOWN);
    world_.Advance(0.5);
    EXPECT_FALSE(world_.Get("GameScreen/PowerUpCurtain").ActiveSelf());  // lifted again
  }

  testing_support::World world_;
  GameManager game_;
  GameScreen screen_;
  MatchEngine& gm_ = game_.MatchEngine();
};

TEST_F(AimingScreenTest, EachPowerUpIsAimedThroughTheCurtainAndFiredByItsConfirmation) {
  // The rival's buttons take no presses.
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.CurrentMatch() && gm_.CurrentMatch()->status_ != MatchStatus::WAITING_FOR_MATCH_INFO; }, 5));
  world_.Advance(0.1);
  engine::Node* rivalButtons = world_.Root().Find("GameScreen/Hud/RivalHud/PowerUps");
  ASSERT_TRUE(rivalButtons);
  for (int i = 0; i < rivalButtons->ChildCount(); ++i) EXPECT_FALSE(rivalButtons->Child(i)->button());

  Aim(1);  // the atomic bomb
  // The first-match tips stand aside while a power-up is aimed, and aiming one follows
  // the power-up tip.
  EXPECT_FALSE(world_.Get("CoachMarks").ActiveSelf());
  EXPECT_TRUE(game_.Coach().WasShown(CoachTip::PowerUps));
  EXPECT_TRUE(world_.Get("GameScreen/PowerUpCurtain").ActiveInHierarchy());
  EXPECT_TRUE(world_.Get("GameScreen/PowerUpCurtain/AtomicOverlay").ActiveInHierarchy());
  world_.Screenshot("aim_atomic");
  // Outside the allowed range the curtain takes the click; inside, the board does.
  PressCell({0, 0});
  EXPECT_TRUE(gm_.NextPowerUpAttackCoords().empty());
  PressCell({4, 4});
  EXPECT_EQ(gm_.NextPowerUpAttackCoords(), (std::vector<RowCol>{{4, 4}}));
  WaitFired(0);

  Aim(2);  // the burst
  world_.Screenshot("aim_burst");
  PressCell({5, 7});
  WaitFired(1);

  Aim(0);  // the triple strike
  EXPECT_TRUE(world_.Get("GameScreen/OverCurtain/Missiles").ActiveInHierarchy());
  int chosen = 0;
  for (const Square& s : *gm_.CurrentMatch()->rivalsGrid_) {
    if (!s.isClickable || chosen == 1) continue;
    PressCell(s.Coords());
    ++chosen;
  }
  world_.Advance(0.2);
  world_.Screenshot("aim_triple");
  EXPECT_EQ(gm_.Missiles().nextMissileIndex, 1);
  for (const Square& s : *gm_.CurrentMatch()->rivalsGrid_)
    if (s.isClickable && !s.isMarked && gm_.NextPowerUpAttackCoords().empty()) PressCell(s.Coords());
  EXPECT_EQ(gm_.NextPowerUpAttackCoords().size(), 3u);
  WaitFired(2);
}

}  // namespace
}  // namespace Marivo
