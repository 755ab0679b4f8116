#include "app/scoreboard_texts.h"

#include "game/economy/economy.h"
#include "game/game_manager.h"

namespace app {

platform::LeaderboardOverlay::TextsOf ScoreboardTexts(Marivo::GameManager& gm) {
  return [&gm] {
    const Marivo::Economy& economy = gm.Economy();
    platform::LeaderboardTexts texts;
    // The menu's button opens it: the board carries the button's name.
    texts.title = economy.Text("menu_leaderboard");
    texts.you = economy.Text("hud_you");
    texts.noScore = economy.Text("leaderboard_no_score");
    texts.empty = economy.Text("leaderboard_empty");
    texts.close = economy.Text("close");
    return texts;
  };
}

}  // namespace app
