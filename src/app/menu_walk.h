#pragma once
// The automatic player's way through the menus, with the same taps a person makes: from
// the main menu into a match (practice or just play, by seed), on every third seed a
// purchase in the avatar store from the pre-match screen, and after the result either
// back to the main menu or once more with play-again and then back (by seed).
// Every result is reported as one JSON line with the bookkeeping checked: the stored
// balance must equal what the run started with plus what the matches paid, less what the
// power-up window took for their loadouts and what the store took; the stored selection
// and every owned entry must match what the game holds.
// Told to stay, it plays one match and leaves its end window up: a window watched at rest.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
struct Engine;
class Node;
}  // namespace engine
namespace Marivo {
class GameManager;
}

namespace app {

class Autoplay;

class MenuWalk {
 public:
  enum class End { BackToMenu, StayOnResult };
  MenuWalk(engine::Engine& engine, Marivo::GameManager& gm, Autoplay& autoplay, uint64_t seed,
           End end = End::BackToMenu);
  ~MenuWalk();
  MenuWalk(const MenuWalk&) = delete;
  MenuWalk& operator=(const MenuWalk&) = delete;

  // Back on the main menu after the last match.
  bool Finished() const { return step_ == Step::Done; }
  // One line per finished match, in order.
  const std::vector<std::string>& Summaries() const { return summaries_; }
  bool Consistent() const { return consistent_; }

 private:
  enum class Step { ToMenu, Playing, Result, BackToMenu, Done };
  enum class Shopping { Wanted, StoreOpen, Confirming, Bought, Done };
  void Update();
  // The avatar purchase, a step at a time while the pre-match screen is in front.
  void Shop();
  // The stored selection and ownership are what the game holds.
  bool SavedStateMatches() const;
  // Taps the node's centre; false while it is missing, hidden, under the fade or under
  // anything else that would take the tap.
  bool Tap(const std::string& path);
  void Record();

  engine::Engine& engine_;
  Marivo::GameManager& gm_;
  Autoplay& autoplay_;
  const bool playAgain_;  // odd seeds play a second match through play-again
  const bool justPlay_;   // seeds with bit 1 set choose just play over practice
  const End end_;
  Step step_ = Step::ToMenu;
  int matchesLeft_;
  Shopping shopping_;
  int avatarToBuy_ = -1;
  int64_t startBalance_ = 0;
  int64_t paid_ = 0;
  bool consistent_ = true;
  uint64_t tappedFrame_ = 0;
  double lastResultAt_ = -1;  // the result already recorded
  std::vector<std::string> summaries_;
};

}  // namespace app
