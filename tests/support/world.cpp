/*
 * Builds a headless engine, a log and a runner for one test, with SDL started first. Lookups,
 * presses and screenshots that fail are recorded as non-fatal test failures, so the test body
 * carries on.
 */
#include "support/world.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

namespace {

// SDL's software renderer and SDL_ttf need their libraries started once per process.
void StartSdlOnce() {
  static const bool started = [] {
    // Set before any video or audio start, so neither needs a real device.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_Init(0);
    TTF_Init();
    return true;
  }();
  (void)started;
}

}  // namespace

World::World(uint64_t seed, std::unique_ptr<engine::PreferencesStore> preferences) {
  StartSdlOnce();
  engine_ = app::MakeHeadlessEngine(seed, std::filesystem::path(MARIVO_SOURCE_DIR) / "assets", std::move(preferences));
  Marivo::DebugSystem::Settings settings;
  settings.activate = true;  // tests read the log
  settings.version = MARIVO_VERSION;
  log_ = std::make_unique<Marivo::DebugSystem>(settings, nullptr);
  runner_ = std::make_unique<app::HeadlessRunner>(*engine_);
}

World::~World() {
  // The runner was built on *engine_, so it goes before the engine.
  runner_.reset();
  log_.reset();
  engine_.reset();
}

engine::Node& World::Get(const std::string& path) {
  engine::Node* node = Root().Find(path);
  if (!node) {
    ADD_FAILURE() << "no node at " << path;
    // Gives the caller a valid reference after the failure; being static, it keeps changes made to
    // it across later misses.
    static engine::Node missing("Missing");
    return missing;
  }
  return *node;
}

void World::Press(const std::string& path) {
  if (!runner_->Press(path)) ADD_FAILURE() << "cannot press " << path << ": missing or inactive";
}

std::string World::Screenshot(const std::string& name) {
  const auto dir = std::filesystem::path(MARIVO_BINARY_DIR) / "test-screens";
  std::filesystem::create_directories(dir);
  const auto path = (dir / (name + ".png")).string();
  std::string error;
  // The path is returned even when rendering failed.
  EXPECT_TRUE(runner_->Screenshot(path, error)) << error;
  return path;
}

}  // namespace testing_support
