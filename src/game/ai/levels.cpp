/*
 * Ties each computer level to its name, its stored number and its way of choosing an attack. One
 * table serves the lookups by level, name and number; the attack choice goes to MarivoIA for Easy
 * and Normal and to HardTargeting for Hard. No state is kept here: the seeds and the input are the
 * caller's.
 */
#include "game/ai/levels.h"

#include <array>

#include "game/ai/hard_targeting.h"

namespace Marivo {

namespace {

struct LevelName {
  ComputerLevel level;
  std::string_view name;
};
constexpr std::array<LevelName, 3> kLevelNames = {{
    {ComputerLevel::Easy, "easy"},
    {ComputerLevel::Normal, "normal"},
    {ComputerLevel::Hard, "hard"},
}};

}  // namespace

std::string_view ComputerLevelName(ComputerLevel level) {
  for (const LevelName& entry : kLevelNames)
    if (entry.level == level) return entry.name;
  // This second call ends because the default level has a row in the table; without that row it
  // would recurse forever.
  return ComputerLevelName(kDefaultComputerLevel);
}

std::optional<ComputerLevel> ParseComputerLevel(std::string_view name) {
  for (const LevelName& entry : kLevelNames)
    if (entry.name == name) return entry.level;
  return std::nullopt;
}

ComputerLevel ComputerLevelFromStored(int32_t stored) {
  for (const LevelName& entry : kLevelNames)
    if (static_cast<int32_t>(entry.level) == stored) return entry.level;
  return kDefaultComputerLevel;
}

float PowerUpChanceAt(ComputerLevel level, float normalChance) {
  return level == ComputerLevel::Easy ? normalChance / 2 : normalChance;
}

Marivo_AttackInfo ChooseComputerAttack(ComputerLevel level, const IATargetingInput& input, engine::Random& random) {
  switch (level) {
    case ComputerLevel::Easy: {
      // The copy takes the halved chance, 0.5 becoming 0.25, so the caller's input keeps the
      // Normal value.
      IATargetingInput easy = input;
      easy.porcentajeUsoPowerUp_IA = PowerUpChanceAt(level, input.porcentajeUsoPowerUp_IA);
      return MarivoIA::GetNextAttackInfo(true, easy, random);
    }
    case ComputerLevel::Normal: return MarivoIA::GetNextAttackInfo(true, input, random);
    case ComputerLevel::Hard: return HardTargeting::NextAttack(input, random);
  }
  // Reached only by a value outside the enum, which then plays as Normal.
  return MarivoIA::GetNextAttackInfo(true, input, random);
}

void ComputerTurnPassed(ComputerLevel level, SeedGroups& seeds) {
  if (level == ComputerLevel::Easy) seeds.clear();
}

}  // namespace Marivo
