#include "game/online/received_attack_check.h"

#include <algorithm>

#include "game/model/match_model.h"
#include "game/online/codec/packets.h"
#include "game/powerups/attack_patterns.h"

namespace Marivo {

std::optional<std::string> ReceivedAttackFault(const Marivo_AttackInfo& attack, const Grid* localBoard,
                                               const std::optional<std::vector<Marivo_AttackType>>& rivalPowerUps) {
  const int type = static_cast<int>(attack.type_);
  if (type < static_cast<int>(Marivo_AttackType::BASIC) || type > static_cast<int>(Marivo_AttackType::BURST))
    return "unknown attack type " + std::to_string(type);
  if (!IsWellFormedAttack(attack)) return "squares outside what a " + AttackTypeName(attack.type_) + " may aim at";
  if (attack.type_ == Marivo_AttackType::BASIC) {
    // Before the boards are built nothing is revealed yet.
    const RowCol target = attack.rowCols_.front();
    if (localBoard != nullptr && localBoard->At(target).isRevealed)
      return "a shot at [" + std::to_string(target.row_) + ", " + std::to_string(target.col_) + "], already revealed";
    return std::nullopt;
  }
  if (!rivalPowerUps || std::find(rivalPowerUps->begin(), rivalPowerUps->end(), attack.type_) == rivalPowerUps->end())
    return "a " + AttackTypeName(attack.type_) + " the rival does not carry";
  return std::nullopt;
}

std::optional<std::string> ReceivedAttackFault(const Marivo_AttackInfo& attack, const MatchModel* model,
                                               const Grid* localBoard,
                                               const std::optional<std::vector<Marivo_AttackType>>& rivalPowerUps) {
  if (model == nullptr) return ReceivedAttackFault(attack, localBoard, rivalPowerUps);
  MatchCommand command = MatchCommand::Special(Side::Rival, attack);
  if (attack.type_ == Marivo_AttackType::BASIC) command.kind = CommandKind::Shot;
  const Refusal refusal = model->CheckAttack(command);
  if (refusal == Refusal::None) return std::nullopt;
  return RefusalText(refusal);
}

}  // namespace Marivo
