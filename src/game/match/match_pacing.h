#pragma once
// The pacing of a match, in one place: when the turn passes after a shot has been shown,
// when the HUDs switch and the cooldowns step in a turn change, when the next turn begins
// (and with it the player's timer), how long the rival's special attack is announced and
// how long the computer thinks. Plain code handed the time once a frame; the window and
// headless runs share it, and the game screen's clips only show what it decides, at its
// speed (`Speed()`, 2 with "Fast animations").
//
// Two kinds of wait, because players see two kinds of time: a wait after something was
// shown (the pause after a miss) counts the clock; the steps of the opening and of a turn
// change keep in step with the screen's banner and pan, so they count frame time the way
// an animation does: the frame in which the change starts counts in full, and a step comes
// due in the first frame after the one in which its time is reached.

#include <cstdint>
#include <functional>
#include <vector>

#include "game/model/match_command.h"

namespace engine {
class Random;
}

namespace Marivo {

class MatchPacing {
 public:
  // What comes due. `side` is the side whose turn the step belongs to (for PassTurn, the
  // side that had the turn).
  enum class Step { PassTurn, ShowHud, StepCooldowns, TurnBegins };
  using Listener = std::function<void(Step step, Side side)>;

  // ---- The times, in seconds at normal speed -------------------------------------------
  // The opening: the banner names who fires first, then that side's turn begins.
  static constexpr float kOpeningBannerUp = 0.25f;
  static constexpr float kOpeningBannerDown = 0.9f;
  static constexpr float kOpeningTurnBegins = 1.1f;
  static constexpr float kOpeningLength = 1.2f;
  // A turn change: the boards trade places under the banner; the HUD of the side whose
  // turn comes shows, that side's power-ups step their cooldown, then its turn begins.
  // The banner comes in once the boards are on their way and is fully up before the turn
  // (and the player's timer) begins.
  static constexpr float kChangeShowHud = 0.3f;
  static constexpr float kChangeBannerIn = 0.45f;
  static constexpr float kChangeBannerUp = 0.65f;
  static constexpr float kChangeBannerDown = 0.95f;
  static constexpr float kChangeStepCooldowns = 0.5f;
  static constexpr float kChangeTurnBegins = 1.0f;
  static constexpr float kChangeLength = 1.1f;
  // From the impact that ends a turn to the turn change.
  static constexpr double kPassAfterMiss = 1.0;         // a plain shot's miss
  static constexpr double kPassAfterHit = 1.0;          // a special attack's last hit, after its shake
  static constexpr double kPassAfterSpecialMiss = 0.5;  // a triple attack's or burst's last miss
  // The rival's special attack is announced this long before it lands.
  static constexpr double kRivalSpecialLeadIn = 2.0;
  // The computer's thinking in an emulated online match (uniform between the two).
  static constexpr float kThinkFirstShot[2] = {1.0f, 4.0f};
  static constexpr float kThinkNextShot[2] = {1.0f, 2.5f};

  void SetListener(Listener listener) { listener_ = std::move(listener); }

  // The speed with "Fast animations" on.
  static constexpr float kFastSpeed = 2.0f;

  // 1 at normal speed, 2 with "Fast animations": every wait above is divided by it, and
  // the screen plays its clips that much faster. A change applies to waits started after.
  void SetSpeed(float factor);
  float Speed() const { return speed_; }
  // A wait of `seconds` at normal speed, at the current speed.
  double Scaled(double seconds) const { return seconds / speed_; }

  // Forgets every step still to come (the match was left or restarted).
  void Clear();

  // Once a frame: `now` on the engine clock and the frame's step `dt`.
  void Advance(double now, float dt);

  // The match begins: after the opening, `first` has the turn.
  void Opening(Side first);
  // The turn passes `seconds` (at normal speed) from `now`: each call brings its own
  // PassTurn; the match ignores one that comes while a change is under way.
  void PassTurnAfter(double now, double seconds);
  // What ended a turn has been shown: the turn passes after the pause that goes with it.
  enum class TurnEnd {
    Miss,         // a plain shot's miss, at its impact
    SpecialMiss,  // a triple attack's or burst's last miss, when nothing is left to sink
    AfterHit,     // a special attack's last hit (or sinking), at the end of its shake
  };
  static double PauseAfter(TurnEnd end) {
    return end == TurnEnd::SpecialMiss ? kPassAfterSpecialMiss : end == TurnEnd::Miss ? kPassAfterMiss : kPassAfterHit;
  }
  void TurnEndShown(double now, TurnEnd end) { PassTurnAfter(now, PauseAfter(end)); }
  // A turn change starts now, towards the side that has not the turn on screen.
  void TurnChange();
  // The side whose turn the screen shows or goes to.
  Side ShownTurn() const { return shown_; }

  // How long before the rival's queued attack lands: announced for a special attack.
  double RivalLeadIn(bool special) const { return special ? Scaled(kRivalSpecialLeadIn) : 0.0; }
  // How long the computer waits before a shot: nothing in practice and just-play; in an
  // emulated online match (`thinks`) a person's time, longer for the turn's first shot.
  // Draws from `random` only when it thinks.
  double ComputerThinking(bool thinks, bool firstShotOfTurn, engine::Random& random) const;

  // While a step is told: the clock time it came due. A frame-time step is reached in the
  // frame before the one that tells it (as a clip's event fires at the end of that frame),
  // so it came due at that frame's time; a clock step at this frame's.
  double StepTime() const { return stepTime_; }

  // Seconds from `now` to the next step (infinity when none is waiting), so a window's
  // loop can sleep until then.
  double SecondsToNextStep(double now) const;
  bool Waiting() const { return !pending_.empty(); }

 private:
  struct Pending {
    Step step;
    Side side;
    bool onClock;
    double due = 0;     // clock waits: the clock time
    float at = 0;       // frame-time waits: the step's time in the change
    float elapsed = 0;  // frame-time waits: time counted so far
  };
  void StartFrameTime(Step step, Side side, float at);

  Listener listener_;
  std::vector<Pending> pending_;
  float speed_ = 1;
  float frameStep_ = 0;  // the current frame's step at the current speed
  double lastNow_ = 0;   // the clock at the previous frame
  double stepTime_ = 0;
  uint64_t generation_ = 0;
  Side shown_ = Side::Player;
};

}  // namespace Marivo
