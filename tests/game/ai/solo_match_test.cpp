/*
 * Plays whole matches of the computer against a random fleet and checks the tally that comes back.
 * The fleet and the match draw from separate generators, so a seed fixes both and a failing match
 * can be replayed. The tests cover the rules at every level, repeatability, and the timing of
 * power-up cooldowns.
 */
#include "game/ai/solo_match.h"

#include <gtest/gtest.h>

#include "game/board/grid.h"
#include "game/board/random_fleet.h"

namespace Marivo {
namespace {

std::vector<Ship> RandomFleet(uint64_t seed) {
  engine::Random random(seed);
  Grid occupancy;
  std::vector<Ship> fleet;
  GetRandomShipsInfo(occupancy, fleet, random);
  return fleet;
}

TEST(SoloMatch, EveryLevelSinksTheWholeFleetByTheRules) {
  const std::vector<Marivo_AttackType> all = {Marivo_AttackType::TRIPLE, Marivo_AttackType::ATOMIC,
                                              Marivo_AttackType::BURST};
  // Three levels, with and without power-ups, over four seeds make 24 matches; the trace below
  // names the one that failed.
  for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard})
    for (bool withPowerUps : {false, true})
      for (uint64_t seed = 1; seed <= 4; ++seed) {
        SoloMatchOptions options;
        options.level = level;
        if (withPowerUps) options.powerUps = all;
        engine::Random random(seed);
        const SoloMatchTally t = PlaySoloMatch(RandomFleet(seed), options, random);
        SCOPED_TRACE(std::string(ComputerLevelName(level)) + (withPowerUps ? " with power-ups" : "") + " seed " +
                     std::to_string(seed));
        EXPECT_TRUE(t.fleetSunk);
        EXPECT_EQ(t.misaimed, 0);
        EXPECT_EQ(t.attacks, t.plainShots + t.specialAttacks);
        EXPECT_LE(t.plainShots, 100);  // never the same square twice
        // A plain shot hits one square at most, so without power-ups sinking the fleet takes at
        // least its 20 squares: 4 + 2x3 + 3x2 + 4x1. Special attacks cover several squares, so no
        // such floor holds with them.
        EXPECT_GE(t.attacks, withPowerUps ? 1 : 20);
        if (!withPowerUps) {
          EXPECT_EQ(t.specialAttacks, 0);
        }
      }
}

TEST(SoloMatch, TheSameSeedPlaysTheSameMatch) {
  SoloMatchOptions options;
  options.level = ComputerLevel::Hard;
  options.powerUps = {Marivo_AttackType::ATOMIC, Marivo_AttackType::BURST};
  // Each match needs its own generator; sharing one would start the second match from where the
  // first left off.
  engine::Random a(42), b(42);
  const SoloMatchTally first = PlaySoloMatch(RandomFleet(42), options, a);
  const SoloMatchTally second = PlaySoloMatch(RandomFleet(42), options, b);
  EXPECT_EQ(first.attacks, second.attacks);
  EXPECT_EQ(first.specialAttacks, second.specialAttacks);
  EXPECT_EQ(first.turns, second.turns);
}

TEST(SoloMatch, APowerUpWaitsOutItsCooldownInTurns) {
  // With a certain chance and one power-up of cooldown 3, the computer fires it on its
  // first turn and on every third turn after: turns 1, 4, 7, ...
  SoloMatchOptions options;
  options.level = ComputerLevel::Normal;
  options.powerUpChance = 1.0f;
  options.powerUps = {Marivo_AttackType::BURST};
  // The table is indexed by the attack type's numeric value.
  options.cooldownByType[static_cast<size_t>(Marivo_AttackType::BURST)] = 3;
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    engine::Random random(seed);
    const SoloMatchTally t = PlaySoloMatch(RandomFleet(seed), options, random);
    EXPECT_TRUE(t.fleetSunk);
    // This is turns divided by 3, rounded up: 3 turns give 5 / 3 = 1 use, 4 turns give 6 / 3 = 2,
    // and 7 turns give 3.
    EXPECT_EQ(t.specialAttacks, (t.turns + 2) / 3) << "seed " << seed;
  }
}

}  // namespace
}  // namespace Marivo
