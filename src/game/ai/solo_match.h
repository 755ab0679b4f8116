#pragma once
// The computer playing alone against one fleet, turn after turn, until every ship is
// sunk: how many attacks each level needs. No screen, no rival; the same attack rules,
// memory and power-up cooldowns as a match (a cooldown steps once per turn of its
// owner; a hit gives another shot within the same turn).

#include <array>
#include <vector>

#include "engine/random.h"
#include "game/ai/levels.h"
#include "game/board/records.h"

namespace Marivo {

struct SoloMatchOptions {
  ComputerLevel level = kDefaultComputerLevel;
  bool firstMatchWon = true;  // the preference "FMW" the computer reads
  float powerUpChance = 0.5f;  // the Normal computer's chance; the level adjusts it
  // The computer's loadout; empty for plain shots only.
  std::vector<Marivo_AttackType> powerUps;
  std::array<int, 4> cooldownByType = {1, 3, 5, 4};  // turns, by Marivo_AttackType value
};

struct SoloMatchTally {
  int attacks = 0;         // plain shots and special attacks, each counted once
  int plainShots = 0;
  int specialAttacks = 0;
  int turns = 0;
  // Attacks that broke the target rules (a square off the board or already revealed
  // for a plain shot); a correct computer fires none.
  int misaimed = 0;
  bool fleetSunk = false;  // false only if the attack limit was reached
};

inline constexpr int kSoloMatchAttackLimit = 400;

SoloMatchTally PlaySoloMatch(const std::vector<Ship>& fleet, const SoloMatchOptions& options,
                             engine::Random& random);

}  // namespace Marivo
