#include "backend/web/frame_scheduler.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace web {

namespace {

bool PageHidden() {
  EmscriptenVisibilityChangeEvent status{};
  return emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.hidden;
}

// A hidden page's timers are slowed by the browser anyway; this keeps a moving match
// stepping about as often as a hidden desktop window's.
constexpr double kHiddenStep = 0.1;

}  // namespace

FrameScheduler::~FrameScheduler() {
  CancelTimer();
  // An animation frame already asked for cannot be withdrawn by id here: the pass it runs
  // is made harmless instead.
  pass_ = nullptr;
}

void FrameScheduler::CancelTimer() {
  if (timer_ != 0) emscripten_clear_timeout(timer_);
  timer_ = 0;
}

void FrameScheduler::Wake() {
  if (running_) {
    wokenWhileRunning_ = true;
    return;
  }
  if (PageHidden()) {
    if (timer_ == 0) timer_ = emscripten_set_timeout(&FrameScheduler::OnTimer, 0, this);
    return;
  }
  CancelTimer();
  if (!frameAsked_) {
    frameAsked_ = true;
    emscripten_request_animation_frame(&FrameScheduler::OnAnimationFrame, this);
  }
}

int FrameScheduler::OnAnimationFrame(double, void* self) {
  auto* scheduler = static_cast<FrameScheduler*>(self);
  scheduler->frameAsked_ = false;
  scheduler->RunPass(true);
  return 0;  // one frame at a time: the next is asked for only when wanted
}

void FrameScheduler::OnTimer(void* self) {
  auto* scheduler = static_cast<FrameScheduler*>(self);
  scheduler->timer_ = 0;
  scheduler->RunPass(false);
}

void FrameScheduler::RunPass(bool animationFrame) {
  if (!pass_) return;
  running_ = true;
  wokenWhileRunning_ = false;
  double wait = pass_(animationFrame);
  running_ = false;
  if (wokenWhileRunning_) wait = 0;
  const bool hidden = PageHidden();
  if (wait <= 0 && !hidden) {
    Wake();
    return;
  }
  if (!std::isfinite(wait)) return;  // until woken
  CancelTimer();
  if (hidden) wait = std::max(wait, kHiddenStep);
  // A timer for the work that is due; its pass then asks for an animation frame to draw.
  timer_ = emscripten_set_timeout(&FrameScheduler::OnTimer, std::ceil(std::min(wait, 1e6) * 1000), this);
}

}  // namespace web
