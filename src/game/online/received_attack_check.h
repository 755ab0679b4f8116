#pragma once
// The checks a rival's attack from the network passes before it is queued. Once the
// match model exists, its rules judge (the cooldown included: the model steps a side's
// cooldowns when that side's turn begins, an event both devices share, not on an
// animation of its own). Before, the squares keep to the target rules of their pattern, a
// plain shot aims at a square of the local board not yet revealed, and a power-up is one
// the rival carries.

#include <optional>
#include <string>
#include <vector>

#include "game/board/grid.h"
#include "game/board/records.h"

namespace Marivo {

class MatchModel;

// Once the match model exists it alone judges: the rules of the match model's CheckAttack
// (the cooldowns included: the model counts them by turns, as the rival's device does),
// whoever's turn it is. Before, the checks below.
std::optional<std::string> ReceivedAttackFault(const Marivo_AttackInfo& attack, const MatchModel* model,
                                               const Grid* localBoard,
                                               const std::optional<std::vector<Marivo_AttackType>>& rivalPowerUps);

// Empty when the attack may be queued; otherwise why it is dropped.
std::optional<std::string> ReceivedAttackFault(const Marivo_AttackInfo& attack, const Grid* localBoard,
                                               const std::optional<std::vector<Marivo_AttackType>>& rivalPowerUps);

}  // namespace Marivo
