// `marivo` in the browser: the same game as the desktop window, on the page's canvas.
//
// The page (web/shell.html) has already mounted the saved-files folder and read it back
// from the browser's storage, and turned the address's query (?autoplay=practice&seed=3)
// into the command line. main() builds the run and returns; the browser then calls the
// loop's passes on its animation frames and timers (backend/web/frame_scheduler.h).

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "app/content.h"
#include "app/debug_panel.h"
#include "app/options.h"
#include "backend/sdl/audio.h"
#include "backend/sdl/node_renderer.h"
#include "backend/sdl/system_info.h"
#include "backend/sdl/window.h"
#include "backend/web/frame_scheduler.h"
#include "backend/web/saved_files.h"
#include "engine/engine.h"
#include "engine/frame_pacer.h"
#include "engine/preferences.h"

namespace {

// Everything a run holds, in the order it is built (and the reverse of its end).
struct WebRun {
  app::Options options;
  std::unique_ptr<sdl::Window> window;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<sdl::SpriteAlphaSampler> sampler;
  std::unique_ptr<Marivo::DebugSystem> log;
  std::unique_ptr<app::Content> content;
  std::unique_ptr<engine::FramePacer> pacer;
  std::unique_ptr<web::FrameScheduler> frames;
  bool reportedEnd = false;
  double passMs = 0;
  bool soundsArrived = false;  // time spent in the loop's passes, for the page's measurements

  // One pass: input in, a frame when one is due, a picture when it changed (on an
  // animation frame only: a picture put on the canvas from a timer's pass would be put
  // again by the animation frame before the browser shows either). Returns the seconds
  // until the next pass is wanted.
  double Pass(bool animationFrame) {
    const double began = emscripten_get_now();
    const double wait = Step(animationFrame);
    passMs += emscripten_get_now() - began;
    return wait;
  }

  double Step(bool animationFrame) {
    window->WaitEvents(engine->input, *pacer, 0);
    const double now = engine->Now();
    engine->scene.SetWidth(window->CanvasWidth());
    if (pacer->FrameDue(now)) pacer->RunFrame(now);
    if (animationFrame && pacer->DrawDue()) {
      window->Draw(pacer->Items(), engine->input.Pressed());
      pacer->Drawn();
      if (window->WantsRedraw()) pacer->Invalidate();
      if (pacer->FramesDrawn() == 1) EM_ASM({ if (Module["marivoFirstScreen"]) Module["marivoFirstScreen"](); });
    }
    // The start-up look at the assets waits for the sounds' package (or for the game to
    // open, whichever comes first), so that sounds still on their way are not named missing.
    if ((soundsArrived && content->Failed()) || content->Finished()) ReportEnd();
    if (pacer->DrawDue()) return 0;
    return pacer->NextFrameAt() - engine->Now();
  }

