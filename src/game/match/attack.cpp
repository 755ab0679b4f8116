// Playing one seat's command: the model checks, resolves and applies it; here what it
// applied reaches the match (coins, the seats, the rival's cooldowns), the boards on
// screen are brought in line with the model's from its events, the effects start from
// the model's outcome and the end of the match is detected.


#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/model/attack_resolution.h"
#include "game/match/match_engine.h"
#include "game/powerups/attack_patterns.h"

namespace Marivo {

namespace {

void MarkRivalAim(Grid& grid, const Marivo_AttackInfo& attack, const ReticleColors& colors) {
  switch (attack.type_) {
    case Marivo_AttackType::BASIC:
    case Marivo_AttackType::ATOMIC:
    case Marivo_AttackType::BURST:
      grid.At(attack.rowCols_[0]).SetMarked(attack.type_, false, colors);
      break;
    case Marivo_AttackType::TRIPLE:
      for (const RowCol& rc : attack.rowCols_) grid.At(rc).SetMarked(attack.type_, false, colors);
      break;
  }
}

}  // namespace

void MatchEngine::ShowOnBoards(const MatchEvent& event) {
  if (!model_) return;
  // The board fired at is the other side's: the rival's board is the one the player fires at.
  const bool toEnemy = event.side == Side::Player;
  const Side owner = Other(event.side);
  Grid* grid = BoardOf(toEnemy);
  std::vector<Ship>* fleet = FleetOf(toEnemy);
  if (grid == nullptr || fleet == nullptr) return;
  const Grid& board = model_->Board(owner);
  const std::vector<Ship>& ships = model_->Fleet(owner);
  auto reveal = [&](RowCol rc) { grid->At(rc).isRevealed = board.At(rc).isRevealed; };
  auto showShip = [&](int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= fleet->size() || static_cast<size_t>(index) >= ships.size()) return;
    Ship& shown = (*fleet)[static_cast<size_t>(index)];
    shown.partsHit_ = ships[static_cast<size_t>(index)].partsHit_;
    shown.isSunk_ = ships[static_cast<size_t>(index)].isSunk_;
  };
  switch (event.kind) {
    case MatchEventKind::ShotResolved:
      for (const RowCol& rc : CoveredSquares(event.attack)) reveal(rc);
      for (const RowCol& rc : event.squares) showShip(board.At(rc).shipIndex);
      break;
    case MatchEventKind::ShipSunk:
      showShip(event.ship);
      break;
    case MatchEventKind::SurroundingsRevealed:
      for (const RowCol& rc : event.squares) reveal(rc);
      break;
    case MatchEventKind::TurnPassed:
    case MatchEventKind::PowerUpState:
    case MatchEventKind::MatchOver:
      break;
  }
}

void MatchEngine::SendAttackInfo(const Marivo_AttackInfo& attackInfo) {
  if (!match_ || !playerSeat_) return;
  if (attackInfo.type_ == Marivo_AttackType::BASIC)
    playerSeat_->Shoot(attackInfo);
  else  // an aimed power-up fires from the slot the player pressed
    playerSeat_->FireSpecial(attackInfo, powerUpAttack ? std::optional<int>(nextPowerUpAttackIndex) : std::nullopt);
}

void MatchEngine::Attack(bool toEnemy, const Marivo_AttackInfo& attackInfo) {
  const Side shooter = toEnemy ? Side::Player : Side::Rival;
  Play(attackInfo.type_ == Marivo_AttackType::BASIC
           ? MatchCommand{CommandKind::Shot, shooter, attackInfo, std::nullopt, MatchSeconds()}
           : MatchCommand::Special(shooter, attackInfo, std::nullopt, MatchSeconds()));
}

