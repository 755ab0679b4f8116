#include "app/world.h"

#include <stdexcept>

#include "backend/headless/png_renderer.h"

namespace app {

std::unique_ptr<engine::Engine> MakeHeadlessEngine(uint64_t seed, const std::filesystem::path& assets,
                                                   std::unique_ptr<engine::PreferencesStore> preferences) {
  if (!preferences) preferences = std::make_unique<engine::MemoryPreferences>();
  auto resources = std::make_unique<engine::Resources>(assets);
  auto audio = std::make_unique<engine::SimulatedAudio>(*resources);
  return std::make_unique<engine::Engine>(
      std::make_unique<engine::ManualClock>(), std::make_unique<engine::Random>(seed), std::move(preferences),
      std::move(resources), std::make_unique<engine::FixedSystemInfo>(), std::move(audio));
}

namespace {

engine::ManualClock& ManualClockOf(engine::Engine& engine) {
  auto* clock = dynamic_cast<engine::ManualClock*>(engine.clock.get());
  if (!clock) throw std::logic_error("a headless runner needs the engine's manual clock");
  return *clock;
}

}  // namespace

HeadlessRunner::HeadlessRunner(engine::Engine& engine, FrameSource frames)
    : engine_(engine), clock_(ManualClockOf(engine)), frames_(std::move(frames)) {}
HeadlessRunner::~HeadlessRunner() = default;

void HeadlessRunner::Step() {
  const FrameStep step = frames_ ? frames_() : FrameStep{};
  clock_.Advance(step.clock);
  engine_.Frame(step.dt);
}

void HeadlessRunner::Advance(double seconds) {
  const double end = clock_.Now() + seconds - 1e-9;
  while (clock_.Now() < end) Step();
}

bool HeadlessRunner::AdvanceUntil(const std::function<bool()>& done, double maxSeconds) {
  const double end = clock_.Now() + maxSeconds;
  while (clock_.Now() < end) {
    Step();
    if (done()) return true;
  }
  return false;
}

void HeadlessRunner::ClickAt(engine::Vec2 point) {
  engine_.input.PointerDown(point);
  engine_.input.PointerUp(point);
  Step();
}

bool HeadlessRunner::Press(const std::string& path) {
  engine::Node* node = engine_.scene.Root().Find(path);
  if (!node || !node->ActiveInHierarchy()) return false;
  ClickAt(node->WorldCenter());
  return true;
}

void HeadlessRunner::Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
  engine_.input.PointerDown(from);
  Step();
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    engine_.input.PointerMove(from + (to - from) * t);
    Step();
  }
  engine_.input.PointerUp(to);
  Step();
}

headless::PngRenderer& HeadlessRunner::Renderer() {
  if (!renderer_) renderer_ = std::make_unique<headless::PngRenderer>(*engine_.resources, width_, height_);
  return *renderer_;
}

void HeadlessRunner::SetWindowSize(int width, int height) {
  width_ = width;
  height_ = height;
  engine_.scene.SetWidth(engine::Scene::CanvasWidthFor(width, height));
  renderer_.reset();
}

bool HeadlessRunner::Screenshot(const std::string& path, std::string& error) {
  if (!Renderer().Render(engine_.scene, path)) {
    error = Renderer().Error();
    return false;
  }
  return true;
}

}  // namespace app
