#include "backend/sdl/window.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "backend/sdl/video_start.h"
#include "engine/frame_pacer.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/threads.h"

namespace sdl {

namespace {

#ifdef __EMSCRIPTEN__
// Puts the window's pixels on the page's canvas, the changed rectangles only (`rects`:
// x, y, w, h each), or all of them when `all` is set. SDL's own browser framebuffer copies
// and puts the whole picture on every update, whatever changed. The picture the page
// keeps (`image`) takes every change, so it is always whole: a new size or a new 2D
// context starts from a whole copy, and a restored context gets it back at once.
EM_JS(void, marivo_put_on_canvas, (const void* pixels, int pitch, int w, int h, const int* rects, int count, int all), {
  var canvas = Module['canvas'];
  var put = Module['marivoPut'] || (Module['marivoPut'] = {});
  if (put.canvas !== canvas) {
    put.canvas = canvas;
    put.ctx = canvas.getContext('2d');
    put.image = null;
    canvas.addEventListener('contextrestored', function() {
      if (put.canvas === canvas && put.image) put.ctx.putImageData(put.image, 0, 0);
    });
  }
  if (!put.image || put.image.width !== w || put.image.height !== h) {
    put.image = put.ctx.createImageData(w, h);
    all = 1;
  }
  var data = put.image.data;
  var row = w * 4;
  if (all) {
    if (pitch === row) {
      data.set(HEAPU8.subarray(pixels, pixels + h * row));
    } else {
      for (var y = 0; y < h; y++) data.set(HEAPU8.subarray(pixels + y * pitch, pixels + y * pitch + row), y * row);
    }
    put.ctx.putImageData(put.image, 0, 0);
    return;
  }
  for (var i = 0; i < count; i++) {
    var r = (rects >> 2) + i * 4;
    var x = HEAP32[r], top = HEAP32[r + 1], rw = HEAP32[r + 2], rh = HEAP32[r + 3];
    if (x < 0) { rw += x; x = 0; }
    if (top < 0) { rh += top; top = 0; }
    rw = Math.min(rw, w - x);
    rh = Math.min(rh, h - top);
    if (rw <= 0 || rh <= 0) continue;
    for (var y = top; y < top + rh; y++) {
      var from = pixels + y * pitch + x * 4;
      data.set(HEAPU8.subarray(from, from + rw * 4), y * row + x * 4);
    }
    put.ctx.putImageData(put.image, 0, 0, x, top, rw, rh);
  }
});
#endif

// The event that wakes a waiting loop; registered once.
std::atomic<Uint32> wakeEvent{0};

// A GPU the window system can use shows as a DRM render node.
bool HasRenderNode() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

// OpenGL drawn by the CPU (Mesa's llvmpipe and softpipe): slower and far bigger than
// SDL's own software renderer for our pictures.
bool RasterisesOnTheCpu() {
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const auto* name = reinterpret_cast<const char*>(getString(0x1F01));  // GL_RENDERER
  if (!name) return false;
  const std::string renderer = name;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (renderer.find(soft) != std::string::npos) return true;
  return false;
}

// A first start rasterises its full-screen pictures on a few cores at once.
int RasterBands() {
  if constexpr (!engine::kHasThreads) return 1;
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

}  // namespace

Window::Window(const std::string& title, const engine::Resources& resources) : resources_(resources) {
  if (!StartVideo()) {
    error_ = std::string("cannot start video: ") + SDL_GetError();
    return;
  }
  Uint32 expected = 0;
  wakeEvent.compare_exchange_strong(expected, SDL_RegisterEvents(1));
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // A portrait window that fits a typical desktop screen.
  int height = 900;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0) height = std::min(1280, mode.h * 85 / 100);
  const int width = height * 9 / 16;
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool wantSoftware = asked ? std::string(asked) == "software" : !HasRenderNode();
  if (wantSoftware || !OpenAccelerated(title, width, height)) {
    if (!OpenSoftware(title, width, height)) return;
    choice_ = asked ? "software renderer, as SDL_RENDER_DRIVER asks"
                    : (wantSoftware ? "software renderer: no GPU" : "software renderer: OpenGL draws on the CPU here");
  }
  cover_ = std::make_unique<CoverWatch>(window_);
}

bool Window::OpenAccelerated(const std::string& title, int width, int height) {
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  const bool asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (renderer_ && (asked || !RasterisesOnTheCpu())) {
    SDL_SetWindowMinimumSize(window_, 270, 480);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer_, &info);
    choice_ = std::string(info.name) + " renderer";
    nodes_ = std::make_unique<NodeRenderer>(renderer_, resources_);
    nodes_->SetPictureCache(&pictures_);
    nodes_->SetRasterBands(RasterBands());
    return true;
  }
  // Never shown, so no window flashes: the software renderer takes over.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  return false;
}

