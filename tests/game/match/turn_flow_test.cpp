#include <gtest/gtest.h>

#include "match_fixture.h"

namespace Marivo::testing {
namespace {

using A = AfterShake_Action;
using T = Marivo_AttackType;

TEST_F(MatchTest, OpeningBuildsBothBoardsAndHandsTheFirstTurnByTheCoinToss) {
  StartPracticeMatch();
  EXPECT_EQ(screen.grids, (std::vector<bool>{false, true}));
  const std::string expected = Match().youAreFirstPlayer_ ? "StartTurn=1" : "StartTurn=2";
  EXPECT_EQ(screen.integers.back(), expected);
  int occupied = 0;
  for (const Square& s : Rivals()) occupied += s.isEmpty_ ? 0 : 1;
  EXPECT_EQ(occupied, 20);
  // Every picture of the rival is invisible and has no shadow; the player's show theirs.
  int rivalPictures = 0, myPictures = 0;
  for (const Square& s : Rivals())
    if (s.shipImage) {
      ++rivalPictures;
      EXPECT_EQ(s.shipImage->shipColor.a, 0);
      EXPECT_FALSE(s.shipImage->shadowColor);
    }
  for (const Square& s : Mine())
    if (s.shipImage) {
      ++myPictures;
      EXPECT_GT(s.shipImage->shipColor.a, 0);
      EXPECT_TRUE(s.shipImage->shadowColor);
    }
  EXPECT_EQ(rivalPictures, 10);
  EXPECT_EQ(myPictures, 10);
}

TEST_F(MatchTest, CoinTossGivesEvenOdds) {
  int youStart = 0;
  for (int i = 0; i < 400; ++i) {
    gm.SetGameMode(GameMode::PRACTICE);
    gm.EnterMatch();
    youStart += gm.CurrentMatch()->youAreFirstPlayer_ ? 1 : 0;
  }
  EXPECT_NEAR(youStart / 400.0, 0.5, 0.08);
}

TEST_F(MatchTest, APlainHitKeepsTheTurnAndRestartsTheFullTurnTime) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  gm.InGameAnimations().SetYourTurn();
  Run(4);
  gm.ClickOnSquare(0, 1, false);  // the 4-ship
  EXPECT_FALSE(Match().clickTime_);
  ASSERT_EQ(screen.air.size(), 1u);
  EXPECT_TRUE(screen.air[0]->hit_);
  EXPECT_EQ(gm.AfterShakeAction(), A::ContinueTurn);
  gm.ClickOnSquare(5, 5, false);  // the board takes no second shot while one flies
  EXPECT_EQ(screen.air.size(), 1u);

  screen.air[0]->Explosion();
  EXPECT_EQ(screen.Count("Shake"), 1);
  EXPECT_EQ(Rivals().At(0, 1).explosion, BurningEffect::Hit);
  EXPECT_TRUE(gm.OpponentsElements().isAnyFire);
  Run(0.4);
  gm.InGameAnimations().AfterShake("Shake");
  EXPECT_EQ(Match().status_, MatchStatus::MY_TURN);
  EXPECT_TRUE(Match().clickTime_);
  EXPECT_DOUBLE_EQ(gm.TurnStartTime(), gm.Now());
  EXPECT_FLOAT_EQ(gm.TurnTimerBarWidth(), gm.maxTimerWidth);
  Run(9.5);  // a fresh ten seconds: no automatic shot yet
  EXPECT_EQ(screen.air.size(), 1u);
}

TEST_F(MatchTest, APlainMissMarksTheCellAndPassesTheTurnOneSecondAfterImpact) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  gm.InGameAnimations().SetYourTurn();
  gm.ClickOnSquare(9, 9, false);
  ASSERT_EQ(screen.air.size(), 1u);
  EXPECT_FALSE(screen.air[0]->hit_);
  // The shot's row and column are highlighted until the impact.
  EXPECT_EQ(Rivals().At(9, 0).temporalMarkBackgroundColor, gm.attackCoordsColor);
  EXPECT_EQ(Rivals().At(9, 9).temporalMarkBackgroundColor, gm.attackCoordsColorTarget);
  screen.air[0]->Explosion();
  EXPECT_EQ(Rivals().At(9, 0).temporalMarkBackgroundColor.a, 0);
  ASSERT_EQ(screen.splashes.size(), 1u);
  EXPECT_FALSE(Rivals().At(9, 9).isUltimateMarked);
  Run(0.45);
  EXPECT_FALSE(Rivals().At(9, 9).isUltimateMarked);
  Run(0.1);
  EXPECT_TRUE(Rivals().At(9, 9).isUltimateMarked);
  EXPECT_EQ(Rivals().At(9, 9).xColor, gm.missXcolor);
  Run(0.35);
  EXPECT_EQ(screen.Count("ChangeTurn"), 0);
  Run(0.1);
  EXPECT_EQ(screen.Count("ChangeTurn"), 1);
  EXPECT_EQ(Match().status_, MatchStatus::TRANSITION);
}

