#pragma once
// The frames of `marivo` in a window: a frame only when something is due, a picture only
// when it changed and the window can be seen, sleeping on the window's events in between.

namespace engine {
struct Engine;
}
namespace sdl {
class Window;
}

namespace app {

class Content;
struct Options;

// Runs until the window closes, the content is done, or --at seconds have passed (then
// a --screenshot is written first); returns the program's exit code.
int RunWindowFrames(engine::Engine& engine, sdl::Window& window, Content& content, const Options& options);

}  // namespace app
