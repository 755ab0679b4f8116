#pragma once
// The game's window: a resizable, HiDPI-aware window showing the portrait canvas scaled
// and letterboxed; mouse and touch become the pointer, Escape and the Android back key
// the back key, focus and minimise the app's focus and pause.

#include <SDL.h>

#include <memory>
#include <string>

#include "backend/sdl/node_renderer.h"

namespace engine {
class Input;
class Resources;
class Scene;
}  // namespace engine

namespace sdl {

class Window {
 public:
  // Opens the window; on failure Error() says why and IsOpen() is false.
  Window(const std::string& title, const engine::Resources& resources);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool IsOpen() const { return renderer_ != nullptr; }
  const std::string& Error() const { return error_; }

  // Moves pending window events into the input queue; false once the window is closed.
  bool PumpEvents(engine::Input& input);
  void Present(const engine::Scene& scene, const engine::Node* pressed = nullptr);
  const NodeRenderer* Renderer() const { return nodes_.get(); }

 private:
  engine::Vec2 ToCanvas(int windowX, int windowY) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<NodeRenderer> nodes_;
  Viewport viewport_;
  std::string error_;
  bool minimised_ = false;
};

}  // namespace sdl