TEST_F(MatchTest, TimerExpiryFiresExactlyOneShotAtAnUnrevealedSquareThenLogsTurnIsOverOnce) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  UncoverSquaresByHand();
  // Leave only two squares of the rival's board unrevealed.
  for (Square& s : Rivals()) s.isRevealed = true;
  Rivals().At(3, 3).isRevealed = Rivals().At(8, 8).isRevealed = false;
  RunOpening();
  Run(5);
  EXPECT_NEAR(gm.TurnTimerBarWidth(), gm.maxTimerWidth / 2, 3);
  Run(5.05);
  ASSERT_EQ(screen.air.size(), 1u);
  const RowCol target(screen.air[0]->row_, screen.air[0]->col_);
  EXPECT_TRUE(target == RowCol(3, 3) || target == RowCol(8, 8));
  EXPECT_TRUE(Logged("AUTO ATTACK"));
  EXPECT_FLOAT_EQ(gm.TurnTimerBarWidth(), 0);
  // Once for the turn's end, not once a frame: the log keeps the lines around it.
  Run(0.5);
  EXPECT_EQ(screen.air.size(), 1u);
  EXPECT_EQ(LoggedCount("TURN IS OVER"), 1);
  // An extra shot opens a new window, whose end is written again.
  gm.ContinueTurn();
  Run(0.1);
  EXPECT_EQ(LoggedCount("TURN IS OVER"), 1);
  Run(10);
  EXPECT_EQ(LoggedCount("TURN IS OVER"), 2);
}

TEST_F(MatchTest, InPracticeTheComputerFiresAtOnceAndAfterEachOfItsHits) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Rival);
  gm.porcentajeUsoPowerUp_IA = 0;
  gm.InGameAnimations().SetOpponentsTurn();
  Run(0.05);
  ASSERT_EQ(screen.air.size(), 1u);
  EXPECT_FALSE(screen.air[0]->toEnemy_);
  EXPECT_FALSE(gm.NextAttackInfo());  // consumed by the attack
  EXPECT_TRUE(Mine().At(screen.air[0]->row_, screen.air[0]->col_).attackMark.shown);
  if (screen.air[0]->hit_) {
    screen.air[0]->Explosion();
    gm.AfterShake();  // ContinueTurn or the sinking sequence
    if (gm.AfterShakeAction() == A::ContinueTurn) gm.AfterShake();
    Run(0.05);
    EXPECT_EQ(screen.air.size(), 2u);
  }
}

TEST_F(MatchTest, AnEmulatedOnlineComputerThinksOneToFourSeconds) {
  StartPracticeMatch(GameMode::ONLINE, Side::Rival);
  ASSERT_TRUE(Match().isOnline_ && Match().isFakeOnline_);
  gm.porcentajeUsoPowerUp_IA = 0;
  gm.InGameAnimations().SetOpponentsTurn();
  Run(0.95);
  EXPECT_TRUE(screen.air.empty());
  Run(3.1);
  EXPECT_EQ(screen.air.size(), 1u);
}

