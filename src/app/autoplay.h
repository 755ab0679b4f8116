#pragma once
// The automatic local player of `marivo --autoplay practice`: whenever the rival's board
// accepts clicks it clicks a random unrevealed cell through the same pointer path a
// person uses, and when the result window shows it reports the match as one JSON line.

#include <optional>
#include <string>

#include "engine/random.h"

namespace engine {
struct Engine;
}
namespace Marivo {
class GameManager;
class GameScreen;
}  // namespace Marivo

namespace app {

class Autoplay {
 public:
  // `thinkSeconds`: how long it looks at the board before each click.
  Autoplay(engine::Engine& engine, Marivo::GameManager& gm, Marivo::GameScreen& screen, double thinkSeconds);
  // From now on each look at the board lasts a time drawn from [0, maxSeconds] by a random
  // source of its own (so the cells chosen stay those of the game's seed): clicks then
  // come at every moment a person's might, the very first frame a click is allowed included.
  void VaryThinking(uint64_t seed, double maxSeconds);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // The result window has been showing for a second.
  bool Finished() const;
  // {"result":"win"|"lose","shots":{"player":n,"computer":n},"turns":n,"coins":n,
  //  "seconds":s,"fleetsValid":b,"loserShipsSunk":n}
  std::string Summary() const;
  int Clicks() const { return clicks_; }

 private:
  void Update();

  engine::Engine& engine_;
  Marivo::GameManager& gm_;
  Marivo::GameScreen& screen_;
  double thinkSeconds_;
  std::optional<engine::Random> thinkTimes_;
  double maxThinkSeconds_ = 0;
  double readySince_ = -1;
  int clicks_ = 0;
  int lastClickFrame_ = -1;
};

}  // namespace app
