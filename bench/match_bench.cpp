// A practice match played headless from the first shot to the result window: the rules,
// the controller, the game screen and its animations, the computer, and the automatic
// local player clicking through the same pointer path a person uses.
//
//   BM_HeadlessMatch/60    whole matches, the clock stepped 1/60 s per frame
//   BM_HeadlessMatch/4     whole matches, the clock stepped 1/4 s per frame: animations
//                          are skipped over, their events still fire in order
//   BM_MatchFrame          one frame of a running match (the per-frame update), averaged
//                          over whole matches
//   BM_ModelMatch          the match model alone: a whole match from its first command to
//                          the last sinking, both sides firing plain shots at unrevealed
//                          squares in a shuffled order and each special attack whenever it
//                          is charged; no engine, no screen
//   BM_ReplayRecord        reading a whole match's record and replaying it on a fresh model

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/autoplay.h"
#include "app/world.h"
#include "engine/random.h"
#include "game/board/random_fleet.h"
#include "game/model/match_model.h"
#include "game/model/match_replay.h"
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

std::vector<Marivo::Ship> RandomFleet(engine::Random& random) {
  Marivo::Grid scratch;
  std::vector<Marivo::Ship> fleet;
  Marivo::GetRandomShipsInfo(scratch, fleet, random);
  return fleet;
}

// Both fleets, a loadout of all three power-ups each, and each side's order of squares.
struct ModelMatchInput {
  explicit ModelMatchInput(uint64_t seed) : random(seed) {
    using T = Marivo::Marivo_AttackType;
    setup.mode = "PRACTICE";
    setup.seed = seed;
    setup.fleets = {RandomFleet(random), RandomFleet(random)};
    for (auto& loadout : setup.loadouts) loadout.slots = {{T::TRIPLE, 3, 0}, {T::ATOMIC, 5, 0}, {T::BURST, 4, 0}};
    for (auto& order : orders) {
      for (int r = 0; r < Marivo::GRID_SIZE; ++r)
        for (int c = 0; c < Marivo::GRID_SIZE; ++c) order.emplace_back(r, c);
      random.Shuffle(std::span<Marivo::RowCol>(order));
    }
  }
  engine::Random random;
  Marivo::MatchSetup setup;
  std::array<std::vector<Marivo::RowCol>, 2> orders;
};

// Plays the match to its end; the number of commands applied.
int PlayModelMatch(Marivo::MatchModel& model, const ModelMatchInput& input) {
  using Marivo::MatchCommand;
  using T = Marivo::Marivo_AttackType;
  std::array<size_t, 2> next{};
  int applied = 0;
  while (!model.Over()) {
    const Marivo::Side side = model.Turn();
    const int s = Marivo::SideIndex(side);
    const Marivo::Grid& board = model.Board(Marivo::Other(side));
    while (board.At(input.orders[s][next[s]]).isRevealed) ++next[s];
    const Marivo::RowCol square = input.orders[s][next[s]];
    MatchCommand command = MatchCommand::Shot(side, square);
    const auto& slots = model.LoadoutOf(side).slots;
    if (slots[1].left == 0) command = MatchCommand::Special(side, {T::ATOMIC, {{4, 4}}});
    else if (slots[2].left == 0) command = MatchCommand::Special(side, {T::BURST, {{5, square.col_}}});
    else if (slots[0].left == 0) command = MatchCommand::Special(side, {T::TRIPLE, {square}});
    if (!model.Apply(command).Accepted()) std::abort();
    ++applied;
  }
  return applied;
}

void BM_ModelMatch(benchmark::State& state) {
  std::vector<ModelMatchInput> inputs;
  for (uint64_t seed = 1; seed <= 64; ++seed) inputs.emplace_back(seed);
  size_t i = 0;
  int64_t commands = 0;
  for (auto _ : state) {
    const ModelMatchInput& input = inputs[i++ % inputs.size()];
    auto model = Marivo::MatchModel::Create(input.setup);
    commands += PlayModelMatch(*model, input);
    benchmark::DoNotOptimize(model->Winner());
  }
  state.counters["commands/match"] = static_cast<double>(commands) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ModelMatch)->Unit(benchmark::kMicrosecond);

void BM_ReplayRecord(benchmark::State& state) {
  const ModelMatchInput input(7);
  auto model = Marivo::MatchModel::Create(input.setup);
  PlayModelMatch(*model, input);
  const std::string text = Marivo::WriteRecord(model->Record());
  for (auto _ : state) {
    const Marivo::RecordRead read = Marivo::ReadRecord(text);
    const Marivo::Replayed replayed = Marivo::Replay(*read.record);
    if (!replayed.Reproduced()) std::abort();
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReplayRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