  // The page learns that the run ended (a finished automatic match, a broken install).
  void ReportEnd() {
    if (reportedEnd) return;
    reportedEnd = true;
    const int code = content->ExitCode();
    EM_ASM({ if (Module["marivoEnded"]) Module["marivoEnded"]($0); }, code);
  }
};

// The one run of the page; the browser's callbacks reach it through here.
std::unique_ptr<WebRun> run;

int Refuse(const std::string& error, int code) {
  std::fprintf(stderr, "marivo: %s\n", error.c_str());
  EM_ASM({ if (Module["marivoFailed"]) Module["marivoFailed"](UTF8ToString($0)); }, error.c_str());
  return code;
}

// Input and posted work wake a loop that rests. SDL's own marker at the end of each poll
// is no news.
int WakeOnEvent(void*, SDL_Event* event) {
  if (event->type == SDL_POLLSENTINEL) return 0;
  if (run && run->frames) run->frames->Wake();
  return 0;
}

int Start(int argc, const char* const* argv) {
  std::string error, output;
  auto options = app::ParseOptions(argc, argv, error, output);
  if (!options) return Refuse(error.empty() ? output : error, 2);
  if (options->assets.empty()) options->assets = "/assets";
  // Saved state, the analytics file beside it: in the folder the browser keeps.
  if (options->preferences.empty()) options->preferences = std::string(web::kSavedFolder) + "/preferences";
  const auto assets = engine::Resources::Locate(options->assets);
  if (assets.root.empty()) return Refuse(assets.error, 1);
  if (SDL_Init(0) != 0 || TTF_Init() != 0) return Refuse(std::string("cannot start SDL: ") + SDL_GetError(), 1);
  IMG_Init(IMG_INIT_PNG);

  engine::FilePreferences::OpenError failure;
  auto prefs = engine::FilePreferences::Open(options->preferences, failure);
  if (!prefs) return Refuse(failure.message, 2);
  prefs->SetAfterSave(web::KeepSavedFiles);
  const std::string problem = prefs->Problem();

  run = std::make_unique<WebRun>();
  run->options = *options;
  auto resources = std::make_unique<engine::Resources>(assets.root);
  run->window = std::make_unique<sdl::Window>("Marivo", *resources);
  if (!run->window->IsOpen()) return Refuse(run->window->Error(), 1);
  std::string audioProblem;
  std::unique_ptr<engine::AudioSystem> audio = sdl::MixerAudio::Open(*resources, audioProblem);
  if (!audio) audio = std::make_unique<engine::SimulatedAudio>(*resources);
  const uint64_t seed = options->seed ? *options->seed : engine::Random::EntropySeed();
  run->engine = std::make_unique<engine::Engine>(std::make_unique<engine::RealClock>(),
                                                 std::make_unique<engine::Random>(seed), std::move(prefs),
                                                 std::move(resources), std::make_unique<sdl::SystemInfo>(), std::move(audio));
  engine::Engine& engine = *run->engine;
  run->sampler = std::make_unique<sdl::SpriteAlphaSampler>(*engine.resources);
  engine.scene.SetAlphaSampler(run->sampler.get());
  run->log = std::make_unique<Marivo::DebugSystem>(app::DebugSettings(*options), app::BuildDebugPanel(engine));
  Marivo::Log(assets.note);
  Marivo::Log("renderer: " + run->window->RendererChoice());
  if (!audioProblem.empty()) Marivo::Log("sound off: " + audioProblem);
  if (!problem.empty()) Marivo::Log(problem);
  run->content = run->options.demo ? app::MakeDemo(engine, run->options) : app::MakeGame(engine, run->options);
  run->pacer = std::make_unique<engine::FramePacer>(engine);
  run->pacer->SetFrameInterval(run->window->RefreshInterval());
  run->frames = std::make_unique<web::FrameScheduler>([](bool animationFrame) { return run->Pass(animationFrame); });
  engine.mainThread.SetWake([] { sdl::Window::Wake(); });
  SDL_AddEventWatch(WakeOnEvent, nullptr);
  run->window->Show();
  run->frames->Start();
  return 0;
}

}  // namespace

// For the page's tests: whether the node at `path` is in the tree and active, and how
// many frames have run and been drawn.
extern "C" EMSCRIPTEN_KEEPALIVE int marivo_node_shown(const char* path) {
  if (!run || !run->engine) return 0;
  const engine::Node* node = run->engine->scene.Root().Find(path);
  return node && node->ActiveInHierarchy() ? 1 : 0;
}
// Where the node at `path` sits on the 720 x 1280 canvas: its centre's x (or y with
// `axis` 1); -1 when it is missing or inactive.
extern "C" EMSCRIPTEN_KEEPALIVE double marivo_node_center(const char* path, int axis) {
  if (!marivo_node_shown(path)) return -1;
  const engine::Vec2 c = run->engine->scene.Root().Find(path)->WorldCenter();
  return axis == 0 ? c.x : c.y;
}
extern "C" EMSCRIPTEN_KEEPALIVE void marivo_sounds_arrived() {
  if (!run) return;
  run->soundsArrived = true;
  if (run->frames) run->frames->Wake();
}
extern "C" EMSCRIPTEN_KEEPALIVE double marivo_pass_ms() { return run ? run->passMs : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE double marivo_frames_run() { return run && run->pacer ? run->pacer->FramesRun() : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE double marivo_frames_drawn() {
  return run && run->pacer ? run->pacer->FramesDrawn() : 0;
}

int main(int argc, char** argv) {
  const int code = Start(argc, argv);
  // The run goes on in the browser's callbacks after main returns.
  if (code == 0) emscripten_exit_with_live_runtime();
  return code;
}
