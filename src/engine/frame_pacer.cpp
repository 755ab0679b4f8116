#include "engine/frame_pacer.h"

#include <algorithm>
#include <limits>

#include "engine/draw_signature.h"
#include "engine/engine.h"

namespace engine {

FramePacer::FramePacer(Engine& engine) : FramePacer(engine, Settings{}) {}

FramePacer::FramePacer(Engine& engine, Settings settings)
    : engine_(engine), settings_(settings), lastFrame_(engine.Now()), lastActivity_(engine.Now()) {}

bool FramePacer::FrameDue(double now) {
  if (frameNow_ || engine_.input.HasPending() || engine_.mainThread.HasPending()) return true;
  // A millisecond early is on time: the loop's waits are counted in whole milliseconds.
  return now >= NextFrameAt() - 0.001;
}

void FramePacer::RunFrame(double now) {
  const bool input = engine_.input.HasPending() || engine_.mainThread.HasPending();
  const uint64_t steps = engine_.scheduler.StepsRun();
  // A planned sleep counts in full (the animators reach the event they waited for); only
  // lateness beyond the plan is cut.
  // Moving, a frame's step is the time since the last one, cut after a stall the loop did
  // not plan (a dragged window, a debugger). After a rest, motion starts from now: the
  // time slept is nobody's animation time.
  const double elapsed = std::max(0.0, now - lastFrame_);
  const double dt = Moving(engine_.scene.Activity()) ? std::min(elapsed, Interval() + settings_.maxStall)
                             : std::min(elapsed, settings_.frameInterval);
  engine_.Frame(static_cast<float>(dt));
  ++framesRun_;
  frameNow_ = false;
  lastFrame_ = now;

  items_ = engine_.scene.DrawList();
  const uint64_t signature = PictureSignature(items_, engine_.input.Pressed());
  if (signature != pictureSignature_ || input || engine_.scheduler.StepsRun() != steps) lastActivity_ = now;
  pictureSignature_ = signature;
}

double FramePacer::Interval() const { return visible_ ? settings_.frameInterval : settings_.hiddenInterval; }

bool FramePacer::Moving(const SceneActivity& scene) const {
  return scene.moving || engine_.scheduler.WaitsEveryFrame() || lastFrame_ - lastActivity_ < settings_.settleSeconds;
}

double FramePacer::NextFrameAt() const {
  if (frameNow_) return lastFrame_;
  const SceneActivity scene = engine_.scene.Activity();
  if (Moving(scene)) return lastFrame_ + Interval();
  double next = engine_.scheduler.NextDue();
  if (scene.behaviours || !engine_.updates.Empty())
    next = std::min(next, lastFrame_ + settings_.idleInterval);
  return std::max(next, lastFrame_);
}

void FramePacer::Drawn() {
  drawnSignature_ = pictureSignature_;
  invalid_ = false;
  ++framesDrawn_;
}

void FramePacer::SetVisible(bool visible) {
  if (visible && !visible_) {
    invalid_ = true;
    frameNow_ = true;
  }
  visible_ = visible;
}

}  // namespace engine
