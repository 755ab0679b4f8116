#pragma once
// The checks a run of `marivo` makes before it shows anything: where the assets are,
// which preferences it may use, and whether a window can be seen at all. Each failure is
// one clear line and an exit code, never a run that half-works.

#include <memory>
#include <string>

#include "engine/preferences.h"

namespace app {

struct Options;

// The preferences of a run: in memory for a headless run without --preferences, else the
// file. On refusal `store` is null, `error` is the line to print and `exitCode` is 2 for a
// path that cannot be used, 1 when another copy of the game holds the file.
struct OpenedPreferences {
  std::unique_ptr<engine::PreferencesStore> store;
  std::string problem;   // a damaged file: the log line (empty when it read cleanly)
  std::string keptCopy;  // a damaged file: where its copy is (empty when none was made)
  std::string error;
  int exitCode = 0;
};
OpenedPreferences OpenPreferences(const Options& options, bool headless);

// Starts SDL's video and says why no window a person can see would open (no display, or
// only SDL's off-screen or dummy drivers); empty when one can.
std::string NoUsableDisplay();

// The advice printed when there is no display.
inline constexpr const char* kNoDisplayAdvice =
    "No display? Run headless instead, for example:\n"
    "  marivo --headless --screenshot /tmp/marivo.png --at 2\n";

}  // namespace app
