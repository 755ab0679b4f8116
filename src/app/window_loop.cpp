#include "app/window_loop.h"

#include <algorithm>
#include <cstdio>

#include "app/content.h"
#include "app/options.h"
#include "backend/headless/png_renderer.h"
#include "backend/sdl/window.h"
#include "engine/engine.h"
#include "engine/frame_pacer.h"

namespace app {

int RunWindowFrames(engine::Engine& engine, sdl::Window& window, Content& content, const Options& options) {
  engine::FramePacer pacer(engine);
  pacer.SetFrameInterval(window.RefreshInterval());
  // Answers from other threads wake the loop as input does.
  engine.mainThread.SetWake([] { sdl::Window::Wake(); });
  // With --at, the window closes then (after its screenshot, if one is asked for), also
  // after an automatic match has ended; without, it closes with the automatic match.
  const bool timed = options.atGiven || !options.screenshot.empty();
  for (double wait = 0; window.WaitEvents(engine.input, pacer, wait);) {
    const double now = engine.Now();
    engine.scene.SetWidth(window.CanvasWidth());
    if (pacer.FrameDue(now)) pacer.RunFrame(now);
    if (pacer.DrawDue()) {
      window.Draw(pacer.Items(), engine.input.Pressed());
      pacer.Drawn();
      if (window.WantsRedraw()) pacer.Invalidate();
      if (!window.Shown() && !content.Failed()) window.Show();  // with its first picture, never empty
    }
    if (content.Failed()) break;
    if (timed && now >= options.at) {
      if (!options.screenshot.empty()) {
        headless::PngRenderer png(*engine.resources);
        if (!png.Render(engine.scene, options.screenshot)) std::fprintf(stderr, "marivo: %s\n", png.Error().c_str());
      }
      break;
    }
    if (!options.atGiven && content.Finished()) break;
    double next = pacer.NextFrameAt();
    if (pacer.DrawDue()) next = std::min(next, now + window.RefreshInterval());
    if (timed) next = std::min(next, options.at);
    wait = std::max(0.0, next - engine.Now());
  }
  engine.mainThread.SetWake(nullptr);
  return content.ExitCode();
}

}  // namespace app
