#pragma once
// When the browser runs the game's next pass: on the next animation frame while the game
// has something to show, otherwise at the time it next has work (a timer), or as soon as
// input or posted work wakes it. A page whose game rests costs nothing between passes;
// a hidden page gets no animation frames, so it runs on timers (the match goes on by its
// clock, as a hidden desktop window's does).

#include <functional>

namespace web {

class FrameScheduler {
 public:
  // One pass of the loop; `animationFrame` tells whether it runs on an animation frame,
  // the one time in a display refresh when a picture is worth putting on the page. Returns
  // the seconds until the next pass is wanted (0 or less: the next animation frame;
  // infinity: only when woken).
  using Pass = std::function<double(bool animationFrame)>;
  explicit FrameScheduler(Pass pass) : pass_(std::move(pass)) {}
  ~FrameScheduler();
  FrameScheduler(const FrameScheduler&) = delete;
  FrameScheduler& operator=(const FrameScheduler&) = delete;

  // The first pass on the next animation frame.
  void Start() { Wake(); }
  // A pass on the next animation frame (or at once on a timer when the page is hidden).
  void Wake();

 private:
  static int OnAnimationFrame(double time, void* self);
  static void OnTimer(void* self);
  void RunPass(bool animationFrame);
  void CancelTimer();

  Pass pass_;
  bool frameAsked_ = false;
  long timer_ = 0;  // 0: none
  bool running_ = false;
  bool wokenWhileRunning_ = false;
};

}  // namespace web
