#pragma once
// The computer opponent: where it fires. It remembers the squares it hit on ships that
// are still afloat (seeds), grouped into straight runs, and works along a run until the
// ship sinks; with no run it searches at random, preferring water, which keeps it
// beatable. The same entry point gives the player's automatic shot.
//
// MarivoIA holds no state: the seed list, the grids and the loadout are the match's and
// are passed in, so every choice can be checked without a running game.

#include <optional>
#include <span>
#include <vector>

#include "engine/random.h"
#include "game/board/grid.h"
#include "game/board/records.h"
#include "game/powerups/power_up_status.h"

namespace Marivo {

using SeedGroup = std::vector<RowCol>;
using SeedGroups = std::vector<SeedGroup>;

// What the computer's choice reads.
struct IATargetingInput {
  const Grid* playersGrid = nullptr;  // the board the computer fires at (myGrid_)
  const Grid* rivalsGrid = nullptr;   // the computer's own board (the player's automatic shot)
  const SeedGroups* seeds = nullptr;
  bool firstMatchWon = false;  // the preference "FMW"
  // The power-up decision: the computer's loadout and slot states, and its chance to use
  // an available one on a shot.
  std::span<const Marivo_AttackType> rivalPowerUps;
  std::span<const PowerUpStatus> rivalPowerUpsUses;
  float porcentajeUsoPowerUp_IA = 0.5f;
};

class MarivoIA {
 public:
  static bool AreContinuous(RowCol a, RowCol b);
  static bool SeedBelongsToSeedGroup(RowCol seed, const SeedGroup& seedGroup);
  static void InsertSeedInGroup(RowCol seed, SeedGroup& seedGroup);
  static void AddHitCoordsToSeeds(SeedGroups& seeds, RowCol rowCol);
  // Drops every group whose first seed lies on the sunk ship of the player's grid.
  static void RemoveSunkShipFromSeeds(SeedGroups& seeds, const Grid& playersGrid, int shipId);

  // opponentIA true: the computer's next attack (a special attack when it decides to use
  // one, else a plain shot from its seeds or its search). false: the player's automatic
  // plain shot at an unrevealed square of the computer's grid. An attack without squares
  // means there is nothing left to fire at.
  static Marivo_AttackInfo GetNextAttackInfo(bool opponentIA, const IATargetingInput& input,
                                             engine::Random& random);

  // Pieces of the choice, open for tests.
  // The plain shot of a seed group; false when the group offers no square (only when
  // ships touch, which the placement rules forbid).
  static bool SeedTarget(const SeedGroup& group, const Grid& grid, engine::Random& random, RowCol& target);
  // The search shot; none when every square is revealed.
  static std::optional<RowCol> SearchTarget(const Grid& grid, bool firstMatchWon, engine::Random& random);
  // The special attack to fire now, or a BASIC attack with no squares when it passes.
  static Marivo_AttackInfo PowerUpDecision(const IATargetingInput& input, engine::Random& random);
  // Targets of the special attacks on the player's grid.
  static std::vector<RowCol> TripleTargets(const Grid& grid, engine::Random& random);
  static RowCol AtomicTarget(const Grid& grid, engine::Random& random);
  static RowCol BurstTarget(const Grid& grid, engine::Random& random);
};

}  // namespace Marivo
