#pragma once
// The services of one running game, owned by whoever builds the world (the program's
// main, or the test harness) and handed by reference to the game.

#include <memory>

#include "engine/clock.h"
#include "engine/main_thread_queue.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/system_info.h"

namespace engine {

struct Engine {
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Random> random;
  std::unique_ptr<PreferencesStore> preferences;
  std::unique_ptr<Resources> resources;
  std::unique_ptr<SystemInfo> system;
  MainThreadQueue mainThread;
};

}  // namespace engine
