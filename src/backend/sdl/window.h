#pragma once
// The game's window: a resizable, HiDPI-aware window showing the canvas scaled and
// letterboxed (portrait, or widened sideways when the window is wider than tall); mouse and touch become the pointer, Escape and the Android back key
// the back key, focus and minimise the app's focus and pause.
//
// It is made once, hidden, with the renderer it keeps: OpenGL where the machine has a
// GPU, SDL's software renderer where it has none (there it costs less CPU and memory
// than OpenGL on a software rasteriser, and redraws only what changed). It is shown when
// its first picture is ready.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/cover_watch.h"
#include "backend/sdl/node_renderer.h"
#include "backend/sdl/picture_cache.h"

namespace engine {
class FramePacer;
class Input;
class Resources;
}  // namespace engine

namespace sdl {

class Window {
 public:
  // Opens the window, hidden; on failure Error() says why and IsOpen() is false.
  Window(const std::string& title, const engine::Resources& resources);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool IsOpen() const { return renderer_ != nullptr; }
  const std::string& Error() const { return error_; }
  // Which renderer draws, and why: one line for the log.
  const std::string& RendererChoice() const { return choice_; }

  // Waits up to `timeout` seconds for events (none: returns at once; infinity: until one
  // comes), moves them into the input queue and tells the pacer when the window is
  // minimised, hidden or covered, seen again, or its picture lost. False once the window
  // is closed.
  bool WaitEvents(engine::Input& input, engine::FramePacer& pacer, double timeout);
  // Puts a picture on screen: the software renderer redraws only what changed.
  void Draw(const std::vector<engine::DrawItem>& items, const engine::Node* pressed);
  // The last picture wants one more drawing, though the scene did not change.
  bool WantsRedraw() const { return software_ && nodes_->Refining(); }
  // The canvas width the window's shape asks for (Scene::CanvasWidthFor); the loop hands
  // it to the scene before each frame.
  float CanvasWidth() const;
  // Maps the window; the loop calls it once the first picture is drawn.
  void Show();
  bool Shown() const { return shown_; }
  // Seconds between the display's refreshes (1/60 when it does not say).
  double RefreshInterval() const;
  // Makes a WaitEvents() in progress return; safe from any thread.
  static void Wake();

  const NodeRenderer* Renderer() const { return nodes_.get(); }

 private:
  bool OpenAccelerated(const std::string& title, int width, int height);
  bool OpenSoftware(const std::string& title, int width, int height);
  bool MakeSoftwareRenderer();
  // The canvas follows the window's size.
  void FitCanvas();
  // Copies the canvas's changed parts (or all of it) into the window's pixels.
  void ShowCanvas(const std::vector<SDL_Rect>& changed, bool all);
  void Handle(const SDL_Event& e, engine::Input& input, engine::FramePacer& pacer);
  engine::Vec2 ToCanvas(int windowX, int windowY) const;

  const engine::Resources& resources_;
  // Large pictures rasterised by an earlier run: the next start draws at once.
  PictureCache pictures_{PictureCache::DefaultFolder()};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // Where the software renderer draws when the window's own pixels are laid out otherwise
  // than our blending draws (the browser's canvas); null when it draws into the window.
  SDL_Surface* canvas_ = nullptr;
  bool software_ = false;
  std::unique_ptr<NodeRenderer> nodes_;
  Viewport viewport_;
  std::string error_;
  std::string choice_;
  std::unique_ptr<CoverWatch> cover_;
  // Nothing is drawn while the window is minimised, hidden or wholly covered.
  bool minimised_ = false;
  bool hidden_ = false;
  bool covered_ = false;
  bool shown_ = false;
  bool pushAll_ = true;  // the window's pixels were lost: the next drawing sends the whole picture
};

}  // namespace sdl
