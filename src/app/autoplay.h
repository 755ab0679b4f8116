#pragma once
// The automatic local player of `marivo --autoplay practice`. It goes the way a person
// does, through the same pointer path: practice on the main menu; on the pre-match screen
// it keeps the saved fleet or presses Random, presses Ready, buys what it can afford for
// its slots and presses Play; in the match it clicks random unrevealed cells and now and
// then fires an available power-up, aiming it with clicks. When the result window shows
// it reports the match as one JSON line.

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
  // `thinkSeconds`: how long it looks at the screen before each press.
  Autoplay(engine::Engine& engine, Marivo::GameManager& gm, Marivo::GameScreen& screen, double thinkSeconds);
  // From now on each look at the board lasts a time drawn from [0, maxSeconds] by a random
  // source of its own (so the cells chosen stay those of the game's seed): clicks then
  // come at every moment a person's might, the very first frame a click is allowed included.
  void VaryThinking(uint64_t seed, double maxSeconds);
  // The main menu's button it presses (below the root); practice unless told.
  void ChooseOnMainMenu(std::string buttonPath) { mainMenuChoice_ = std::move(buttonPath); }
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // The result window has been showing for a second.
  bool Finished() const;
  // {"result":"win"|"lose","shots":{"player":n,"computer":n},"turns":n,"coins":n,
  //  "seconds":s,"fleetsValid":b,"loserShipsSunk":n,
  //  "powerUps":{"player":{"bought":["ATOMIC",...],"fired":n},"computer":{"fired":n}}}
  std::string Summary() const;
  int Clicks() const { return clicks_; }

 private:
  void Update();
  // One step on each screen; true when it pressed something.
  // Something on the screen in front waits for a press (the look at it starts then).
  bool Ready() const;
  bool OnMainMenu();
  bool OnPreMatch();
  bool InMatch();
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
};

}  // namespace app
