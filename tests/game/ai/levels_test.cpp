/*
 * Checks how the computer's level changes its play: reading a level from text or a stored number,
 * choosing an attack, scaling the power-up chance and keeping or dropping seed groups. Attack
 * choices are made on a half-played board whose grid, fleet and seeds are built together from one
 * seed. The board stays unchanged while attacks are chosen, so results differ only through the
 * level, the chance and the random draws.
 */
#include "game/ai/levels.h"

#include <gtest/gtest.h>

#include "game/board/random_fleet.h"
#include "game/model/attack_resolution.h"

namespace Marivo {
namespace {

TEST(ComputerLevels, NamesAndStoredNumbersReadBack) {
  for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
    EXPECT_EQ(ParseComputerLevel(ComputerLevelName(level)), level);
    EXPECT_EQ(ComputerLevelFromStored(static_cast<int32_t>(level)), level);
  }
  // Names must match exactly, and the capitalised form is not one of them. Stored numbers are
  // treated more gently: one outside the known levels, such as 7 or -1, reads as Normal.
  EXPECT_FALSE(ParseComputerLevel("Hard"));
  EXPECT_FALSE(ParseComputerLevel(""));
  EXPECT_EQ(ComputerLevelFromStored(7), ComputerLevel::Normal);
  EXPECT_EQ(ComputerLevelFromStored(-1), ComputerLevel::Normal);
  EXPECT_EQ(kDefaultComputerLevel, ComputerLevel::Normal);
}

// A board part-way through a match, with the seeds the computer would hold.
struct HalfPlayedBoard {
  Grid grid;
  std::vector<Ship> fleet;
  SeedGroups seeds;
  std::vector<Marivo_AttackType> powerUps = {Marivo_AttackType::TRIPLE, Marivo_AttackType::ATOMIC,
                                             Marivo_AttackType::BURST};
  // Matches powerUps index by index, so here ATOMIC is cooling down while TRIPLE and BURST can be
  // fired.
  std::vector<PowerUpStatus> uses = {PowerUpStatus::ENABLED, PowerUpStatus::COOLDOWN, PowerUpStatus::ENABLED};

  explicit HalfPlayedBoard(uint64_t seed) {
    engine::Random random(seed);
    // Scratch grid for placing the ships only; the grid that is shot at starts fresh and takes its
    // ship data from the finished fleet.
    Grid occupancy;
    GetRandomShipsInfo(occupancy, fleet, random);
    SetShipInfoInOccupiedSquares(grid, fleet);
    for (int shot = 0; shot < 30; ++shot) {
      const RowCol square(random.Range(0, 10), random.Range(0, 10));
      // Repeated squares are skipped but still use up a turn of the loop, so at most 30 shots are
      // fired.
      if (grid.At(square).isRevealed) continue;
      for (const ShipHit& hit : ResolveAttack(grid, fleet, {Marivo_AttackType::BASIC, {square}}).hits) {
        // Keeps seeds to hits on ships still afloat: a sinking ship's squares are taken out, and
        // any other hit is added.
        if (hit.sank)
          MarivoIA::RemoveSunkShipFromSeeds(seeds, grid, hit.shipIndex);
        else
          MarivoIA::AddHitCoordsToSeeds(seeds, hit.square);
      }
    }
  }
  // The input points at this board's grid and seeds, so the board must outlive it.
  IATargetingInput Input(float chance) const {
    IATargetingInput input;
    input.playersGrid = &grid;
    input.seeds = &seeds;
    input.rivalPowerUps = powerUps;
    input.rivalPowerUpsUses = uses;
    input.porcentajeUsoPowerUp_IA = chance;
    return input;
  }
};

TEST(ComputerLevels, NormalIsTheComputerAsItWasDrawForDraw) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    const HalfPlayedBoard board(seed);
    // Two generators with the same seed, one for each path. Five attacks in a row also expose a
    // path that picks the same attack but uses a different number of draws, since its later
    // choices would drift.
    engine::Random a(seed * 7), b(seed * 7);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(ChooseComputerAttack(ComputerLevel::Normal, board.Input(0.5f), a),
                MarivoIA::GetNextAttackInfo(true, board.Input(0.5f), b))
          << "seed " << seed;
  }
}

TEST(ComputerLevels, EasyFiresItsPowerUpsHalfAsOften) {
  EXPECT_FLOAT_EQ(PowerUpChanceAt(ComputerLevel::Easy, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(PowerUpChanceAt(ComputerLevel::Normal, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(PowerUpChanceAt(ComputerLevel::Hard, 0.5f), 0.5f);
  // With the Normal chance at 1 the Normal computer always fires one; Easy about half the time.
  const HalfPlayedBoard board(3);
  engine::Random random(11);
  int normal = 0, easy = 0;
  constexpr int kShots = 400;
  for (int i = 0; i < kShots; ++i) {
    normal += ChooseComputerAttack(ComputerLevel::Normal, board.Input(1.0f), random).type_ != Marivo_AttackType::BASIC;
    easy += ChooseComputerAttack(ComputerLevel::Easy, board.Input(1.0f), random).type_ != Marivo_AttackType::BASIC;
  }
  EXPECT_EQ(normal, kShots);
  // Easy's chance is 0.5, so about 200 of 400 shots are expected; the bounds are 160 and 240. The
  // fixed seed makes the count repeatable.
  EXPECT_GT(easy, kShots * 2 / 5);
  EXPECT_LT(easy, kShots * 3 / 5);
}

TEST(ComputerLevels, OnlyEasyForgetsItsSeedGroupsWhenItsTurnPasses) {
  const struct {
    ComputerLevel level;
    size_t groupsKept;
  } cases[] = {{ComputerLevel::Easy, 0}, {ComputerLevel::Normal, 2}, {ComputerLevel::Hard, 2}};
  for (const auto& c : cases) {
    SeedGroups seeds = {{RowCol(1, 1)}, {RowCol(5, 5), RowCol(5, 6)}};
    ComputerTurnPassed(c.level, seeds);
    EXPECT_EQ(seeds.size(), c.groupsKept) << ComputerLevelName(c.level);
  }
}

}  // namespace
}  // namespace Marivo
