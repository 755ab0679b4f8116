#pragma once
// Building the engine of a run, and stepping it headless.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace headless {
class PngRenderer;
}

namespace app {

// The fixed frame time of headless runs.
inline constexpr float kFrameTime = 1.0f / 60.0f;
// The longest time one frame is given, as in the window: a longer stall moves the clock
// but does not fire a burst of catch-up animation.
inline constexpr double kMaxFrameTime = 0.1;

// One frame: how far the clock moves, and the time the frame is given.
struct FrameStep {
  double clock = kFrameTime;
  float dt = kFrameTime;
};
// Where a runner's frame steps come from; null for steady kFrameTime steps.
using FrameSource = std::function<FrameStep()>;

// Manual clock, random source with `seed`, in-memory preferences unless given, simulated
// audio, a fixed device.
std::unique_ptr<engine::Engine> MakeHeadlessEngine(uint64_t seed, const std::filesystem::path& assets,
                                                   std::unique_ptr<engine::PreferencesStore> preferences = nullptr);

// Steps a headless engine on its manual clock with no sleeping, injects pointer events
// and renders frames to PNG.
class HeadlessRunner {
 public:
  explicit HeadlessRunner(engine::Engine& engine, FrameSource frames = nullptr);
  ~HeadlessRunner();

  // One frame: of kFrameTime, or the next step of the runner's frame source.
  void Step();
  // Frames until `seconds` more of simulated time have passed.
  void Advance(double seconds);
  // Frames until `done` holds (checked after each frame) or `maxSeconds` pass; true if it held.
  bool AdvanceUntil(const std::function<bool()>& done, double maxSeconds);

  // Pointer down and up at a canvas point, then one frame.
  void ClickAt(engine::Vec2 point);
  // Clicks the centre of the node at `path` below the root; false when there is no such
  // active node.
  bool Press(const std::string& path);
  // Presses at `from`, moves in `steps` frames to `to` and releases.
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 8);

  // The window the run pretends to have (720 x 1280 unless set): the scene's canvas width
  // follows its shape, and screenshots are this many pixels.
  void SetWindowSize(int width, int height);
  // Renders the current frame; false with `error` set on failure.
  bool Screenshot(const std::string& path, std::string& error);
  headless::PngRenderer& Renderer();

 private:
  engine::Engine& engine_;
  engine::ManualClock& clock_;
  FrameSource frames_;
  std::unique_ptr<headless::PngRenderer> renderer_;
  int width_ = 720, height_ = 1280;
};

}  // namespace app
