#include "game/match/attack_effects.h"

#include "engine/engine.h"
#include "game/audio/sounds.h"
#include "game/match/match_engine.h"

namespace Marivo {

namespace {

void ExplosionSound(MatchEngine& gm) { gm.PlaySound(gm.NumberedClip("explosion_")); }
void MissSound(MatchEngine& gm) { gm.PlaySound(gm.NumberedClip("splash_")); }

}  // namespace

// ---- Controller operations of the effects -------------------------------------------

const char* PlaneSound(int planeSpriteID) {
  if (planeSpriteID == 0) return "seagull";
  return planeSpriteID >= 1 && planeSpriteID <= 4 ? "drone" : "plane";
}

void MatchEngine::PlaceExplosion(bool toEnemy, int row, int col) {
  Grid* grid = BoardOf(toEnemy);
  if (grid == nullptr) return;
  grid->At(row, col).explosion = BurningEffect::Hit;
  if (screen_) screen_->ShowHitBlast(toEnemy, RowCol(row, col), false);
  HudOfBoard(toEnemy).UpdateShipCrosses(*FleetOf(toEnemy), 1, SoundOn());
}

void MatchEngine::PlaceAtomicExplosion(bool toEnemy, int row, int col) {
  Grid* grid = BoardOf(toEnemy);
  if (grid == nullptr) return;
  // The blast itself; a ship under the centre burns through its own hit explosion.
  if (screen_) screen_->ShowHitBlast(toEnemy, RowCol(row, col), true);
  HudOfBoard(toEnemy).UpdateShipCrosses(*FleetOf(toEnemy), 1, SoundOn());
}

void MatchEngine::PlaceMiss(bool toEnemy, int row, int col, double delay) {
  if (!match_) return;
  if (screen_) screen_->ShowMissSplash(toEnemy, RowCol(row, col));
  PlaceMissX(toEnemy, row, col, delay);
}

// ---- Plain shot ---------------------------------------------------------------------

void PlaneStrikeEffect::SetStrike(bool toEnemy, int row, int col, bool hit) {
  toEnemy_ = toEnemy;
  row_ = row;
  col_ = col;
  hit_ = hit;
  look = gm_.PlaneLookFor(toEnemy);
}

void PlaneStrikeEffect::StartPlaneSound() { gm_.PlaySound(look.planeSound, 0.8f); }

// Without a match there is no board, so a late callback changes nothing.
void PlaneStrikeEffect::RemoveAttackMark() {
  if (Grid* grid = gm_.BoardOf(toEnemy_)) grid->At(row_, col_).RemoveMark();
}

void AirAttackAnimationFunctions::Explosion() {
  gm_.ResetPaintAttackRowCol();
  if (hit_) {
    ExplosionSound(gm_);
    gm_.PlaceExplosion(toEnemy_, row_, col_);
    if (gm_.Screen()) gm_.Screen()->SetTrigger("Shake");
  } else {
    MissSound(gm_);
    gm_.PlaceMiss(toEnemy_, row_, col_, 0.5);
    gm_.TurnEndShown(MatchPacing::TurnEnd::Miss, "Explosion() at AirAttackAnimationFunctions");
  }
}

// ---- Triple attack ------------------------------------------------------------------

void TripleAttackUnitAnimationFunctions::SetAttackParameters(bool toEnemy, int row, int col, bool hit, bool isLast,
                                                             bool anySunk) {
  SetStrike(toEnemy, row, col, hit);
  isLast_ = isLast;
  anySunk_ = anySunk;
}

void TripleAttackUnitAnimationFunctions::Explosion() {
  gm_.ResetPaintAttackRowCol();
  if (hit_) {
    ExplosionSound(gm_);
    gm_.PlaceExplosion(toEnemy_, row_, col_);
    if (isLast_)
      gm_.SetAfterShakeAction(anySunk_ ? AfterShake_Action::ExplodeWholeShipsAfterSpecialAttack
                                       : AfterShake_Action::ChangeTurn);
    if (gm_.Screen()) gm_.Screen()->SetTrigger("Shake");
    return;
  }
  // The shot is heard wherever it lands; a square uncovered before keeps the mark it has.
  MissSound(gm_);
  if (!uncoveredBefore_) gm_.PlaceMiss(toEnemy_, row_, col_, 0.5);
  if (!isLast_) return;
  if (!anySunk_) {
    gm_.TurnEndShown(MatchPacing::TurnEnd::SpecialMiss, "Explosion() at TripleAttackAnimationFunctions");
    return;
  }
  gm_.ExplodeWholeShips();
  if (gm_.IsMatchFinished())
    gm_.SetAfterShakeAction(gm_.YouWon() ? AfterShake_Action::YouWin : AfterShake_Action::YouLose);
  else
    gm_.SetAfterShakeAction(AfterShake_Action::ChangeTurn);
}

// ---- Atomic attack ------------------------------------------------------------------

void AtomicAttackAnimationFunctions::SetAttackParameters(bool toEnemy, int row, int col,
                                                         std::vector<RowCol> missedSquares,
                                                         std::vector<RowCol> hitSquares) {
  toEnemy_ = toEnemy;
  row_ = row;
  col_ = col;
  missedSquares_ = std::move(missedSquares);
  hitSquares_ = std::move(hitSquares);
  volume = gm_.SoundOn() ? 1.0f : 0.0f;
}

void AtomicAttackAnimationFunctions::Explosion() {
  gm_.PlaySound("explosion_atomic", volume);
  gm_.PlaceAtomicExplosion(toEnemy_, row_, col_);
  for (const RowCol& rc : missedSquares_) gm_.PlaceMiss(toEnemy_, rc.row_, rc.col_, 0.1);
  for (const RowCol& rc : hitSquares_) gm_.PlaceExplosion(toEnemy_, rc.row_, rc.col_);
  if (gm_.Screen()) gm_.Screen()->SetTrigger("LongShake");
}

// ---- Burst --------------------------------------------------------------------------

void BurstAttackAnimationFunctions::SetAttackParameters(bool toEnemy, int row, int col,
                                                        std::array<bool, 5> affectedSquares,
                                                        AfterShake_Action afterLastShakeAction) {
  toEnemy_ = toEnemy;
  row_ = row;
  col_ = col;
  affectedSquares_ = affectedSquares;
  afterLastShakeAction_ = afterLastShakeAction;
  lastExplosionIndex = -1;
  for (int p = 0; p < 5; ++p)
    if (affectedSquares_[static_cast<size_t>(p)]) lastExplosionIndex = p;
  look = gm_.PlaneLookFor(toEnemy);
}

void BurstAttackAnimationFunctions::StartPlaneSound() { gm_.PlaySound(look.planeSound, 0.8f); }
void BurstAttackAnimationFunctions::StartMachineGunSound() { gm_.PlaySound("machine_gun"); }

void BurstAttackAnimationFunctions::PlaceExplosion(int squareIndex) {
  if (squareIndex < 0 || squareIndex > 4) return;
  const int row = row_ - 2 + squareIndex;
  if (affectedSquares_[static_cast<size_t>(squareIndex)]) {
    ExplosionSound(gm_);
    gm_.PlaceExplosion(toEnemy_, row, col_);
    if (squareIndex == lastExplosionIndex) gm_.SetAfterShakeAction(afterLastShakeAction_);
    if (gm_.Screen()) gm_.Screen()->SetTrigger("Shake");
    return;
  }
  // The shot is heard wherever it lands; a square uncovered before keeps the mark it has.
  MissSound(gm_);
  if (!uncoveredBefore_[static_cast<size_t>(squareIndex)]) gm_.PlaceMiss(toEnemy_, row, col_, 0.5);
  if (squareIndex == 4 && lastExplosionIndex == -1)
    gm_.TurnEndShown(MatchPacing::TurnEnd::SpecialMiss, "PlaceExplosion() at BurstAttackAnimationFunctions");
}

// ---- The rival's warning ------------------------------------------------------------

void OpponentsSpecialAttackEffect::Trigger(const char* name) {
  lastTrigger = name;
  ++triggerCount;
}

void OpponentsSpecialAttackEffect::OnEnable() {
  Trigger("Idle");
  if (AS_) AS_->Stop();
  isVisible = false;
}

void OpponentsSpecialAttackEffect::Show(bool soundOn) {
  Trigger("Show");
  if (soundOn && sounds_ && !alarmClip_.empty()) AS_ = sounds_->PlayManualSound(alarmClip_, AS_, 1);
  isVisible = true;
}

void OpponentsSpecialAttackEffect::Hide() {
  Trigger("Hide");
  isVisible = false;
}

void OpponentsSpecialAttackEffect::HideInmediatly() {
  Trigger("Idle");
  if (AS_) AS_->Stop();
  isVisible = false;
}

}  // namespace Marivo
