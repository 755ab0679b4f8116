#include "app/program.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/content.h"
#include "app/options.h"
#include "app/world.h"
#include "backend/sdl/audio.h"
#include "backend/sdl/node_renderer.h"
#include "backend/sdl/system_info.h"
#include "backend/sdl/window.h"
#include "backend/headless/png_renderer.h"
#include "game/diagnostics/debug_system.h"

namespace app {

namespace {

// The debug log's panel: hidden unless the log is on, drawn over everything.
engine::Node* BuildDebugPanel(engine::Engine& engine) {
  engine::Node* panel = engine.scene.Root().CreateChild("DebugSystem");
  panel->rect = engine::RectTransform::Stretch();
  panel->overrideSorting = true;
  panel->sortingOrder = 1000;
  panel->SetActive(false);
  engine::Node* background = panel->CreateChild("Background");
  background->rect = engine::RectTransform::Stretch();
  background->GetImage().color = {0, 0, 0, 0.55f};
  background->GetImage().raycastTarget = false;
  background->SetActive(false);
  engine::Node* text = panel->CreateChild("Text");
  text->rect = engine::RectTransform::Stretch();
  text->rect.size = {-32, -32};
  auto& label = text->GetLabel();
  label.fontSize = 18;
  label.hAlign = engine::HAlign::Left;
  label.vAlign = engine::VAlign::Top;
  label.color = engine::Color::Hex("#b8f2a0");
  return panel;
}

Marivo::DebugSystem::Settings DebugSettings(const Options& options) {
  Marivo::DebugSystem::Settings s;
  s.activate = options.log;
  s.mirrorToStderr = options.log;
  s.version = MARIVO_VERSION;
  return s;
}

uint64_t SeedOf(const Options& options) { return options.seed ? *options.seed : engine::Random::EntropySeed(); }

std::unique_ptr<engine::PreferencesStore> OpenPreferences(const Options& options, bool headless, std::string& problem) {
  if (headless && options.preferences.empty()) return std::make_unique<engine::MemoryPreferences>();
  auto prefs = std::make_unique<engine::FilePreferences>(
      options.preferences.empty() ? engine::FilePreferences::DefaultPath() : std::filesystem::path(options.preferences));
  problem = prefs->Problem();
  return prefs;
}

int RunHeadless(const Options& options, const std::filesystem::path& assets) {
  std::string problem;
  auto prefs = OpenPreferences(options, true, problem);
  auto engine = MakeHeadlessEngine(SeedOf(options), assets, std::move(prefs));
  Marivo::DebugSystem log(DebugSettings(options), BuildDebugPanel(*engine));
  if (!problem.empty()) Marivo::Log(problem);
  auto content = options.demo ? MakeDemo(*engine, options) : MakeGame(*engine, options);
  HeadlessRunner runner(*engine);
  // Without a screenshot or an automatic match, a headless run lasts --at seconds (5 by default).
  const double end = options.atGiven ? options.at : (options.screenshot.empty() && options.autoplay.empty() ? 5.0 : 0.0);
  if (!options.autoplay.empty()) {
    // An automatic match ends by itself; a generous cap keeps a broken one from running forever.
    runner.AdvanceUntil([&] { return content->Finished(); }, 3600);
    if (!content->Finished()) {
      std::fprintf(stderr, "marivo: the automatic match did not finish within an hour of simulated time\n");
      return 1;
    }
  } else {
    runner.Advance(end);
  }
  if (!options.screenshot.empty()) {
    std::string error;
    if (!runner.Screenshot(options.screenshot, error)) {
      std::fprintf(stderr, "marivo: %s\n", error.c_str());
      return 1;
    }
  }
  return content->ExitCode();
}

int RunWindow(const Options& options, const std::filesystem::path& assets) {
  auto resources = std::make_unique<engine::Resources>(assets);
  sdl::Window window("Marivo", *resources);
  if (!window.IsOpen()) {
    std::fprintf(stderr,
                 "marivo: %s\nNo display? Run headless instead, for example:\n"
                 "  marivo --headless --screenshot /tmp/marivo.png --at 2\n",
                 window.Error().c_str());
    return 1;
  }
  std::string audioProblem;
  std::unique_ptr<engine::AudioSystem> audio = sdl::MixerAudio::Open(*resources, audioProblem);
  if (!audio) audio = std::make_unique<engine::SimulatedAudio>(*resources);
  std::string prefsProblem;
  auto prefs = OpenPreferences(options, false, prefsProblem);
  engine::Engine engine(std::make_unique<engine::RealClock>(), std::make_unique<engine::Random>(SeedOf(options)),
                        std::move(prefs), std::move(resources), std::make_unique<sdl::SystemInfo>(), std::move(audio));
  sdl::SpriteAlphaSampler sampler(*engine.resources);
  engine.scene.SetAlphaSampler(&sampler);
  Marivo::DebugSystem log(DebugSettings(options), BuildDebugPanel(engine));
  if (!audioProblem.empty()) Marivo::Log("SOUND OFF: " + audioProblem);
  if (!prefsProblem.empty()) Marivo::Log(prefsProblem);
  auto content = options.demo ? MakeDemo(engine, options) : MakeGame(engine, options);
  double last = engine.Now();
  bool shot = false;
  while (window.PumpEvents(engine.input)) {
    const double now = engine.Now();
    // A long stall (a dragged window, a debugger) must not fire a burst of catch-up time.
    const float dt = static_cast<float>(std::min(0.1, now - last));
    last = now;
    engine.Frame(dt);
    window.Present(engine.scene, engine.input.Pressed());
    if (!options.screenshot.empty() && !shot && now >= options.at) {
      headless::PngRenderer png(*engine.resources);
      if (!png.Render(engine.scene, options.screenshot)) std::fprintf(stderr, "marivo: %s\n", png.Error().c_str());
      shot = true;
      break;
    }
    if (content->Finished()) break;
  }
  return content->ExitCode();
}

}  // namespace

int Main(int argc, const char* const* argv) {
  std::string error, output;
  auto options = ParseOptions(argc, argv, error, output);
  if (!options) {
    std::fputs(error.empty() ? output.c_str() : (error + "\n").c_str(), error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  if (options->headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "marivo: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  const auto assets = engine::Resources::FindRoot(argv[0]);
  const int code = options->headless ? RunHeadless(*options, assets) : RunWindow(*options, assets);
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return code;
}

}  // namespace app
