#pragma once
// The headless world harness: the program's engine with a manual clock, a seeded random
// source, in-memory preferences and simulated audio, plus the debug log, driven by
// pressing nodes by path, clicking, dragging and stepping time; frames render to PNG.

#include <memory>
#include <string>

#include "app/world.h"
#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"

namespace testing_support {

class World {
 public:
  explicit World(uint64_t seed = 1, std::unique_ptr<engine::PreferencesStore> preferences = nullptr);
  ~World();

  engine::Engine& Engine() { return *engine_; }
  engine::Node& Root() { return engine_->scene.Root(); }
  app::HeadlessRunner& Runner() { return *runner_; }
  engine::SimulatedAudio& Audio() { return static_cast<engine::SimulatedAudio&>(*engine_->audio); }
  Marivo::DebugSystem& Log() { return *log_; }
  double Now() const { return engine_->Now(); }

  // The node at a path below the root; fails the test when it is missing.
  engine::Node& Get(const std::string& path);
  // Clicks the node's centre and runs a frame; fails the test when it is missing or inactive.
  void Press(const std::string& path);
  void ClickAt(engine::Vec2 point) { runner_->ClickAt(point); }
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 8) { runner_->Drag(from, to, steps); }
  void Step() { runner_->Step(); }
  void Advance(double seconds) { runner_->Advance(seconds); }
  bool AdvanceUntil(const std::function<bool()>& done, double maxSeconds) { return runner_->AdvanceUntil(done, maxSeconds); }
  // Renders to PNG under the test's output folder (build/test-screens/NAME.png); returns the path.
  std::string Screenshot(const std::string& name);

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Marivo::DebugSystem> log_;
  std::unique_ptr<app::HeadlessRunner> runner_;
};

}  // namespace testing_support
