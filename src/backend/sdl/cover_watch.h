#pragma once
// Whether other windows cover the game's window completely. SDL tells us when the window
// is minimised or hidden, but under X11 not when another window lies over it; the X
// server does say so (visibility notifications), and this asks for them. A compositing
// window manager keeps every window's pixels and never reports a window as covered:
// there, nothing changes.

#include <SDL.h>

#include <optional>

namespace sdl {

class CoverWatch {
 public:
  // Asks the window system to report covering of `window`; does nothing where it cannot.
  explicit CoverWatch(SDL_Window* window);
  // Reports come as events: true while the window is wholly covered, false once some of
  // it shows; empty for events that are not about covering.
  std::optional<bool> Covered(const SDL_Event& e) const;
  bool Watching() const { return xWindow_ != 0; }

 private:
  unsigned long xWindow_ = 0;
};

}  // namespace sdl
