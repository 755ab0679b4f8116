#pragma once
// A short notice at the top of the screen for something the player must know but that
// needs no answer (the saved game was repaired): it slides in over everything, stays a
// few seconds and fades; a tap dismisses it at once.

#include <string>

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace app {

// How long a notice stays before it fades.
inline constexpr double kNoticeSeconds = 8.0;

// Shows `text` (one or two short lines) with `detail` in smaller type under it (may be
// empty). The notice removes itself; the returned node is the notice's root ("Notice").
engine::Node* ShowNotice(engine::Engine& engine, const std::string& text, const std::string& detail);

}  // namespace app
