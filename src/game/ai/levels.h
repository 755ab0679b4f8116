#pragma once
// The computer's three levels. Normal is the computer as it always played; Easy keeps
// the same rules but remembers its hits only for the rest of its turn and fires its
// power-ups half as often; Hard fires where a ship is most likely, given everything the
// board has revealed (see hard_targeting.h).

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/random.h"
#include "game/ai/marivo_ia.h"

namespace Marivo {

// Stored as its number; Normal is the default everywhere.
enum class ComputerLevel : int32_t { Easy = 0, Normal = 1, Hard = 2 };
inline constexpr ComputerLevel kDefaultComputerLevel = ComputerLevel::Normal;

// "easy", "normal", "hard": the level's name in tools, records and analytics.
std::string_view ComputerLevelName(ComputerLevel level);
std::optional<ComputerLevel> ParseComputerLevel(std::string_view name);
// A stored number back to a level; anything unknown reads as the default.
ComputerLevel ComputerLevelFromStored(int32_t stored);

// The chance that the computer fires an available power-up on a shot, from the match's
// chance for the Normal computer.
float PowerUpChanceAt(ComputerLevel level, float normalChance);

// The computer's next attack at a level (the scripted test attacks are the caller's).
// Normal is exactly MarivoIA::GetNextAttackInfo(true, ...).
Marivo_AttackInfo ChooseComputerAttack(ComputerLevel level, const IATargetingInput& input, engine::Random& random);

// What the computer does with its memory when its turn passes: Easy forgets its seed
// groups, the others keep them.
void ComputerTurnPassed(ComputerLevel level, SeedGroups& seeds);

}  // namespace Marivo
