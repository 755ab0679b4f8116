#include "app/content.h"

namespace app {

// Until the game's screens exist, a run shows the engine's demo.
std::unique_ptr<Content> MakeGame(engine::Engine& engine, const Options& options) { return MakeDemo(engine, options); }

}  // namespace app
