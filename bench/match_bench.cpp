// A practice match played headless from the first shot to the result window: the rules,
// the controller, the game screen and its animations, the computer, and the automatic
// local player clicking through the same pointer path a person uses.
//
//   BM_HeadlessMatch/60    whole matches, the clock stepped 1/60 s per frame
//   BM_HeadlessMatch/4     whole matches, the clock stepped 1/4 s per frame: animations
//                          are skipped over, their events still fire in order
//   BM_MatchFrame          one frame of a running match (the per-frame update), averaged
//                          over whole matches

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/autoplay.h"
#include "app/world.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"

namespace {

struct HeadlessMatch {
  explicit HeadlessMatch(uint64_t seed)
      : engine(app::MakeHeadlessEngine(seed, std::filesystem::path(MARIVO_SOURCE_DIR) / "assets")),
        gm(*engine),
        screen(*engine, gm, engine->scene.Root()),
        autoplay(*engine, gm, screen, 0.0) {
    gm.SetScreen(&screen);
    if (!gm.StartUp().empty()) std::abort();
    gm.SetGameMode(Marivo::GameMode::PRACTICE);
    gm.EnterMatch();
  }
  ~HeadlessMatch() { gm.SetScreen(nullptr); }

  // Frames of `dt` until the result window shows; the frame count.
  int Play(float dt) {
    auto& clock = static_cast<engine::ManualClock&>(*engine->clock);
    int frames = 0;
    while (!gm.MatchEngine().ResultShown() && frames < 2'000'000) {
      clock.Advance(dt);
      engine->Frame(dt);
      ++frames;
    }
    return frames;
  }

  std::unique_ptr<engine::Engine> engine;
  Marivo::GameManager gm;
  Marivo::GameScreen screen;
  app::Autoplay autoplay;
};

void BM_HeadlessMatch(benchmark::State& state) {
  const float dt = 1.0f / static_cast<float>(state.range(0));
  uint64_t seed = 1;
  int64_t frames = 0, shots = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto match = std::make_unique<HeadlessMatch>(seed++);
    state.ResumeTiming();
    frames += match->Play(dt);
    shots += match->gm.MatchEngine().Stats().shotsByPlayer + match->gm.MatchEngine().Stats().shotsByRival;
    state.PauseTiming();
    match.reset();
    state.ResumeTiming();
  }
  state.counters["matches/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["frames/match"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["shots/match"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessMatch)->Arg(60)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MatchFrame(benchmark::State& state) {
  // Frame after frame through whole matches, so early frames (an empty board) and late
  // ones (both boards full of marks and fires) weigh as they do in play.
  uint64_t seed = 100;
  auto match = std::make_unique<HeadlessMatch>(seed);
  const float dt = 1.0f / 60.0f;
  int64_t matches = 0;
  for (auto _ : state) {
    static_cast<engine::ManualClock&>(*match->engine->clock).Advance(dt);
    match->engine->Frame(dt);
    if (match->gm.MatchEngine().ResultShown()) {
      state.PauseTiming();
      match.reset();  // the controller is a singleton: the old one goes first
      match = std::make_unique<HeadlessMatch>(++seed);
      ++matches;
      state.ResumeTiming();
    }
  }
  state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