TEST_F(MatchTest, ARivalSpecialAttackWarnsTwoSecondsAheadAndCoolsItsSlotDown) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Rival, [](MarivoMatch& match) {
    match.rivalShipIndex_ = 3;  // a tier-2 skin: two slots
    match.rivalPowerUps_ = std::vector<T>{T::BURST, T::ATOMIC};
    match.rivalPowerUpsUses_ = {PowerUpStatus::ENABLED, PowerUpStatus::ENABLED};
  });
  gm.PlayersElements().InitHUD(gm, &Match().myShips_, false);
  Match().rivalPowerUpsUses_[0] = PowerUpStatus::COOLDOWN;  // only the atomic is available
  gm.porcentajeUsoPowerUp_IA = 1;
  gm.InGameAnimations().SetOpponentsTurn();
  Run(0.05);
  EXPECT_TRUE(gm.OpponentsSpecialAttack().isVisible);
  EXPECT_TRUE(screen.atomic.empty());
  Run(1.9);
  EXPECT_TRUE(screen.atomic.empty());
  Run(0.1);
  ASSERT_EQ(screen.atomic.size(), 1u);
  EXPECT_EQ(Match().rivalPowerUpsUses_[1], PowerUpStatus::COOLDOWN);
  ASSERT_GE(gm.PlayersElements().powerUpList.size(), 2u);
  EXPECT_EQ(gm.PlayersElements().powerUpList[1].GetStatus(), PowerUpStatus::COOLDOWN);

  screen.atomic[0]->Explosion();
  EXPECT_EQ(screen.Count("LongShake"), 1);
  const A action = gm.AfterShakeAction();
  gm.AfterShake();
  if (action == A::ExplodeWholeShipsAfterSpecialAttack) gm.AfterShake();  // the sinking's own shake
  Run(1.05);
  EXPECT_EQ(screen.Count("ChangeTurn"), 1);
  EXPECT_FALSE(gm.OpponentsSpecialAttack().isVisible);
}

TEST_F(MatchTest, ASecondScheduledTurnChangeDuringTheTransitionChangesNothing) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  gm.InGameAnimations().SetYourTurn();
  gm.ChangeTurnWithDelay(1, "test");
  gm.ChangeTurnWithDelay(1.5, "test");
  Run(2);
  EXPECT_EQ(screen.Count("ChangeTurn"), 1);
  EXPECT_EQ(Match().status_, MatchStatus::TRANSITION);
}

TEST_F(MatchTest, SinkingWithAPlainShotExplodesThePartsInTurnAndKeepsTheTurn) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  gm.InGameAnimations().SetYourTurn();
  gm.ClickOnSquare(4, 3, false);
  screen.air.back()->Explosion();
  gm.AfterShake();
  gm.ClickOnSquare(4, 4, false);  // sinks the 2-ship (4,3)-(4,4)
  EXPECT_EQ(gm.AfterShakeAction(), A::ExplodeWholeShips);
  EXPECT_EQ(Match().coins_, 210);
  for (const RowCol& rc : gm.SurroundingSquaresToDisable()) EXPECT_TRUE(Rivals().At(rc).isRevealed);
  screen.air.back()->Explosion();
  const int shakes = screen.Count("Shake");
  gm.AfterShake();
  EXPECT_EQ(screen.Count("Shake"), shakes + 1);
  EXPECT_EQ(gm.AfterShakeAction(), A::ContinueTurn);
  const auto& picture = Rivals().At(4, 3).shipImage;
  ASSERT_TRUE(picture);
  Run(0.1 + 1e-3);
  EXPECT_EQ(screen.sinHumo.size(), 1u);
  EXPECT_EQ(picture->shipColor.a, 0);  // still hidden until the last part explodes
  Run(0.1);
  EXPECT_EQ(screen.sinHumo.size(), 2u);
  EXPECT_TRUE(picture->sunk);
  EXPECT_EQ(picture->shipColor, gm.sunkShipColor);
  EXPECT_TRUE(Rivals().At(3, 2).isUltimateMarked);
  // The water around it reads as uncovered, unlike a miss; the ship's own squares do not.
  EXPECT_TRUE(Rivals().At(3, 2).isSurrounding);
  EXPECT_FALSE(Rivals().At(4, 4).isSurrounding);
  EXPECT_TRUE(Rivals().At(5, 5).isUltimateMarked);
  EXPECT_EQ(Rivals().At(4, 4).xColor, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(Rivals().At(4, 4).explosion, BurningEffect::None);
  EXPECT_EQ(gm.OpponentsElements().shipsCrosses_[4], (engine::Color{1, 0, 0, 1}));
  EXPECT_FALSE(gm.OpponentsElements().isAnyFire);
  gm.AfterShake();
  EXPECT_TRUE(Match().clickTime_);
}

TEST_F(MatchTest, ASunkShipSquareWithAMissMarkKeepsIt) {
  StartPracticeMatch();
  Rivals().At(6, 2).SetUltimateMark(gm.missBGcolor, gm.missXcolor);
  gm.InGameAnimations().SetYourTurn();
  gm.ClickOnSquare(6, 2, false);
  screen.air.back()->Explosion();
  gm.AfterShake();
  Run(0.2);
  EXPECT_EQ(Rivals().At(6, 2).xColor, gm.missXcolor);
}

}  // namespace
}  // namespace Marivo::testing
