// Every test runs headless, however ctest or a developer starts the test program: SDL
// gets its dummy video and audio drivers unless the caller chose others.

#include <cstdlib>

namespace {

const bool kHeadless = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

}  // namespace