bool Window::OpenSoftware(const std::string& title, int width, int height) {
  // The window's own pixels, not an OpenGL texture standing in for them.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // In the browser SDL's window pixels are the canvas's CSS pixels: asked for the device's
  // pixels, SDL sizes the canvas's backing store up but keeps its own surface at the CSS
  // size, and the picture would fill only a corner of the canvas.
#ifdef __EMSCRIPTEN__
  constexpr Uint32 kHighDpi = 0;
#else
  constexpr Uint32 kHighDpi = SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | kHighDpi | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 270, 480);
  software_ = true;
  return MakeSoftwareRenderer();
}

bool Window::MakeSoftwareRenderer() {
  nodes_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (canvas_) SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
  // Our own blending draws straight into the window's pixels when they are laid out as
  // it draws (red in the third byte). Other windows' (the browser's canvas keeps red in
  // the first) are drawn in a picture of that layout and copied over where it changed:
  // SDL's renderer would otherwise draw every item, converting each pixel's layout as it
  // blends.
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (shown && !PixelTarget::Of(shown)) {
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (canvas_) renderer_ = SDL_CreateSoftwareRenderer(canvas_);
  } else {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error_ = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  nodes_ = std::make_unique<NodeRenderer>(renderer_, resources_);
  nodes_->SetPictureCache(&pictures_);
  nodes_->SetRasterBands(RasterBands());
  nodes_->SetExactSizes(true);
  return true;
}

void Window::FitCanvas() {
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (!canvas_ || !shown || (canvas_->w == shown->w && canvas_->h == shown->h)) return;
  // The canvas's renderer draws into it alone: a new size is a new renderer, whose
  // textures are made again as items are drawn.
  if (!MakeSoftwareRenderer()) SDL_Log("marivo: %s", error_.c_str());
}

void Window::ShowCanvas(const std::vector<SDL_Rect>& changed, bool all) {
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (!shown) return;
  const SDL_Rect whole{0, 0, std::min(shown->w, canvas_->w), std::min(shown->h, canvas_->h)};
  auto copy = [&](const SDL_Rect& part) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&part, &whole, &r)) return;
    const auto* from = static_cast<const Uint8*>(canvas_->pixels) + r.y * canvas_->pitch + r.x * 4;
    auto* to = static_cast<Uint8*>(shown->pixels) + r.y * shown->pitch + r.x * 4;
    if (shown->format->format == SDL_PIXELFORMAT_XBGR8888) {
      // The browser's canvas: red and blue change places, and the picture is opaque (a
      // conversion would carry the unused byte over as the canvas's alpha).
      for (int y = 0; y < r.h; ++y) {
        const auto* in = reinterpret_cast<const Uint32*>(from + y * canvas_->pitch);
        auto* out = reinterpret_cast<Uint32*>(to + y * shown->pitch);
        for (int x = 0; x < r.w; ++x) {
          const Uint32 p = in[x];
          out[x] = 0xff000000u | ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
        }
      }
      return;
    }
    SDL_ConvertPixels(r.w, r.h, canvas_->format->format, from, canvas_->pitch, shown->format->format, to, shown->pitch);
  };
  if (all) {
    copy(whole);
  } else {
    for (const SDL_Rect& part : changed) copy(part);
  }
}

Window::~Window() {
  nodes_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (canvas_) SDL_FreeSurface(canvas_);
  if (window_) SDL_DestroyWindow(window_);
}

void Window::Wake() {
  SDL_Event e{};
  e.type = wakeEvent.load();
  if (e.type != 0) SDL_PushEvent(&e);
}

double Window::RefreshInterval() const {
  SDL_DisplayMode mode;
  if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return 1.0 / mode.refresh_rate;
  return 1.0 / 60;
}

engine::Vec2 Window::ToCanvas(int windowX, int windowY) const {
  // Window coordinates are in points; the viewport is in pixels (HiDPI).
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = ww > 0 ? static_cast<float>(pw) / ww : 1, sy = wh > 0 ? static_cast<float>(ph) / wh : 1;
  return viewport_.ToCanvas(windowX * sx, windowY * sy);
}

