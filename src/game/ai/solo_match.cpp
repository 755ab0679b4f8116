/*
 * Plays one computer level against a private copy of a fleet until the fleet is sunk, an attack is
 * misaimed or the attack limit is reached. Each pass steps the cooldowns if a turn begins, asks
 * ChooseComputerAttack for an attack, checks it and resolves it on the grid. The hits then go back
 * into the seeds, which the next choice reads.
 */
#include "game/ai/solo_match.h"

#include "game/board/grid.h"
#include "game/board/random_fleet.h"
#include "game/model/attack_resolution.h"
#include "game/powerups/attack_patterns.h"

namespace Marivo {

namespace {

// The empty test must come first, since rowCols_[0] is read below. Only a plain shot is refused
// for a revealed square; a special attack may cover some.
bool Misaimed(const Grid& grid, const Marivo_AttackInfo& attack) {
  if (attack.rowCols_.empty() || !IsWellFormedAttack(attack)) return true;
  return attack.type_ == Marivo_AttackType::BASIC && grid.At(attack.rowCols_[0]).isRevealed;
}

}  // namespace

SoloMatchTally PlaySoloMatch(const std::vector<Ship>& fleet, const SoloMatchOptions& options,
                             engine::Random& random) {
  Grid grid;
  std::vector<Ship> ships = fleet;
  for (Ship& ship : ships) ship.Reset();
  SetShipInfoInOccupiedSquares(grid, ships);
  SeedGroups seeds;
  std::vector<PowerUpStatus> uses(options.powerUps.size(), PowerUpStatus::ENABLED);
  std::vector<int> cooldownLeft(options.powerUps.size(), 0);

  SoloMatchTally tally;
  bool turnGoesOn = false;
  while (tally.attacks < kSoloMatchAttackLimit) {
    if (!turnGoesOn) {
      // A new turn of the computer: its cooldowns step once.
      ++tally.turns;
      // A cooldown of 3 set on turn 5 drops to 2, 1 and 0 on turns 6, 7 and 8, and the slot can
      // fire again on turn 8.
      for (size_t i = 0; i < uses.size(); ++i)
        if (uses[i] == PowerUpStatus::COOLDOWN && --cooldownLeft[i] <= 0) uses[i] = PowerUpStatus::ENABLED;
    }
    IATargetingInput input;
    input.playersGrid = &grid;
    input.seeds = &seeds;
    input.firstMatchWon = options.firstMatchWon;
    input.rivalPowerUps = options.powerUps;
    input.rivalPowerUpsUses = uses;
    input.porcentajeUsoPowerUp_IA = options.powerUpChance;
    const Marivo_AttackInfo attack = ChooseComputerAttack(options.level, input, random);
    ++tally.attacks;
    if (Misaimed(grid, attack)) {
      ++tally.misaimed;
      break;
    }
    const bool special = attack.type_ != Marivo_AttackType::BASIC;
    if (special) {
      ++tally.specialAttacks;
      for (size_t i = 0; i < options.powerUps.size(); ++i)
        if (options.powerUps[i] == attack.type_) {
          uses[i] = PowerUpStatus::COOLDOWN;
          cooldownLeft[i] = options.cooldownByType[static_cast<size_t>(attack.type_)];
          break;
        }
    } else {
      ++tally.plainShots;
    }
    const AttackOutcome outcome = ResolveAttack(grid, ships, attack);
    // Taken in order, so seeds added by an earlier hit of this attack are already there when a
    // later sinking hit drops its ship's groups.
    for (const ShipHit& hit : outcome.hits) {
      if (hit.sank)
        MarivoIA::RemoveSunkShipFromSeeds(seeds, grid, hit.shipIndex);
      else
        MarivoIA::AddHitCoordsToSeeds(seeds, hit.square);
    }
    if (outcome.fleetDestroyed) {
      tally.fleetSunk = true;
      break;
    }
    // A special attack ends the turn even when it hits.
    turnGoesOn = !special && !outcome.hits.empty();
    if (!turnGoesOn) ComputerTurnPassed(options.level, seeds);
  }
  return tally;
}

}  // namespace Marivo
