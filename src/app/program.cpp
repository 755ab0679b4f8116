#include "app/program.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/content.h"
#include "app/debug_panel.h"
#include "app/notice.h"
#include "app/options.h"
#include "app/startup.h"
#include "app/stress.h"
#include "app/window_loop.h"
#include "app/world.h"
#include "backend/sdl/audio.h"
#include "backend/sdl/node_renderer.h"
#include "backend/sdl/system_info.h"
#include "backend/sdl/window.h"
#include "backend/headless/png_renderer.h"
#include "game/diagnostics/debug_system.h"

namespace app {

namespace {

// One line on stderr, and in a dialog when the player started the game from a desktop
// and may never see stderr.
int Refuse(const std::string& error, int code, bool dialog = false) {
  std::fprintf(stderr, "marivo: %s\n", error.c_str());
  if (dialog) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Marivo", error.c_str(), nullptr);
  return code;
}

// Pictures are buffers of megabytes that come and go with the screens. glibc would serve
// them from its heap once the first is freed (it raises its threshold for mappings of
// their own as it goes), and there a freed picture stays resident between small live
// blocks: a fifth of a match's footprint. A fixed threshold keeps every large buffer in
// a mapping of its own, given back to the system when it is freed.
void KeepLargeBuffersApart() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

uint64_t SeedOf(const Options& options) { return options.seed ? *options.seed : engine::Random::EntropySeed(); }

// The damaged-preferences notice, in the player's language once the game's texts exist.
void TellPlayer(engine::Engine& engine, Content& content, const OpenedPreferences& prefs) {
  if (prefs.problem.empty()) return;
  Marivo::Log(prefs.problem);
  // The copy's path needs no translation.
  ShowNotice(engine,
             content.TextOf("notice_saved_game_repaired",
                            "Your saved game was damaged. Everything that could be read was kept."),
             prefs.keptCopy);
}

// Frames whose simulated time runs at most `speed` times as fast as real time: a headless
// run that talks to a server, whose peers and limits live in real time.
FrameSource Paced(FrameSource frames, double speed) {
  const auto start = std::chrono::steady_clock::now();
  auto simulated = std::make_shared<double>(0);
  return [frames = std::move(frames), speed, start, simulated]() {
    const FrameStep step = frames ? frames() : FrameStep{};
    *simulated += step.clock;
    std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(*simulated / speed)));
    return step;
  };
}

int RunHeadless(const Options& options, const engine::Resources::Location& assets) {
  auto prefs = OpenPreferences(options, true);
  if (!prefs.store) return Refuse(prefs.error, prefs.exitCode);
  auto engine = MakeHeadlessEngine(SeedOf(options), assets.root, std::move(prefs.store));
  // The same game as in the window on the same system: its language and the locale's
  // country (the consent notice, the ads it governs) come from the environment; only the
  // screen stays the fixed phone.
  if (auto* device = dynamic_cast<engine::FixedSystemInfo*>(engine->system.get())) {
    const sdl::SystemInfo system;
    device->languageName = system.LanguageName();
    device->countryCode = system.CountryCode();
  }
  Marivo::DebugSystem log(DebugSettings(options), BuildDebugPanel(*engine));
  Marivo::Log(assets.note);
  auto content = options.demo ? MakeDemo(*engine, options) : MakeGame(*engine, options);
  TellPlayer(*engine, *content, prefs);
  FrameSource frames = FrameTimesOf(options);
  if (!options.server.empty()) frames = Paced(std::move(frames), options.speed);
  HeadlessRunner runner(*engine, std::move(frames));
  auto boards = options.checkBoards ? MakeBoardCheck(*engine, [&content] { return content->MatchInPlay(); }) : nullptr;
  // Without a screenshot or an automatic match, a headless run lasts --at seconds (5 by default).
  const double end = options.atGiven ? options.at : (options.screenshot.empty() && options.autoplay.empty() ? 5.0 : 0.0);
  if (!options.autoplay.empty()) {
    // An automatic match ends by itself; a generous cap keeps a broken one from running forever.
    runner.AdvanceUntil([&] { return content->Finished(); }, 3 * 3600);
    if (!content->Finished()) {
      std::fprintf(stderr, "marivo: the automatic matches did not finish within three hours of simulated time\n");
      return 1;
    }
  } else {
    runner.Advance(end);
  }
  if (boards && !boards->Fault().empty()) {
    std::fprintf(stderr, "marivo: board check failed: %s\n", boards->Fault().c_str());
    return 1;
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

int RunWindow(const Options& options, const engine::Resources::Location& assets) {
  if (const std::string why = NoUsableDisplay(); !why.empty()) {
    std::fprintf(stderr, "marivo: %s\n%s", why.c_str(), kNoDisplayAdvice);
    return 1;
  }
  // Before the window: a second copy of the game says so instead of opening one.
  auto prefs = OpenPreferences(options, false);
  if (!prefs.store) return Refuse(prefs.error, prefs.exitCode, true);
  auto resources = std::make_unique<engine::Resources>(assets.root);
  sdl::Window window("Marivo", *resources);
  if (!window.IsOpen()) {
    std::fprintf(stderr, "marivo: %s\n%s", window.Error().c_str(), kNoDisplayAdvice);
    return 1;
  }
  std::string audioProblem;
  std::unique_ptr<engine::AudioSystem> audio = sdl::MixerAudio::Open(*resources, audioProblem);
  if (!audio) audio = std::make_unique<engine::SimulatedAudio>(*resources);
  engine::Engine engine(std::make_unique<engine::RealClock>(), std::make_unique<engine::Random>(SeedOf(options)),
                        std::move(prefs.store), std::move(resources), std::make_unique<sdl::SystemInfo>(), std::move(audio));
  sdl::SpriteAlphaSampler sampler(*engine.resources);
  engine.scene.SetAlphaSampler(&sampler);
  Marivo::DebugSystem log(DebugSettings(options), BuildDebugPanel(engine));
  Marivo::Log(assets.note);
  Marivo::Log("renderer: " + window.RendererChoice());
  if (!audioProblem.empty()) Marivo::Log("sound off: " + audioProblem);
  auto content = options.demo ? MakeDemo(engine, options) : MakeGame(engine, options);
  TellPlayer(engine, *content, prefs);
  return RunWindowFrames(engine, window, *content, options);
}

}  // namespace

int Main(int argc, const char* const* argv) {
  KeepLargeBuffersApart();
  std::string error, output;
  auto options = ParseOptions(argc, argv, error, output);
  if (!options) {
    std::fputs(error.empty() ? output.c_str() : (error + "\n").c_str(), error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  const auto assets = engine::Resources::Locate(options->assets);
  if (assets.root.empty()) {
    std::fprintf(stderr, "marivo: %s\n", assets.error.c_str());
    return options->assets.empty() ? 1 : 2;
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
  const int code = options->headless ? RunHeadless(*options, assets) : RunWindow(*options, assets);
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return code;
}

}  // namespace app
