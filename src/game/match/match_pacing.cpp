#include "game/match/match_pacing.h"

#include <algorithm>
#include <limits>

#include "engine/random.h"

namespace Marivo {

void MatchPacing::SetSpeed(float factor) { speed_ = factor > 0 ? factor : 1.0f; }

void MatchPacing::Clear() {
  pending_.clear();
  ++generation_;
}

void MatchPacing::StartFrameTime(Step step, Side side, float at) {
  // The frame in which the step starts counts in full, as it does for the clip that shows it.
  pending_.push_back({step, side, false, 0, at, frameStep_});
}

void MatchPacing::Opening(Side first) {
  shown_ = first;
  StartFrameTime(Step::TurnBegins, first, kOpeningTurnBegins);
}

void MatchPacing::PassTurnAfter(double now, double seconds) {
  pending_.push_back({Step::PassTurn, shown_, true, now + Scaled(seconds), 0, 0});
}

void MatchPacing::TurnChange() {
  shown_ = Other(shown_);
  StartFrameTime(Step::ShowHud, shown_, kChangeShowHud);
  StartFrameTime(Step::StepCooldowns, shown_, kChangeStepCooldowns);
  StartFrameTime(Step::TurnBegins, shown_, kChangeTurnBegins);
}

void MatchPacing::Advance(double now, float dt) {
  frameStep_ = std::max(0.0f, dt * speed_);
  // A step is due in the frame after the one in which its time was reached; those that
  // wait on go on counting this frame. Steps started while these run wait for the next.
  std::vector<Pending> due, waiting;
  for (Pending& p : pending_) {
    if (p.onClock ? now >= p.due : p.at <= p.elapsed) {
      due.push_back(p);
      continue;
    }
    if (!p.onClock) p.elapsed = p.elapsed + frameStep_;
    waiting.push_back(p);
  }
  pending_ = std::move(waiting);
  // What was shown comes before the banner's steps of the same frame.
  std::stable_partition(due.begin(), due.end(), [](const Pending& p) { return p.onClock; });
  const uint64_t generation = generation_;
  const double previous = lastNow_;
  lastNow_ = now;
  for (const Pending& p : due) {
    if (generation != generation_) return;  // a step left the match; the rest go with it
    stepTime_ = p.onClock ? now : previous;
    if (listener_) listener_(p.step, p.side);
  }
}

double MatchPacing::ComputerThinking(bool thinks, bool firstShotOfTurn, engine::Random& random) const {
  if (!thinks) return 0.0;
  const float* range = firstShotOfTurn ? kThinkFirstShot : kThinkNextShot;
  return Scaled(random.RangeReal(range[0], range[1]));
}

double MatchPacing::SecondsToNextStep(double now) const {
  double next = std::numeric_limits<double>::infinity();
  for (const Pending& p : pending_)
    next = std::min(next, p.onClock ? p.due - now : static_cast<double>(p.at - p.elapsed) / speed_);
  return std::max(0.0, next);
}

}  // namespace Marivo
