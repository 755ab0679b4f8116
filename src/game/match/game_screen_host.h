#pragma once
// What the game screen needs of the rest of the game: the match it shows, and for its
// buttons the way out of the match (the leave button, and the result window's way to the
// menu) and the double-coins video of a won match. The controller implements it.

namespace Marivo {

class MatchEngine;

class GameScreenHost {
 public:
  virtual ~GameScreenHost() = default;
  virtual Marivo::MatchEngine& MatchEngine() = 0;
  // Leaving the match: a dialog first while it is not over.
  virtual void PressExitOnlineMatch() = 0;
  // The double-coins video of the win window; the reward comes once it was watched.
  virtual void PressRewardedVideoWin() = 0;
};

}  // namespace Marivo
