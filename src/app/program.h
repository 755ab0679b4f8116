#pragma once

namespace app {

// The whole of `marivo`: parses the command line, builds the engine (a window with real
// time and sound, or headless on simulated time), shows the content and runs the frames.
int Main(int argc, const char* const* argv);

}  // namespace app
