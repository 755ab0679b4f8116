#pragma once
// When a window's loop runs a frame and when it draws one, so that a screen at rest costs
// nothing:
//
// - a frame runs when input or work from another thread arrived, a timed step is due,
//   an animator or particles move, a sequence waits for frames, or the picture changed
//   (or input came) in the last `settleSeconds`: per-frame code that animates by reading
//   the clock is seen only through the picture it changes;
// - with nothing of that, the loop sleeps until the next due time; per-frame code still
//   gets a frame every `idleInterval`, so code that polls the clock is never left long;
// - a picture is drawn only when it differs from the one on screen, and never while the
//   window cannot be seen. Hidden, the game goes on by its clock at `hiddenInterval`, and
//   the first frame after showing again is current.
//
// Time is the engine's clock; the loop passes `now` so tests step a manual clock.

#include <cstdint>
#include <vector>

#include "engine/scene.h"

namespace engine {

struct Engine;

class FramePacer {
 public:
  struct Settings {
    double frameInterval = 1.0 / 60;  // the display's rate, while something moves
    double settleSeconds = 0.5;
    double idleInterval = 0.25;
    double hiddenInterval = 0.1;
    // The longest step of game time after a stall the loop did not plan (a dragged
    // window, a debugger): no burst of catch-up time.
    double maxStall = 0.1;
  };

  explicit FramePacer(Engine& engine);
  FramePacer(Engine& engine, Settings settings);

  // A frame is due at `now` (the loop has just moved pending input into the engine).
  bool FrameDue(double now);
  // Runs one frame of the engine at `now` and notes what it changed.
  void RunFrame(double now);
  // The clock time of the next due frame; infinity when only input or posted work can
  // bring one. Never earlier than the last frame. Reads the engine as it is now, so work
  // started between frames counts too.
  double NextFrameAt() const;

  // The picture differs from the one on screen, and the window can be seen.
  bool DrawDue() const { return visible_ && (invalid_ || pictureSignature_ != drawnSignature_); }
  // The loop has put the current picture on screen.
  void Drawn();
  // The picture on screen was lost or spoilt (resized, or the window system dropped it).
  void Invalidate() { invalid_ = true; }
  // The window changed size: the picture is lost and a frame runs at once, so the screens
  // lay out for the new canvas before it is drawn.
  void Resized() {
    invalid_ = true;
    frameNow_ = true;
  }
  // Hidden (minimised, unmapped) or seen again; showing again brings a frame at once.
  void SetVisible(bool visible);
  bool Visible() const { return visible_; }
  // Changes the rate while something moves (the display's refresh rate).
  void SetFrameInterval(double seconds) { settings_.frameInterval = seconds; }

  // The items of the last frame's picture, back to front, for the renderer.
  const std::vector<DrawItem>& Items() const { return items_; }
  uint64_t FramesRun() const { return framesRun_; }
  uint64_t FramesDrawn() const { return framesDrawn_; }

 private:
  bool Moving(const SceneActivity& scene) const;
  double Interval() const;

  Engine& engine_;
  Settings settings_;
  std::vector<DrawItem> items_;
  uint64_t pictureSignature_ = 0;
  uint64_t drawnSignature_ = 0;
  bool invalid_ = true;
  bool visible_ = true;
  bool frameNow_ = true;  // the first frame, and the one after showing again
  double lastFrame_ = 0;
  double lastActivity_ = 0;
  uint64_t framesRun_ = 0;
  uint64_t framesDrawn_ = 0;
};

}  // namespace engine
