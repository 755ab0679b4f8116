#include "backend/sdl/window.h"

#include "engine/input.h"
#include "engine/scene.h"

namespace sdl {

Window::Window(const std::string& title, const engine::Resources& resources) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = std::string("cannot start video: ") + SDL_GetError();
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // A portrait window that fits a typical desktop screen.
  int height = 900;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0) height = std::min(1280, mode.h * 85 / 100);
  const int width = height * 9 / 16;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    return;
  }
  SDL_SetWindowMinimumSize(window_, 270, 480);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error_ = std::string("cannot create a renderer: ") + SDL_GetError();
    return;
  }
  nodes_ = std::make_unique<NodeRenderer>(renderer_, resources);
}

Window::~Window() {
  nodes_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

engine::Vec2 Window::ToCanvas(int windowX, int windowY) const {
  // Window coordinates are in points; the viewport is in pixels (HiDPI).
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = ww > 0 ? static_cast<float>(pw) / ww : 1, sy = wh > 0 ? static_cast<float>(ph) / wh : 1;
  return {(windowX * sx - viewport_.offsetX) / viewport_.scale, (windowY * sy - viewport_.offsetY) / viewport_.scale};
}

bool Window::PumpEvents(engine::Input& input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) input.PointerDown(ToCanvas(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) input.PointerUp(ToCanvas(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        // Touch screens reach us as the mouse too (SDL's touch-to-mouse emulation).
        if (e.motion.state & SDL_BUTTON_LMASK) input.PointerMove(ToCanvas(e.motion.x, e.motion.y));
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) input.BackKey();
        break;
      case SDL_APP_WILLENTERBACKGROUND: input.Pause(true); break;
      case SDL_APP_DIDENTERFOREGROUND: input.Pause(false); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: input.Focus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: input.Focus(false); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            input.Pause(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            if (minimised_) input.Pause(false);
            minimised_ = false;
            break;
          default: break;
        }
        break;
      default: break;
    }
  }
  return true;
}

void Window::Present(const engine::Scene& scene, const engine::Node* pressed) {
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  viewport_ = Viewport::Fit(pw, ph);
  nodes_->Render(scene, viewport_, pressed);
  SDL_RenderPresent(renderer_);
}

}  // namespace sdl
