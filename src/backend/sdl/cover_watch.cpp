#include "backend/sdl/cover_watch.h"

#if MARIVO_HAS_X11
// Xlib's names (Window, None, Status...) stay in this file.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace sdl {

CoverWatch::CoverWatch([[maybe_unused]] SDL_Window* window) {
#if MARIVO_HAS_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const ::Window x = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, x, &attributes)) return;
  // Added to what SDL selected, so none of its own events are lost.
  XSelectInput(display, x, attributes.your_event_mask | VisibilityChangeMask);
  XFlush(display);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  xWindow_ = x;
#endif
}

std::optional<bool> CoverWatch::Covered([[maybe_unused]] const SDL_Event& e) const {
#if MARIVO_HAS_X11
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type != VisibilityNotify || x.xvisibility.window != xWindow_) return std::nullopt;
  return x.xvisibility.state == VisibilityFullyObscured;
#else
  return std::nullopt;
#endif
}

}  // namespace sdl
