#include <gtest/gtest.h>

#include "match_fixture.h"

namespace Marivo::testing {
namespace {

using A = AfterShake_Action;
using T = Marivo_AttackType;

class EffectsTest : public MatchTest {
 protected:
  // The player fires first and carries all three power-ups (a tier-3 skin).
  void SetUp() override {
    economy.UnlockShip(6);
    economy.SetLoadout({T::TRIPLE, T::ATOMIC, T::BURST});
    StartPracticeMatch(GameMode::PRACTICE, Side::Player);
    gm.InGameAnimations().SetYourTurn();
  }
  void Fire(T type, std::vector<RowCol> squares) { gm.SendAttackInfo(Marivo_AttackInfo(type, std::move(squares))); }
};

TEST_F(EffectsTest, BurstSetsTheActionAtItsLastHitAndASinkingBurstExplodesAfterward) {
  // Column 4 rows 2..6: (2,4) 3-ship, (4,4) 2-ship, (6,4) 1-ship -> hits at 0, 2, 4.
  Fire(T::BASIC, {{2, 4}});  // hit before: the burst passes it by and it keeps its fire
  Fire(T::BURST, {{4, 4}});
  ASSERT_EQ(screen.burst.size(), 1u);
  auto& burst = *screen.burst[0];
  EXPECT_EQ(burst.affectedSquares_, (std::array<bool, 5>{false, false, true, false, true}));
  EXPECT_EQ(burst.lastExplosionIndex, 4);
  EXPECT_EQ(burst.afterLastShakeAction_, A::ExplodeWholeShipsAfterSpecialAttack);  // (6,4) sinks
  EXPECT_EQ(gm.AfterShakeAction(), A::DoNothing);
  burst.Explosion1();
  Run(0.6);  // past a miss mark's delay
  EXPECT_TRUE(screen.splashes.empty());
  EXPECT_FALSE(Rivals().At(2, 4).isUltimateMarked) << "a burning part was marked as a miss";
  burst.Explosion2();  // (3,4): water, a fresh miss
  Run(0.6);
  EXPECT_EQ(screen.splashes.size(), 1u);
  EXPECT_TRUE(Rivals().At(3, 4).isUltimateMarked);
  burst.Explosion3();
  EXPECT_EQ(gm.AfterShakeAction(), A::DoNothing);  // not the last hit yet
  EXPECT_EQ(screen.Count("Shake"), 1);
  gm.AfterShake();  // the first shake's end changes nothing
  burst.Explosion5();
  EXPECT_EQ(gm.AfterShakeAction(), A::ExplodeWholeShipsAfterSpecialAttack);
  gm.AfterShake();
  EXPECT_EQ(gm.AfterShakeAction(), A::ChangeTurn);
  gm.AfterShake();
  Run(1.05);
  EXPECT_EQ(screen.Count("ChangeTurn"), 1);
}

TEST_F(EffectsTest, BurstHitsAtPositionsOneAndThreeDecideAtThree) {
  // Column 1 rows 0..4: (0,1) 4-ship [p1 when centre (2,1)? rows 0-4] -> (0,1) p0, (2,1) p2, (4,1) p4.
  // Use column 3 rows 2..6 on a fleet moved for this case.
  Match().rivalShips_[4] = Ship({4, 3}, 2, ShipDirection::RIGHT);
  for (int r = 0; r < 10; ++r) Rivals().At(r, 3).isRevealed = false;
  Fire(T::BURST, {{5, 3}});  // rows 3..7 of column 3: (4,3) p1, (6,3)? water, ...
  auto& burst = *screen.burst[0];
  std::array<bool, 5> flags{};
  for (int p = 0; p < 5; ++p) flags[static_cast<size_t>(p)] = !Rivals().At(3 + p, 3).isEmpty_;
  EXPECT_EQ(burst.affectedSquares_, flags);
  EXPECT_EQ(burst.lastExplosionIndex, 1);
  burst.Explosion2();
  EXPECT_EQ(gm.AfterShakeAction(), A::ChangeTurn);
}

TEST_F(EffectsTest, BurstWithNoHitPassesTheTurnHalfASecondAfterTheFifthImpact) {
  Fire(T::BURST, {{5, 9}});
  auto& burst = *screen.burst[0];
  EXPECT_EQ(burst.lastExplosionIndex, -1);
  burst.Explosion1();
  burst.Explosion2();
  burst.Explosion3();
  burst.Explosion4();
  Run(1);
  EXPECT_EQ(screen.Count("ChangeTurn"), 0);
  burst.Explosion5();
  Run(0.45);
  EXPECT_EQ(screen.Count("ChangeTurn"), 0);
  Run(0.1);
  EXPECT_EQ(screen.Count("ChangeTurn"), 1);
}

TEST_F(EffectsTest, TripleUnitsStartASecondApartAndTheLastOneDecides) {
  Fire(T::TRIPLE, {{9, 9}, {6, 0}, {8, 8}});  // the single at (6,0) sinks; the last misses
  Frame();
  EXPECT_EQ(screen.triple.size(), 1u);  // the first starts with the next frame
  Run(1.0);
  EXPECT_EQ(screen.triple.size(), 2u);
  Run(1);
  ASSERT_EQ(screen.triple.size(), 3u);
  EXPECT_TRUE(screen.triple[2]->isLast_);
  EXPECT_TRUE(screen.triple[2]->anySunk_);
  EXPECT_FALSE(screen.triple[0]->isLast_);
  screen.triple[0]->Explosion();
  screen.triple[1]->Explosion();
  EXPECT_EQ(gm.AfterShakeAction(), A::DoNothing);
  const int shakes = screen.Count("Shake");
  screen.triple[2]->Explosion();  // misses after a sinking: starts the sinking itself
  EXPECT_EQ(screen.Count("Shake"), shakes + 1);
  EXPECT_EQ(gm.AfterShakeAction(), A::ChangeTurn);
  Run(0.2);
  EXPECT_TRUE(Rivals().At(6, 0).shipImage->sunk);
  EXPECT_EQ(Rivals().At(6, 0).shipImage->shipColor, gm.sunkShipColor);
}

TEST_F(EffectsTest, TripleWithNothingSunkPassesTheTurnHalfASecondAfterAMissingLastUnit) {
  Fire(T::TRIPLE, {{9, 9}, {8, 8}});
  Run(1.1);
  ASSERT_EQ(screen.triple.size(), 2u);
  screen.triple[0]->Explosion();
  screen.triple[1]->Explosion();
  Run(0.45);
  EXPECT_EQ(screen.Count("ChangeTurn"), 0);
  Run(0.1);
  EXPECT_EQ(screen.Count("ChangeTurn"), 1);
}

TEST_F(EffectsTest, AtomicPlacesMissesAndBurningHitsThenTheLongShake) {
  Fire(T::ATOMIC, {{3, 1}});  // rows 2-4, cols 0-2: hits (2,0) (2,1) (2,2) (4,0) (4,1)
  ASSERT_EQ(screen.atomic.size(), 1u);
  auto& atomic = *screen.atomic[0];
  EXPECT_EQ(atomic.hitSquares_.size(), 5u);
  EXPECT_EQ(atomic.missedSquares_.size(), 4u);
  EXPECT_EQ(gm.AfterShakeAction(), A::ExplodeWholeShipsAfterSpecialAttack);  // both ships sank
  EXPECT_EQ(gm.ShipIndexesToExplode(), (std::vector<int32_t>{1, 3}));
  atomic.Explosion();
  EXPECT_EQ(screen.Count("LongShake"), 1);
  EXPECT_EQ(screen.splashes.size(), 4u);
  for (const RowCol& rc : atomic.hitSquares_) EXPECT_EQ(Rivals().At(rc).explosion, BurningEffect::Hit);
  Run(0.15);
  for (const RowCol& rc : atomic.missedSquares_) EXPECT_TRUE(Rivals().At(rc).isUltimateMarked);
}

TEST_F(EffectsTest, PlaneSoundFollowsTheFiringSidesSkin) {
  struct Case {
    int planeSprite;
    const char* sound;
  };
  const Case cases[] = {{0, "seagull"}, {1, "drone"}, {4, "drone"}, {5, "plane"}};
  for (const Case& c : cases) EXPECT_STREQ(PlaneSound(c.planeSprite), c.sound) << c.planeSprite;
  EXPECT_EQ(gm.PlaneLookFor(true).planeSound, PlaneSound(economy.PlaneIndex(economy.PlayerShipIndex())));
  Match().rivalShipIndex_ = 3;
  EXPECT_EQ(gm.PlaneLookFor(false).planeImage, "plane_" + std::to_string(economy.ShipsCatalogue()[3].planeSpriteID_));
}

TEST_F(EffectsTest, AnAttackWithSquaresOffTheBoardIsNeverResolved) {
  Fire(T::ATOMIC, {{0, 5}});
  Fire(T::BASIC, {{10, 2}});
  EXPECT_TRUE(screen.atomic.empty());
  EXPECT_TRUE(screen.air.empty());
  EXPECT_EQ(Rivals().NonRevealedCount(), 100);
}

// The match resolves an attack once; the screen's boards are set from what it resolved,
// so a wrong copy on screen neither changes the result nor stays wrong.
TEST_F(EffectsTest, TheScreenShowsWhatTheMatchResolvedEvenOverAWrongCopy) {
  Ship& shown = Match().rivalShips_[9];  // the single at (6,6), shown as sunk already
  shown.partsHit_ = 1;
  shown.isSunk_ = true;
  const int coins = Match().coins_;
  Fire(T::BASIC, {{6, 6}});
  ASSERT_EQ(screen.air.size(), 1u);
  EXPECT_EQ(Match().coins_, coins + 10);                 // it sank here, and pays for it
  EXPECT_EQ(gm.AfterShakeAction(), A::ExplodeWholeShips);  // its sinking comes next
  EXPECT_TRUE(Rivals().At(5, 5).isRevealed);              // and the water around it is uncovered
  EXPECT_EQ(BoardsDifferFromModel(), "");
}

}  // namespace
}  // namespace Marivo::testing
