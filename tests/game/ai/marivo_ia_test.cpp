#include "game/ai/marivo_ia.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/ai/computer_loadout.h"
#include "game/board/random_fleet.h"

namespace Marivo {
namespace {

using T = Marivo_AttackType;

// The player's board with one fleet on it, and what the computer reads of it.
struct Fixture {
  Grid players;
  Grid computers;
  SeedGroups seeds;
  std::vector<Marivo_AttackType> powerUps;
  std::vector<PowerUpStatus> uses;
  IATargetingInput Input(bool fmw = false, float chance = 0.5f) {
    IATargetingInput in;
    in.playersGrid = &players;
    in.rivalsGrid = &computers;
    in.seeds = &seeds;
    in.firstMatchWon = fmw;
    in.rivalPowerUps = powerUps;
    in.rivalPowerUpsUses = uses;
    in.porcentajeUsoPowerUp_IA = chance;
    return in;
  }
};

TEST(MarivoIA, FirstHitMakesAOneSeedGroupAndTheNextShotIsAnOrthogonalNeighbour) {
  Fixture f;
  f.seeds.push_back({{7, 7}});
  MarivoIA::AddHitCoordsToSeeds(f.seeds, RowCol(4, 4));
  ASSERT_EQ(f.seeds.size(), 2u);
  EXPECT_EQ(f.seeds.back(), (SeedGroup{{4, 4}}));
  f.seeds.erase(f.seeds.begin());
  f.players.At(4, 4).isRevealed = true;
  f.players.At(3, 4).isRevealed = true;  // above is taken already
  engine::Random random(1);
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < 200; ++i) {
    const auto attack = MarivoIA::GetNextAttackInfo(true, f.Input(), random);
    ASSERT_EQ(attack.type_, T::BASIC);
    seen.insert({attack.rowCols_[0].row_, attack.rowCols_[0].col_});
  }
  EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{4, 5}, {5, 4}, {4, 3}}));
}

TEST(MarivoIA, SeedTargetsAtTheEdgesOfTheBoard) {
  struct Case {
    SeedGroup group;
    std::vector<RowCol> revealed;
    RowCol expected;
  };
  const Case cases[] = {
      {{{0, 0}}, {{0, 0}, {1, 0}}, {0, 1}},                  // corner: only the right neighbour
      {{{4, 0}, {4, 1}}, {{4, 0}, {4, 1}}, {4, 2}},          // no low end on the board
      {{{7, 3}, {8, 3}, {9, 3}}, {{7, 3}, {8, 3}, {9, 3}}, {6, 3}},  // vertical at the bottom
      {{{2, 5}, {2, 6}}, {{2, 5}, {2, 6}, {2, 7}}, {2, 4}},  // high end already revealed
  };
  for (const Case& c : cases) {
    Grid grid;
    for (const RowCol& rc : c.revealed) grid.At(rc).isRevealed = true;
    engine::Random random(3);
    for (int i = 0; i < 20; ++i) {
      RowCol target;
      ASSERT_TRUE(MarivoIA::SeedTarget(c.group, grid, random, target));
      EXPECT_EQ(target, c.expected);
    }
  }
}

TEST(MarivoIA, AHitBetweenTwoRunsMergesThemIntoOneGroupPlacedLast) {
  SeedGroups seeds = {{{3, 1}}, {{8, 8}}, {{3, 3}}};
  MarivoIA::AddHitCoordsToSeeds(seeds, RowCol(3, 2));
  ASSERT_EQ(seeds.size(), 2u);
  EXPECT_EQ(seeds[0], (SeedGroup{{8, 8}}));
  EXPECT_EQ(seeds[1], (SeedGroup{{3, 1}, {3, 2}, {3, 3}}));
}

