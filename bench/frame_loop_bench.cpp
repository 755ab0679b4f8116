// Time per frame of the engine on a scene of about 2,000 nodes: the update phases
// (behaviours, timed sequences, animators) and the software renderer.

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "app/world.h"
#include "backend/headless/png_renderer.h"
#include "engine/animator.h"

namespace {

struct Spinner : engine::Behaviour {
  void Update(float dt) override { node()->rect.rotation += 30 * dt; }
};

// 20 boards of 10 x 10 cells (2,000 nodes), 100 animated markers and 100 repeating timed sequences.
void BuildScene(engine::Engine& engine) {
  engine::Node& root = engine.scene.Root();
  for (int b = 0; b < 20; ++b) {
    engine::Node* board = root.CreateChild("Board" + std::to_string(b));
    board->rect = engine::RectTransform::At({0, 0}, {180.0f + (b % 4) * 120, 160.0f + (b / 4) * 240}, {110, 110});
    board->GetImage().color = engine::Color::Hex("#0a1f3d");
    for (int i = 0; i < 100; ++i) {
      engine::Node* cell = board->CreateChild("Cell" + std::to_string(i));
      cell->rect = engine::RectTransform::At({0, 0}, {5.5f + (i % 10) * 11, 5.5f + (i / 10) * 11}, {10, 10});
      cell->GetImage().color = engine::Color::Hex("#13315c");
      cell->GetButton().onClick = [] {};
      if (i % 20 == 0) {
        engine::Clip pulse{1.0f, true, {{"", engine::Property::Scale, {{0, 1}, {0.5f, 1.3f}, {1, 1}}, {}}}, {{0.5f, "Beat"}}};
        cell->GetAnimator().AddState("Pulse", pulse);
        cell->Add<Spinner>();
      }
    }
  }
  for (int s = 0; s < 100; ++s) {
    auto again = std::make_shared<std::function<void()>>();
    *again = [&engine, again, s] {
      engine::Sequence seq;
      seq.Wait(0.05 + s * 0.001).WaitFrame().Then(*again);
      engine.scheduler.Start(&engine, std::move(seq));
    };
    (*again)();
  }
}

void StartSdl() {
  static bool started = [] {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(0);
    TTF_Init();
    return true;
  }();
  (void)started;
}

void BM_FrameUpdate(benchmark::State& state) {
  auto engine = app::MakeHeadlessEngine(1, std::filesystem::path(MARIVO_SOURCE_DIR) / "assets");
  BuildScene(*engine);
  app::HeadlessRunner runner(*engine);
  for (auto _ : state) runner.Step();
  state.counters["nodes"] = 2021;
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

// The same frame with a mouse resting over the scene: a resting pointer is hit-tested
// only after pointer events, so this reads as BM_FrameUpdate does.
void BM_FrameUpdateHovering(benchmark::State& state) {
  auto engine = app::MakeHeadlessEngine(1, std::filesystem::path(MARIVO_SOURCE_DIR) / "assets");
  BuildScene(*engine);
  app::HeadlessRunner runner(*engine);
  engine->input.PointerHover({360, 640});
  for (auto _ : state) runner.Step();
  state.counters["nodes"] = 2021;
}
BENCHMARK(BM_FrameUpdateHovering)->Unit(benchmark::kMicrosecond);

void BM_FrameRenderSoftware(benchmark::State& state) {
  StartSdl();
  auto engine = app::MakeHeadlessEngine(1, std::filesystem::path(MARIVO_SOURCE_DIR) / "assets");
  BuildScene(*engine);
  headless::PngRenderer renderer(*engine->resources);
  for (auto _ : state) renderer.Draw(engine->scene);
}
BENCHMARK(BM_FrameRenderSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
