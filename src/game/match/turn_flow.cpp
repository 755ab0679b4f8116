// The turn state machine: who may fire when, what follows each hit animation, the local
// turn timer with its automatic shot, and the playing of the rival's queued attack.

#include <algorithm>

#include "engine/engine.h"
#include "game/audio/sounds.h"
#include "game/diagnostics/debug_system.h"
#include "game/match/match_engine.h"

namespace Marivo {

void MatchEngine::ChangeTurnWithDelay(double delay, const std::string& comingFrom) {
  if (TestDebug()) Log("INVOKE DELAYED TURN CHANGE FROM " + comingFrom);
  pacing_.PassTurnAfter(Now(), delay);
  WakeForPacing();
}

void MatchEngine::TurnEndShown(MatchPacing::TurnEnd end, const std::string& from) {
  ChangeTurnWithDelay(MatchPacing::PauseAfter(end), from);
}

void MatchEngine::PacingStep(MatchPacing::Step step, Side side) {
  const bool mine = side == Side::Player;
  // What the step starts (the player's timer, the computer's thinking) counts from the
  // moment it came due, not from the later point of the frame that tells it.
  stepLateness_ = std::max(0.0, Now() - pacing_.StepTime());
  switch (step) {
    case MatchPacing::Step::PassTurn:
      DelayedTurnchange();
      break;
    case MatchPacing::Step::ShowHud:
      if (mine)
        inGameAnimations.ShowPlayersHUD();
      else
        inGameAnimations.ShowRivalsHUD();
      break;
    case MatchPacing::Step::StepCooldowns:
      if (mine)
        inGameAnimations.UpdatePlayersCooldowns();
      else
        inGameAnimations.UpdateRivalsCooldowns();
      break;
    case MatchPacing::Step::TurnBegins:
      if (mine)
        SetYourTurn();
      else
        SetOpponentsTurn();
      break;
  }
  stepLateness_ = 0;
}

void MatchEngine::WakeForPacing() {
  engine_.scheduler.Stop(pacingWake_);
  pacingWake_ = 0;
  if (!pacing_.Waiting() || !match_) return;
  // Nothing to run: the call only tells a resting window's loop when the next step is due.
  pacingWake_ = engine_.scheduler.Invoke(MatchOwner(), pacing_.SecondsToNextStep(Now()), [] {});
}

void MatchEngine::DelayedTurnchange() {
  Log("DELAYED TURN CHANGE");
  if (TestDebug() && match_) Log(std::string("DELAYED TURN CHANGE, MATCH STATE:") + MatchStatusName(match_->status_));
  if (match_ && match_->status_ != MatchStatus::TRANSITION) ChangeTurnTransition();
}

void MatchEngine::ChangeTurnTransition() {
  if (!match_) return;
  match_->SetStatus(MatchStatus::TRANSITION);
  if (screen_) screen_->SetTrigger("ChangeTurn");
  pacing_.TurnChange();
  WakeForPacing();
  nextAttackinfo.reset();
  if (opponentsSpecialAttackEffect.isVisible) opponentsSpecialAttackEffect.Hide();
}

void MatchEngine::ChangeTurn() {
  if (!match_) return;
  match_->SetStatus(MatchStatus::TRANSITION);
  if (screen_) screen_->SetTrigger("ChangeTurn");
  pacing_.TurnChange();
  WakeForPacing();
  nextAttackinfo.reset();
}

void MatchEngine::ContinueTurn() {
  if (!match_) return;
  if (match_->status_ == MatchStatus::MY_TURN) {
    match_->clickTime_ = true;
    turnTimer_.Start(Now());
    turnOverLogged_ = false;
    turnTimerBarWidth = maxTimerWidth;
    return;
  }
  OpponentsAttackProcessStarted = false;
  nextAttackinfo.reset();
  if (rivalSeat_) rivalSeat_->FiresAgain();
}

void MatchEngine::AfterShake() {
  switch (afterShakeAction_) {
    case AfterShake_Action::ChangeTurn:
      TurnEndShown(MatchPacing::TurnEnd::AfterHit, "AfterShake() action: ChangeTurn");
      break;
    case AfterShake_Action::ExplodeWholeShips:
    case AfterShake_Action::ExplodeWholeShipsAfterSpecialAttack: {
      const bool special = afterShakeAction_ == AfterShake_Action::ExplodeWholeShipsAfterSpecialAttack;
      ExplodeWholeShips();
      if (isMatchFinished)
        afterShakeAction_ = youWon ? AfterShake_Action::YouWin : AfterShake_Action::YouLose;
      else
        afterShakeAction_ = special ? AfterShake_Action::ChangeTurn : AfterShake_Action::ContinueTurn;
      break;
    }
    case AfterShake_Action::ContinueTurn:
      ContinueTurn();
      break;
    case AfterShake_Action::YouWin:
    case AfterShake_Action::YouLose: {
      const bool won = afterShakeAction_ == AfterShake_Action::YouWin;
      // The window shows once; a second shake ending after the result changes nothing.
      afterShakeAction_ = AfterShake_Action::DoNothing;
      if (screenChanges_) {
        screenChanges_->FadeToChangeLayer(won ? Marivo_Action::Open_WinWindow : Marivo_Action::Open_LoseWindow, false);
      } else {
        OpenEndWindow(won);
      }
      break;
    }
    case AfterShake_Action::DoNothing:
      break;
  }
}

void MatchEngine::AttackToMe(double delay) {
  if (!match_ || !nextAttackinfo) return;
  OpponentsAttackProcessStarted = true;
  if (nextAttackinfo->type_ != Marivo_AttackType::BASIC) opponentsSpecialAttackEffect.Show(SoundOn());
  engine::Sequence sequence;
  sequence.Wait(delay).Then([this] {
    if (match_ && nextAttackinfo) Attack(false, *nextAttackinfo);
  });
  engine_.scheduler.Start(MatchOwner(), std::move(sequence));
}

void MatchEngine::UpdateTurnTimer() {
  if (turnTimer_.Stopped()) {
    if (!turnOverLogged_) Log("TURN IS OVER");
    turnOverLogged_ = true;
    return;
  }
  const double now = Now();
  // The time a tip holds the timer is not the turn's: the turn starts that much later.
  const bool againstPerson = match_ && match_->isOnline_ && !match_->isFakeOnline_;
  if ((!againstPerson && turnTimerHeld && turnTimerHeld()) || (againstPerson && online_ && online_->TurnsHeld())) {
    turnTimer_.Hold(now);
    return;
  }
  turnTimer_.Release(now);
  turnTimerBarWidth = static_cast<float>(turnTimer_.LeftShare(now, turnTime) * maxTimerWidth);
  if (turnTimer_.RanOut(now, turnTime)) TurnTimeOver();
}

void MatchEngine::TurnTimeOver() {
  if (!match_) return;
  Log("AUTO ATTACK");
  turnTimerBarWidth = 0;
  turnTimer_.Stop();
  match_->clickTime_ = false;
  if (powerUpAttack) {
    AutoPowerUpAttack();
    return;
  }
  AutoShoot();
}

void MatchEngine::AutoShoot() {
  if (!match_) return;
  const Marivo_AttackInfo attack = GetNextAttackInfo(false);
  if (attack.rowCols_.empty()) return;
  ++matchStats_.autoShotsByPlayer;
  // Exactly as a click: the square is marked and taken out of play before it is fired at.
  if (Grid* grid = BoardOf(true)) {
    Square& square = grid->At(attack.rowCols_[0]);
    square.SetMarked(Marivo_AttackType::BASIC, true, Reticles());
    square.isRevealed = true;
  }
  playerSeat_->ShootForTimer(attack);
}

void MatchEngine::SetYourTurn() {
  if (!match_) return;
  turnTimer_.Start(Now() - stepLateness_);
  ++matchStats_.turns;
  turnPassesToRival_ = false;
  match_->SetStatus(MatchStatus::MY_TURN);
  turnTimerBarWidth = maxTimerWidth;
  opponentsElements.Show();
  playersElements.Hide();
  inGameAnimations.hudOwner = InGameAnimationsFunctions::Owner::PLAYER;
  match_->clickTime_ = true;
  turnOverLogged_ = false;
  powerUpAttack = false;
}

void MatchEngine::SetOpponentsTurn() {
  if (!match_) return;
  match_->SetStatus(MatchStatus::OTHERS_TURN);
  ++matchStats_.turns;
  turnPassesToRival_ = false;
  OpponentsAttackProcessStarted = false;
  opponentsElements.Hide();
  playersElements.Show();
  inGameAnimations.hudOwner = InGameAnimationsFunctions::Owner::RIVAL;
  if (rivalSeat_) rivalSeat_->TurnBegins();
}

}  // namespace Marivo