void MatchEngine::Play(const MatchCommand& command) {
  if (!match_ || !playerSeat_ || !rivalSeat_) return;
  const bool toEnemy = command.side == Side::Player;
  const Marivo_AttackInfo& attackInfo = command.attack;
  Grid* grid = BoardOf(toEnemy);
  if (grid == nullptr) return;
  // A rival's queued attack says whether it puts its power-up into cooldown; the next
  // one says so again.
  const bool coolsDown = toEnemy || nextAttackCoolsDown_;
  if (!toEnemy) nextAttackCoolsDown_ = true;
  SeatOf(Other(command.side)).OtherSideFired(command);
  // Every seat's command is checked here, by the model, and nowhere else decides.
  // The squares of this attack that were uncovered before it: its effects pass them by,
  // so a burning part or an old splash is not splashed and marked as a fresh miss.
  std::vector<bool> wasUncovered;
  if (model_)
    for (const RowCol& rc : CoveredSquares(attackInfo))
      wasUncovered.push_back(rc.IsOnBoard() && model_->Board(Other(command.side)).At(rc).isRevealed);
  auto uncoveredBefore = [&wasUncovered](size_t k) { return k < wasUncovered.size() && wasUncovered[k]; };
  MatchModel::Applied applied;
  if (model_)
    applied = model_->Apply(command);
  else
    applied.refusal = Refusal::NotStarted;
  if (!applied.Accepted()) {
    // A refused attack touches nothing: squares off the board or a centre the pattern
    // cannot use, a square already uncovered, a power-up not carried or not charged, a
    // side out of turn.
    Log(applied.refusal == Refusal::OffTheBoard ? std::string("ATTACK IGNORED: SQUARES OUT OF RANGE")
                                                : std::string("ATTACK IGNORED: ") + RefusalText(applied.refusal));
    if (!toEnemy) {
      nextAttackinfo.reset();
      OpponentsAttackProcessStarted = false;
    }
    if (model_ && model_->Turn() == command.side && !model_->Over()) SeatOf(command.side).Refused(applied.refusal);
    return;
  }
  shipIndexesToExplode.clear();
  surroundingSquaresToDisable.clear();
  ++(toEnemy ? matchStats_.shotsByPlayer : matchStats_.shotsByRival);
  uint64_t& digest = toEnemy ? matchStats_.playerAttacksDigest : matchStats_.rivalAttacksDigest;
  auto mix = [&digest](int value) { digest = (digest ^ static_cast<uint64_t>(value & 0xff)) * 1099511628211ull; };
  mix(static_cast<int>(attackInfo.type_));
  for (const RowCol& rc : attackInfo.rowCols_) {
    mix(rc.row_);
    mix(rc.col_);
  }
  const Marivo_AttackType type = attackInfo.type_;
  if (type != Marivo_AttackType::BASIC) ++(toEnemy ? matchStats_.powerUpsFiredByPlayer : matchStats_.powerUpsFiredByRival);

  if (!toEnemy && type != Marivo_AttackType::BASIC && match_->rivalPowerUps_ && coolsDown) {
    const auto& slots = *match_->rivalPowerUps_;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (slots[i] != type) continue;
      if (i < match_->rivalPowerUpsUses_.size()) match_->rivalPowerUpsUses_[i] = PowerUpStatus::COOLDOWN;
      if (i < playersElements.powerUpList.size()) playersElements.powerUpList[i].SetStatus(PowerUpStatus::COOLDOWN);
      break;
    }
  }
  if (!toEnemy) MarkRivalAim(*grid, attackInfo, Reticles());

  // The model resolved the attack; its listener has already shown it on the screen's boards.
  const AttackOutcome& out = applied.outcome;
  matchStats_.attacks.push_back({toEnemy, type, static_cast<int>(out.hits.size()),
                                 static_cast<int>(out.shipIndexesToExplode.size())});
  if (!out.resolved) return;
  shipIndexesToExplode = out.shipIndexesToExplode;
  surroundingSquaresToDisable = out.surroundingSquaresToDisable;
  if (toEnemy) {
    match_->coins_ += 10 * static_cast<int>(out.shipIndexesToExplode.size());
    // Known now, though the effects show it later: only a plain shot that hits keeps the turn.
    turnPassesToRival_ = !out.fleetDestroyed && (type != Marivo_AttackType::BASIC || !out.hitFlags[0]);
  }
  if (out.afterShakeAction) afterShakeAction_ = *out.afterShakeAction;

  SeatOf(command.side).Resolved(out, model_->Board(Other(command.side)));

  const RowCol first = attackInfo.rowCols_[0];
  switch (type) {
    case Marivo_AttackType::BASIC: {
      PaintAttackRowCol(first.row_, first.col_, !toEnemy);
      auto effect = std::make_unique<AirAttackAnimationFunctions>(*this);
      effect->SetAttackParameters(toEnemy, first.row_, first.col_, out.hitFlags[0]);
      if (screen_) screen_->PlayAirAttack(std::move(effect));
      break;
    }
    case Marivo_AttackType::TRIPLE:
      for (size_t k = 0; k < attackInfo.rowCols_.size(); ++k) {
        const RowCol rc = attackInfo.rowCols_[k];
        PlaceTripleAttackUnit(toEnemy, rc.row_, rc.col_, out.hitFlags[k], k + 1 == attackInfo.rowCols_.size(),
                              out.AnySunk(), pacing_.Scaled(static_cast<double>(k)), uncoveredBefore(k));
      }
      break;
    case Marivo_AttackType::ATOMIC: {
      auto effect = std::make_unique<AtomicAttackAnimationFunctions>(*this);
      effect->SetAttackParameters(toEnemy, first.row_, first.col_, out.missedSquares, out.hitSquares);
      if (screen_) screen_->PlayAtomicAttack(std::move(effect));
      break;
    }
    case Marivo_AttackType::BURST: {
      std::array<bool, 5> flags{};
      for (size_t p = 0; p < flags.size() && p < out.hitFlags.size(); ++p) flags[p] = out.hitFlags[p];
      auto effect = std::make_unique<BurstAttackAnimationFunctions>(*this);
      effect->SetAttackParameters(toEnemy, first.row_, first.col_, flags, out.afterLastShakeAction);
      for (size_t p = 0; p < effect->uncoveredBefore_.size(); ++p) effect->uncoveredBefore_[p] = uncoveredBefore(p);
      if (screen_) screen_->PlayBurstAttack(std::move(effect));
      break;
    }
  }

  if (out.fleetDestroyed) EndMatch(toEnemy);
  if (applied.winner) KeepRecord();
  if (!toEnemy) nextAttackinfo.reset();
}

}  // namespace Marivo
