// The player's power-ups during a match: pressing an available one starts aiming, the
// allowed targets are painted once the aiming view is up, and the announcer and the
// pilot speak their shuffled lines in turn.

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/match/match_engine.h"

namespace Marivo {

void MatchEngine::PressPowerUp(int index) {
  if (!match_ || match_->status_ != MatchStatus::MY_TURN || !match_->clickTime_ || powerUpAttack) return;
  if (index < 0 || static_cast<size_t>(index) >= opponentsElements.powerUpList.size()) return;
  PowerUpInGame& button = opponentsElements.powerUpList[static_cast<size_t>(index)];
  if (button.isRival_ || button.GetStatus() != PowerUpStatus::ENABLED) return;
  PlaySound("click");
  button.SetStatus(PowerUpStatus::PRESSED);
  UsePowerUp(button.attackType_, button.index_);
}

void MatchEngine::UsePowerUp(Marivo_AttackType attackType, int index) {
  // The whole turn time is there for aiming.
  turnTimer_.turnStartTime = Now();
  match_->clickTime_ = false;
  InitPowerUpAttack(attackType, index);
  powerUpAttackBlackCurtain.SetSize(attackType);
  if (screen_) screen_->SetTrigger("UsePowerUp");
  if (attackType == Marivo_AttackType::TRIPLE) {
    missilePanel.InitializeMissiles(std::min(match_->GetRivalsNonRevealedSquareAmount(), 3));
    missilePanel.Show();
  }
  Log(std::string("USE POWER UP ") + AttackTypeName(attackType));
}

void MatchEngine::InitPowerUpAttack(Marivo_AttackType attackType, int index) {
  nextPowerUpAttackType = attackType;
  nextPowerUpAttackIndex = index;
  powerUpAttack = true;
  aimRangePainted_ = false;
  powerUpAttackMarks.clear();
  nextpowerUpAttackCoords.clear();
}

void MatchEngine::PaintSpecialAttackTargetRange() {
  Grid* grid = BoardOf(true);
  // An aim the timer completed before the view came up takes no more targets.
  if (grid == nullptr || !AimAwaitsTarget()) return;
  aimRangePainted_ = true;
  for (Square& square : *grid) {
    const int r = square.row_, c = square.col_;
    switch (nextPowerUpAttackType) {
      case Marivo_AttackType::TRIPLE: square.SetAsClickableRange(!square.isRevealed); break;
      case Marivo_AttackType::ATOMIC:
        if (r >= 1 && r <= 8 && c >= 1 && c <= 8) square.SetAsClickableRange(true);
        break;
      case Marivo_AttackType::BURST:
        if (r >= 2 && r <= 7) square.SetAsClickableRange(true);
        break;
      case Marivo_AttackType::BASIC: break;
    }
  }
}

namespace {

void PlayNext(MatchEngine& gm, const std::vector<std::string>& clips, int& next) {
  if (clips.empty()) return;
  if (next < 0 || static_cast<size_t>(next) >= clips.size()) next = 0;
  gm.PlaySound(clips[static_cast<size_t>(next)]);
  next = (next + 1) % static_cast<int>(clips.size());
}

}  // namespace

void MatchEngine::PlayPowerUpIntroVoice() { PlayNext(*this, powerUpIntroClips, nextPowerUpIntroClipIndex); }

void MatchEngine::PlayPowerUpConfirmedVoice() { PlayNext(*this, powerUpConfirmedClips, nextPowerUpConfirmedClipIndex); }

}  // namespace Marivo