TEST(MarivoIA, SeedsExtendGroupsAtEitherEndInAscendingOrder) {
  SeedGroups seeds;
  for (RowCol rc : {RowCol(5, 5), RowCol(4, 5), RowCol(6, 5), RowCol(3, 5)}) MarivoIA::AddHitCoordsToSeeds(seeds, rc);
  ASSERT_EQ(seeds.size(), 1u);
  EXPECT_EQ(seeds[0], (SeedGroup{{3, 5}, {4, 5}, {5, 5}, {6, 5}}));
  // A group of four accepts nothing more; a diagonal neighbour starts a new group.
  EXPECT_FALSE(MarivoIA::SeedBelongsToSeedGroup(RowCol(7, 5), seeds[0]));
  EXPECT_FALSE(MarivoIA::SeedBelongsToSeedGroup(RowCol(1, 1), SeedGroup{{2, 2}}));
  EXPECT_TRUE(MarivoIA::SeedBelongsToSeedGroup(RowCol(2, 9), SeedGroup{{2, 6}, {2, 7}, {2, 8}}));
  EXPECT_TRUE(MarivoIA::SeedBelongsToSeedGroup(RowCol(2, 5), SeedGroup{{2, 6}, {2, 7}, {2, 8}}));
  EXPECT_FALSE(MarivoIA::SeedBelongsToSeedGroup(RowCol(2, 4), SeedGroup{{2, 6}, {2, 7}, {2, 8}}));
}

TEST(MarivoIA, SinkingRemovesEveryGroupStartingOnThatShip) {
  Grid grid;
  const std::vector<Ship> fleet = {Ship({2, 2}, 4, ShipDirection::RIGHT), Ship({6, 6}, 3, ShipDirection::DOWNWARDS)};
  SetShipInfoInOccupiedSquares(grid, fleet);
  // A burst-like hit on two non-adjacent squares of ship 0 made two groups.
  SeedGroups seeds = {{{2, 2}}, {{6, 6}}, {{2, 4}}};
  MarivoIA::RemoveSunkShipFromSeeds(seeds, grid, 0);
  EXPECT_EQ(seeds, (SeedGroups{{{6, 6}}}));
}

TEST(MarivoIA, SearchPrefersWaterThreeTimesInFourBeforeTheFirstWin) {
  Fixture f;
  const std::vector<Ship> fleet = {Ship({0, 0}, 4, ShipDirection::RIGHT)};
  SetShipInfoInOccupiedSquares(f.players, fleet);
  engine::Random random(5);
  auto shipShare = [&](bool fmw) {
    int ship = 0;
    const int shots = 20000;
    for (int i = 0; i < shots; ++i) {
      const RowCol t = MarivoIA::GetNextAttackInfo(true, f.Input(fmw), random).rowCols_[0];
      ship += f.players.At(t).isEmpty_ ? 0 : 1;
    }
    return static_cast<double>(ship) / shots;
  };
  // 4 ship squares of 100: without water preference 4 %; preferred 3/4 (or 1/2) of the time.
  EXPECT_NEAR(shipShare(false), 0.25 * 0.04, 0.004);
  EXPECT_NEAR(shipShare(true), 0.5 * 0.04, 0.005);

  // Only ship squares left unrevealed: every search shot hits.
  for (Square& s : f.players) s.isRevealed = s.isEmpty_;
  for (int i = 0; i < 50; ++i)
    EXPECT_FALSE(f.players.At(MarivoIA::GetNextAttackInfo(true, f.Input(), random).rowCols_[0]).isEmpty_);
}

TEST(MarivoIA, AutomaticShotOnlyAimsAtUnrevealedSquaresOfTheComputersBoard) {
  Fixture f;
  for (Square& s : f.computers) s.isRevealed = true;
  f.computers.At(6, 2).isRevealed = false;
  f.computers.At(0, 9).isRevealed = false;
  engine::Random random(8);
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < 100; ++i) {
    const auto a = MarivoIA::GetNextAttackInfo(false, f.Input(), random);
    seen.insert({a.rowCols_[0].row_, a.rowCols_[0].col_});
  }
  EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{6, 2}, {0, 9}}));
  f.computers.At(6, 2).isRevealed = f.computers.At(0, 9).isRevealed = true;
  EXPECT_TRUE(MarivoIA::GetNextAttackInfo(false, f.Input(), random).rowCols_.empty());
}

