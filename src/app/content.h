#pragma once
// What a run of `marivo` shows: the game, or the engine's demo scene. Built once the
// engine exists; it lives until the program ends.

#include <memory>
#include <string>

namespace engine {
struct Engine;
}
namespace Marivo {
class MatchEngine;
}

namespace app {

struct Options;

class Content {
 public:
  virtual ~Content() = default;
  // True when the run has nothing more to do (an automatic match that ended).
  virtual bool Finished() const { return false; }
  virtual int ExitCode() const { return 0; }
  // True when the run cannot go on at all (a broken install): the window closes at once,
  // before it is ever shown, whatever --at says. May wait for the start-up checks.
  virtual bool Failed() { return false; }
  // The text of `key` in the player's language; `fallback` where there is no text table.
  virtual std::string TextOf(const std::string& /*key*/, const std::string& fallback) { return fallback; }
  // The game's match engine while a match is in play; null otherwise (and in the demo).
  virtual Marivo::MatchEngine* MatchInPlay() { return nullptr; }
};

// The engine's demo: an animated node, a clickable 10 x 10 grid, Cyrillic and Latin text.
std::unique_ptr<Content> MakeDemo(engine::Engine& engine, const Options& options);
// The game itself.
std::unique_ptr<Content> MakeGame(engine::Engine& engine, const Options& options);

}  // namespace app
