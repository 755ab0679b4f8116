#pragma once
// The texts of the game-services leaderboard screen, from the game's text table in the
// language in force: the screen is drawn by the platform layer, which has no table.

#include "platform/leaderboard_overlay.h"

namespace Marivo {
class GameManager;
}

namespace app {

// Looks the texts up each time it is called, so the board follows a change of language.
platform::LeaderboardOverlay::TextsOf ScoreboardTexts(Marivo::GameManager& gm);

}  // namespace app
