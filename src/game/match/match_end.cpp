// The end of a match: what is recorded and paid at the moment the last ship sinks. The
// result window itself follows the last animation (the after-hit step).

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/match/match_engine.h"

namespace Marivo {

void MatchEngine::EndMatch(bool won) {
  if (!match_) return;
  // The economy stores what the end leaves behind: one more match played, a first win.
  economy_.StoreMatchEnd(won);
  isMatchFinished = true;
  youWon = won;
  ReportEvent("PARTIDA_FINALIZADA", won ? "GANAR" : "PERDER");

  const int amount = won ? coinsForWinning : match_->coins_;
  economy_.PayCoins(amount);
  matchStats_.coinsPaid = amount;
  matchStats_.endTime = Now();

  EndWindow& window = won ? WinWindow_ : LoseWindow_;
  window.coinsEarned = amount;
  window.avatarImage = economy_.AvatarSprite(economy_.PlayerAvatarIndex());
  if (won) window.shipImage = economy_.ShipSkinSprite(economy_.PlayerShipIndex());

  if (match_->isOnline_ && online_ && online_->ServicesInitialized()) {
    userScore += won ? pointsEarnedForWinning : pointsEarnedForLosing;
    online_->SubmitScore(userScore);
  }
}

MatchSummary MatchEngine::Summary() const {
  const double end = matchStats_.endTime >= 0 ? matchStats_.endTime : Now();
  return SummariseMatch(matchStats_.attacks, end - matchStats_.startTime);
}

}  // namespace Marivo
