#pragma once
// The debug log of a run: its panel over everything, and its settings from the command line.

#include "game/diagnostics/debug_system.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace app {

struct Options;

// The debug log's panel: hidden unless the log is on, drawn over everything.
engine::Node* BuildDebugPanel(engine::Engine& engine);
// On with --log, mirrored to stderr then.
Marivo::DebugSystem::Settings DebugSettings(const Options& options);

}  // namespace app
