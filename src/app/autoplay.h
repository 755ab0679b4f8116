#pragma once
// The automatic local player of `marivo --autoplay practice|online`. It goes the way a
// person does, through the same pointer path: practice (or, once signed in, online) on
// the main menu; on the pre-match screen
// it keeps the saved fleet or presses Random, presses Ready, buys what it can afford for
// its slots and presses Play; in the match it clicks random unrevealed cells and now and
// then fires an available power-up, aiming it with clicks. When the result window shows
// it reports the match as one JSON line. Online, it waits on the finding-match screen,
// answers the opponent-left dialog with its button, and reports besides the rival's name,
// whether the rival was emulated and the leaderboard score before and after.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/random.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine
namespace Marivo {
class GameManager;
class GameScreen;
}  // namespace Marivo

namespace app {

class Autoplay {
 public:
  enum class Mode { Practice, Online };
  // `thinkSeconds`: how long it looks at the screen before each press.
  Autoplay(engine::Engine& engine, Marivo::GameManager& gm, Marivo::GameScreen& screen, double thinkSeconds,
           Mode mode = Mode::Practice);
  // From now on each look at the board lasts a time drawn from [0, maxSeconds] by a random
  // source of its own (so the cells chosen stay those of the game's seed): clicks then
  // come at every moment a person's might, the very first frame a click is allowed included.
  void VaryThinking(uint64_t seed, double maxSeconds);
  // The main menu's button it presses (below the root); practice unless told.
  void ChooseOnMainMenu(std::string buttonPath) { mainMenuChoice_ = std::move(buttonPath); }
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // The result window has been showing for a second (online: and the leaderboard has
  // answered), or an online match the rival left is over.
  bool Finished() const;
  // Online play could not start (no sign-in within a minute): the run ends with an error.
  bool GaveUp() const { return gaveUp_; }
  // {"result":"win"|"lose","shots":{"player":n,"computer":n},"turns":n,"coins":n,
  //  "seconds":s,"fleetsValid":b,"loserShipsSunk":n,
  //  "powerUps":{"player":{"bought":["ATOMIC",...],"fired":n},"computer":{"fired":n}}}
  // Online, before the closing brace: ,"rival":"NAME","emulated":b,"opponentLeft":b,
  //  "scoreBefore":n,"leaderboard":n,"attacks":{"player":"HEX","rival":"HEX"}
  // (the attacks are digests of each side's attacks in order).
  std::string Summary() const;
  int Clicks() const { return clicks_; }

 private:
  void Update();
  // "win", "lose", "void" (the rival went before the first shot) or "disconnected".
  const char* Result() const;
  std::string MatchSummary() const;
  // One step on each screen; true when it pressed something.
  // Something on the screen in front waits for a press (the look at it starts then).
  bool Ready() const;
  bool OnMainMenu();
  bool OnPreMatch();
  bool InMatch();
  // Online: what it notes of the match while it lasts, and the dialog and leaderboard.
  void WatchOnline();
  void AskLeaderboard();
  // Presses (down and up) at a node's centre; false when it is missing or inactive.
  bool Press(engine::Node* node);

  engine::Engine& engine_;
  Marivo::GameManager& gm_;
  Marivo::GameScreen& screen_;
  double thinkSeconds_;
  std::optional<engine::Random> thinkTimes_;
  double maxThinkSeconds_ = 0;
  double readySince_ = -1;
  int clicks_ = 0;
  int lastClickFrame_ = -1;
  bool arrangementDecided_ = false;
  std::string mainMenuChoice_ = "FrontEnd/MainMenu/Buttons/Practice";
  Mode mode_;
  bool gaveUp_ = false;
  // Online notes, taken while the match exists (it is dropped when the rival leaves).
  std::string rivalName_;
  bool emulated_ = false;
  bool seenMatch_ = false;
  int64_t scoreBefore_ = 0;
  bool opponentLeftPressed_ = false;
  // The match ended before it began (the rival went before the first shot), or the
  // connection to the game services did; the dialog that said so has been answered.
  bool voidPressed_ = false;
  bool connectionLostPressed_ = false;
  bool exitPressed_ = false;  // the end window's exit, which leaves the room
  bool leaderboardAsked_ = false;
  std::optional<int64_t> leaderboard_;
  std::string matchSummary_;  // the match part of the summary, taken when the match ended
};

}  // namespace app