TEST(MarivoIA, PowerUpsAreUsedOnlyWhenEnabledAndAtTheConfiguredChance) {
  Fixture f;
  f.powerUps = {T::ATOMIC, T::BURST};
  f.uses = {PowerUpStatus::ENABLED, PowerUpStatus::ENABLED};
  engine::Random random(11);
  std::map<T, int> types;
  for (int i = 0; i < 100; ++i) ++types[MarivoIA::GetNextAttackInfo(true, f.Input(false, 1.0f), random).type_];
  EXPECT_EQ(types[T::BASIC], 0);
  EXPECT_GT(types[T::ATOMIC], 20);
  EXPECT_GT(types[T::BURST], 20);

  f.uses = {PowerUpStatus::COOLDOWN, PowerUpStatus::COOLDOWN};
  for (int i = 0; i < 50; ++i) EXPECT_EQ(MarivoIA::GetNextAttackInfo(true, f.Input(false, 1.0f), random).type_, T::BASIC);

  f.uses = {PowerUpStatus::ENABLED, PowerUpStatus::COOLDOWN};
  int special = 0;
  for (int i = 0; i < 4000; ++i) special += MarivoIA::GetNextAttackInfo(true, f.Input(false, 0.5f), random).type_ == T::ATOMIC;
  EXPECT_NEAR(special / 4000.0, 0.5, 0.04);
}

TEST(MarivoIA, SpecialTargetsAimAtTheDensestUnrevealedPart) {
  engine::Random random(13);
  Grid fresh;
  std::set<std::pair<int, int>> centres;
  for (int i = 0; i < 3000; ++i) {
    const RowCol c = MarivoIA::AtomicTarget(fresh, random);
    ASSERT_TRUE(c.row_ >= 1 && c.row_ <= 8 && c.col_ >= 1 && c.col_ <= 8);
    centres.insert({c.row_, c.col_});
  }
  EXPECT_EQ(centres.size(), 64u);  // every centre counts 9 on an untouched board

  Grid mostlyRevealed;
  for (Square& s : mostlyRevealed) s.isRevealed = true;
  for (int c = 0; c < 3; ++c) mostlyRevealed.At(9, c).isRevealed = false;  // bottom-left corner
  mostlyRevealed.At(0, 9).isRevealed = false;
  EXPECT_EQ(MarivoIA::AtomicTarget(mostlyRevealed, random), RowCol(8, 1));
  for (int r = 3; r <= 7; ++r) mostlyRevealed.At(r, 6).isRevealed = false;
  EXPECT_EQ(MarivoIA::BurstTarget(mostlyRevealed, random), RowCol(5, 6));

  Grid twoLeft;
  for (Square& s : twoLeft) s.isRevealed = true;
  twoLeft.At(3, 3).isRevealed = twoLeft.At(9, 9).isRevealed = false;
  auto triple = MarivoIA::TripleTargets(twoLeft, random);
  std::sort(triple.begin(), triple.end(), [](RowCol a, RowCol b) { return a.row_ < b.row_; });
  EXPECT_EQ(triple, (std::vector<RowCol>{{3, 3}, {9, 9}}));
  EXPECT_EQ(MarivoIA::TripleTargets(fresh, random).size(), 3u);
}

TEST(ComputerLoadout, SkinNeverOutranksThePlayerAndPowerUpsAreDistinct) {
  const std::vector<Marivo_ShipInfo> ships = {{1, 0, 0, 0, true}, {2, 0, 1, 1, false}, {3, 0, 2, 2, false},
                                              {1, 0, 3, 3, false}};
  engine::Random random(17);
  std::set<int> tier1, tier3;
  for (int i = 0; i < 400; ++i) {
    tier1.insert(GetRandomRivalShipIndex(ships, 1, random));
    tier3.insert(GetRandomRivalShipIndex(ships, 3, random));
  }
  EXPECT_EQ(tier1, (std::set<int>{0, 3}));
  EXPECT_EQ(tier3, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(GetRandomRivalShipIndex({}, 3, random), -1);
  for (int slots = 1; slots <= 3; ++slots)
    for (int i = 0; i < 50; ++i) {
      const auto p = GetRandomPowerUps(slots, random);
      ASSERT_EQ(p.size(), static_cast<size_t>(slots));
      std::set<T> distinct(p.begin(), p.end());
      EXPECT_EQ(distinct.size(), p.size());
      EXPECT_EQ(distinct.count(T::BASIC), 0u);
    }
}

}  // namespace
}  // namespace Marivo
