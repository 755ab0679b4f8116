// The local player's aiming on the rival's board: the plain shot, the choice of a special
// attack's squares, the automatic completion of an aim, the row-and-column highlight of a
// plain shot and the staggered start of the triple attack's aircraft.

#include "engine/engine.h"
#include "game/match/match_engine.h"

namespace Marivo {

void MatchEngine::ClickOnSquare(int row, int col, bool autoClick) {
  if (!match_ || match_->status_ != MatchStatus::MY_TURN) return;
  if (!autoClick && !match_->clickTime_) return;
  Grid* grid = BoardOf(true);
  if (grid == nullptr || row < 0 || row >= GRID_SIZE || col < 0 || col >= GRID_SIZE) return;
  Square& square = grid->At(row, col);

  if (!powerUpAttack) {
    if (square.isRevealed) return;
    square.SetMarked(Marivo_AttackType::BASIC, true, Reticles());
    PlaySound("click");
    square.isRevealed = true;
    match_->clickTime_ = false;
    turnTimer_.Stop();
    SendAttackInfo(Marivo_AttackInfo(Marivo_AttackType::BASIC, {RowCol(row, col)}));
    return;
  }

  // One aim, one target: once complete, the squares stay as chosen until it is fired.
  if (!AimAwaitsTarget() || !square.isClickable) return;
  switch (nextPowerUpAttackType) {
    case Marivo_AttackType::TRIPLE: {
      if (square.isMarked) return;
      square.SetMarked(Marivo_AttackType::TRIPLE, true, Reticles());
      powerUpAttackMarks.emplace_back(row, col);
      PlaySound("target_mark");
      missilePanel.UseMissile();
      const int needed = std::min(3, match_->GetRivalsNonRevealedSquareAmount());
      if (static_cast<int>(powerUpAttackMarks.size()) < needed) return;
      nextpowerUpAttackCoords = powerUpAttackMarks;
      missilePanel.Hide();
      break;
    }
    case Marivo_AttackType::ATOMIC:
    case Marivo_AttackType::BURST:
      square.SetMarked(nextPowerUpAttackType, true, Reticles());
      PlaySound("target_mark");
      nextpowerUpAttackCoords = {RowCol(row, col)};
      break;
    case Marivo_AttackType::BASIC:
      return;
  }
  match_->clickTime_ = false;
  ResetSpecialAttackTargetRange();
  SpecialAttackTargetComplete();
}

void MatchEngine::SpecialAttackTargetComplete() {
  const size_t slot = static_cast<size_t>(nextPowerUpAttackIndex);
  if (slot < opponentsElements.powerUpList.size())
    opponentsElements.powerUpList[slot].SetStatus(PowerUpStatus::COOLDOWN);
  if (screen_) screen_->SetTrigger("PowerUpAttackDefined");
}

void MatchEngine::ResetSpecialAttackTargetRange() {
  if (Grid* grid = BoardOf(true))
    for (Square& square : *grid) square.SetAsClickableRange(false);
}

void MatchEngine::AutoPowerUpAttack() {
  Grid* grid = BoardOf(true);
  if (grid == nullptr || !AimAwaitsTarget()) return;
  // The turn can run out before the aiming view lit the targets (a stall of seconds just
  // after the power-up was picked): they are lit now by the same rules, or the aim would
  // find nothing, fire nothing, and the turn would never end.
  if (!aimRangePainted_) PaintSpecialAttackTargetRange();
  std::vector<RowCol> clickable;
  for (const Square& square : *grid)
    if (square.isClickable) clickable.push_back(square.Coords());
  switch (nextPowerUpAttackType) {
    case Marivo_AttackType::TRIPLE: {
      if (clickable.empty()) return;
      if (clickable.size() >= 4) engine_.random->Shuffle(std::span<RowCol>(clickable));
      const size_t n = std::min<size_t>(clickable.size(), 3);
      for (size_t i = 0; i < n; ++i) ClickOnSquare(clickable[i].row_, clickable[i].col_, true);
      break;
    }
    case Marivo_AttackType::ATOMIC:
    case Marivo_AttackType::BURST: {
      if (clickable.empty()) return;
      const RowCol rc = clickable[static_cast<size_t>(engine_.random->Range(0, static_cast<int>(clickable.size())))];
      ClickOnSquare(rc.row_, rc.col_, true);
      break;
    }
    case Marivo_AttackType::BASIC:
      break;
  }
}

void MatchEngine::PaintAttackRowCol(int row, int col, bool attackToMe) {
  Grid* grid = BoardOf(!attackToMe);
  if (grid == nullptr) return;
  for (int i = 0; i < GRID_SIZE; ++i) {
    grid->At(row, i).SetTemporalMarkBackgroundColor(attackCoordsColor);
    grid->At(i, col).SetTemporalMarkBackgroundColor(attackCoordsColor);
  }
  grid->At(row, col).SetTemporalMarkBackgroundColor(attackCoordsColorTarget);
}

void MatchEngine::ResetPaintAttackRowCol() {
  if (!match_) return;
  for (bool toEnemy : {false, true})
    if (Grid* grid = BoardOf(toEnemy))
      for (Square& square : *grid) square.SetTemporalMarkBackgroundColor({1, 1, 1, 0});
}

void MatchEngine::PlaceTripleAttackUnit(bool toEnemy, int row, int col, bool hit, bool isLast, bool anySunk,
                                        double delayTime, bool uncoveredBefore) {
  engine::Sequence sequence;
  sequence.Wait(delayTime).Then([this, toEnemy, row, col, hit, isLast, anySunk, uncoveredBefore] {
    if (!match_) return;
    auto effect = std::make_unique<TripleAttackUnitAnimationFunctions>(*this);
    effect->SetAttackParameters(toEnemy, row, col, hit, isLast, anySunk);
    effect->uncoveredBefore_ = uncoveredBefore;
    if (screen_) screen_->PlayTripleAttackUnit(std::move(effect));
  });
  engine_.scheduler.Start(MatchOwner(), std::move(sequence));
}

void MatchEngine::RandomizePowerUpIntroClips() {
  engine_.random->Shuffle(std::span<std::string>(powerUpIntroClips));
  nextPowerUpIntroClipIndex = 0;
}

void MatchEngine::RandomizePowerUpConfirmedClips() {
  engine_.random->Shuffle(std::span<std::string>(powerUpConfirmedClips));
  nextPowerUpConfirmedClipIndex = 0;
}

}  // namespace Marivo
