// The computer's turn: its shot sequence and the controller's entry points to its
// targeting and loadout (the internal test script fires through the same sequence, from
// its own seat).

#include <algorithm>

#include "engine/engine.h"
#include "game/ai/computer_loadout.h"
#include "game/ai/levels.h"
#include "game/ai/marivo_ia.h"
#include "game/diagnostics/debug_system.h"
#include "game/match/match_engine.h"

namespace Marivo {

void MatchEngine::IA_SendBomb(double delay, std::function<RivalChoice()> choose) {
  engine::Sequence sequence;
  // Started by a step of the pacing, the wait counts from when the step came due.
  sequence.Wait(delay > 0 ? std::max(0.0, delay - stepLateness_) : delay).Then([this, choose = std::move(choose)] {
    if (!match_ || match_->status_ == MatchStatus::WAITING_FOR_MATCH_INFO) return;
    const RivalChoice choice = choose ? choose() : RivalChoice{GetNextAttackInfo(true)};
    QueueRivalAttack(choice.attack, choice.coolsDown);
  });
  engine_.scheduler.Start(MatchOwner(), std::move(sequence));
}

int MatchEngine::GetRandomRivalShipIndex() {
  return Marivo::GetRandomRivalShipIndex(economy_.ShipsCatalogue(), economy_.SkinTier(economy_.PlayerShipIndex()),
                                         *engine_.random);
}

std::vector<Marivo_AttackType> MatchEngine::GetRandomPowerUps(int slots) {
  return Marivo::GetRandomPowerUps(slots, *engine_.random);
}

Marivo_AttackInfo MatchEngine::GetNextAttackInfo(bool opponentIA) {
  if (!match_) return {};
  IATargetingInput input;
  input.playersGrid = BoardOf(false);
  input.rivalsGrid = BoardOf(true);
  if ((opponentIA && input.playersGrid == nullptr) || (!opponentIA && input.rivalsGrid == nullptr)) return {};
  input.seeds = match_->opponent_IA_seeds ? &*match_->opponent_IA_seeds : nullptr;
  input.firstMatchWon = economy_.FirstMatchWon();
  if (match_->rivalPowerUps_) input.rivalPowerUps = *match_->rivalPowerUps_;
  input.rivalPowerUpsUses = match_->rivalPowerUpsUses_;
  input.porcentajeUsoPowerUp_IA = porcentajeUsoPowerUp_IA;
  const Marivo_AttackInfo attack = opponentIA ? ChooseComputerAttack(computerLevel_, input, *engine_.random)
                                              : MarivoIA::GetNextAttackInfo(false, input, *engine_.random);
  if (opponentIA && attack.type_ != Marivo_AttackType::BASIC) Log("IA POWER UP");
  return attack;
}

}  // namespace Marivo
