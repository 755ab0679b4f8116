// The end of a match: what is recorded and paid at the moment the last ship sinks. The
// result window itself follows the last animation (the after-hit step).

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/match/game_manager.h"

namespace Marivo {

void GameManager::EndMatch(bool won) {
  if (!match_) return;
  int& played = PlayedMatchesCounter();
  ++played;
  engine_.preferences->SetInt("PlayedMatches", played);
  isMatchFinished = true;
  youWon = won;
  if (won && engine_.preferences->GetInt("FMW") == 0) engine_.preferences->SetInt("FMW", 1);
  engine_.preferences->Save();
  SendMatchAnalytics("PARTIDA_FINALIZADA", won ? "GANAR" : "PERDER");

  const int amount = won ? coinsForWinning : match_->coins_;
  PayCoins(amount);
  matchStats_.coinsPaid = amount;

  EndWindow& window = won ? WinWindow : LoseWindow;
  window.coinsEarned = amount;
  window.avatarImage = AvatarSprite(PlayerAvatarIndex());
  if (won) window.shipImage = ShipSkinSprite(PlayerShipIndex());

  if (match_->isOnline_) {
    // The leaderboard total grows here; submitting it is the game services' (online issue).
    userScore += won ? pointsEarnedForWinning : pointsEarnedForLosing;
    Log("SUBMIT SCORE " + std::to_string(userScore));
  }
}

}  // namespace Marivo