float Window::CanvasWidth() const {
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  return engine::Scene::CanvasWidthFor(pw, ph);
}

bool Window::WaitEvents(engine::Input& input, engine::FramePacer& pacer, double timeout) {
  SDL_Event e;
  bool got = false;
  if (timeout > 0) {
    // Whole milliseconds, rounded up: waking early would only mean waiting again.
    const int ms = std::isfinite(timeout) ? static_cast<int>(std::min(std::ceil(timeout * 1000), 1e6)) : -1;
    got = ms < 0 ? SDL_WaitEvent(&e) == 1 : SDL_WaitEventTimeout(&e, ms) == 1;
  }
  for (bool more = got || SDL_PollEvent(&e); more; more = SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return false;
    Handle(e, input, pacer);
  }
  return true;
}

void Window::Handle(const SDL_Event& e, engine::Input& input, engine::FramePacer& pacer) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) input.PointerDown(ToCanvas(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) input.PointerUp(ToCanvas(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      // Touch screens reach us as the mouse too (SDL's touch-to-mouse emulation).
      if (e.motion.state & SDL_BUTTON_LMASK)
        input.PointerMove(ToCanvas(e.motion.x, e.motion.y));
      else if (e.motion.which != SDL_TOUCH_MOUSEID)  // a finger lifted does not hover
        input.PointerHover(ToCanvas(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      if (notches != 0) input.Wheel(ToCanvas(x, y), notches);
      break;
    }
    case SDL_KEYDOWN:
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) input.BackKey();
      break;
    case SDL_APP_WILLENTERBACKGROUND: input.Pause(true); break;
    case SDL_APP_DIDENTERFOREGROUND: input.Pause(false); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: input.Focus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: input.Focus(false); break;
        case SDL_WINDOWEVENT_LEAVE: input.PointerLeave(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          input.Pause(true);
          break;
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
          if (minimised_) input.Pause(false);
          minimised_ = false;
          [[fallthrough]];
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
          if (e.window.event == SDL_WINDOWEVENT_SHOWN) hidden_ = false;
          // Exposed, some of it shows, whatever was reported before.
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED) covered_ = false;
          // The window system kept none of our pixels: send the picture again.
          pushAll_ = true;
          pacer.Invalidate();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          FitCanvas();
          nodes_->ForgetPicture();
          pushAll_ = true;
          // A frame at once, so the screens lay out for the new canvas before it is drawn.
          pacer.Resized();
          break;
        default: break;
      }
      break;
    case SDL_SYSWMEVENT:
      if (const auto covered = cover_->Covered(e)) covered_ = *covered;
      break;
    default: break;
  }
  pacer.SetVisible(!minimised_ && !hidden_ && !covered_);
}

void Window::Draw(const std::vector<engine::DrawItem>& items, const engine::Node* pressed) {
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  viewport_ = Viewport::Fit(pw, ph, engine::Scene::CanvasWidthFor(pw, ph));
  if (!software_) {
    nodes_->Render(items, viewport_, pressed);
    SDL_RenderPresent(renderer_);
    return;
  }
  std::vector<SDL_Rect> changed;
  nodes_->SetDirectTarget(PixelTarget::Of(canvas_ ? canvas_ : SDL_GetWindowSurface(window_)));
  nodes_->RenderChanges(items, viewport_, pressed, changed);
  SDL_RenderFlush(renderer_);
  if (canvas_) ShowCanvas(changed, pushAll_);
#ifdef __EMSCRIPTEN__
  // The page's canvas gets the changed rectangles only, in one put per rectangle.
  if (SDL_Surface* shown = SDL_GetWindowSurface(window_); shown && (pushAll_ || !changed.empty())) {
    marivo_put_on_canvas(shown->pixels, shown->pitch, shown->w, shown->h, reinterpret_cast<const int*>(changed.data()),
                         static_cast<int>(changed.size()), pushAll_ ? 1 : 0);
  }
  pushAll_ = false;
#else
  if (pushAll_) {
    SDL_UpdateWindowSurface(window_);
    pushAll_ = false;
  } else if (!changed.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
  }
#endif
}

void Window::Show() {
  SDL_ShowWindow(window_);
  shown_ = true;
}

}  // namespace sdl
