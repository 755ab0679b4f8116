#include "app/startup.h"

#include <SDL.h>

#include <string_view>

#include "app/options.h"
#include "backend/sdl/video_start.h"

namespace app {

OpenedPreferences OpenPreferences(const Options& options, bool headless) {
  OpenedPreferences opened;
  if (headless && options.preferences.empty()) {
    opened.store = std::make_unique<engine::MemoryPreferences>();
    return opened;
  }
  const std::filesystem::path path =
      options.preferences.empty() ? engine::FilePreferences::DefaultPath() : std::filesystem::path(options.preferences);
  engine::FilePreferences::OpenError failure;
  auto prefs = engine::FilePreferences::Open(path, failure);
  if (!prefs) {
    opened.error = failure.message;
    opened.exitCode = failure.inUse ? 1 : 2;
    return opened;
  }
  opened.problem = prefs->Problem();
  opened.keptCopy = prefs->KeptCopy().string();
  opened.store = std::move(prefs);
  return opened;
}

std::string NoUsableDisplay() {
  if (!sdl::StartVideo()) return std::string("cannot start video: ") + SDL_GetError();
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  // These drivers draw into memory: a window there is one nobody can see or close.
  if (name == "offscreen" || name == "dummy" || name.empty()) {
    const std::string reason = "no display to show a window on (SDL's video driver is '" + std::string(name) + "')";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return reason;
  }
  return {};
}

}  // namespace app
