#pragma once
// The services of one running game, owned by whoever builds the world (the program's
// main, or the test harness) and handed by reference to the game.
//
// Frame order: input -> main-thread queue -> per-frame updates (in their order) and node
// behaviours -> timed sequences -> animators and particles -> audio -> end-of-frame
// sequences -> removal of destroyed nodes. The backend renders after Frame().

#include <cstdint>
#include <memory>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/main_thread_queue.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/system_info.h"
#include "engine/update_list.h"

namespace engine {

struct Engine {
  Engine(std::unique_ptr<Clock> clock, std::unique_ptr<Random> random, std::unique_ptr<PreferencesStore> preferences,
         std::unique_ptr<Resources> resources, std::unique_ptr<SystemInfo> system,
         std::unique_ptr<AudioSystem> audio = nullptr);
  ~Engine();

  std::unique_ptr<Clock> clock;
  std::unique_ptr<Random> random;
  std::unique_ptr<PreferencesStore> preferences;
  std::unique_ptr<Resources> resources;
  std::unique_ptr<SystemInfo> system;
  std::unique_ptr<AudioSystem> audio;
  MainThreadQueue mainThread;
  // Declared after `audio`, so the tree (whose nodes may hold audio sources) goes first.
  Scene scene;
  Input input;
  Scheduler scheduler;
  UpdateList updates;

  // Seconds since the start, as the game reads time.
  double Now() const { return clock->Now(); }
  // Runs one frame of `dt` seconds (the clock has already moved).
  void Frame(float dt);
  uint64_t FrameCount() const { return frames_; }

 private:
  uint64_t frames_ = 0;
};

}  // namespace engine
