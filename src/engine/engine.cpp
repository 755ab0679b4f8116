#include "engine/engine.h"

namespace engine {

Engine::Engine(std::unique_ptr<Clock> clock_, std::unique_ptr<Random> random_,
               std::unique_ptr<PreferencesStore> preferences_, std::unique_ptr<Resources> resources_,
               std::unique_ptr<SystemInfo> system_, std::unique_ptr<AudioSystem> audio_)
    : clock(std::move(clock_)),
      random(std::move(random_)),
      preferences(std::move(preferences_)),
      resources(std::move(resources_)),
      system(std::move(system_)),
      audio(std::move(audio_)),
      scheduler(*clock) {
  if (!audio) audio = std::make_unique<SimulatedAudio>(*resources);
  scene.SetScheduler(&scheduler);
  scene.SetInput(&input);
}

Engine::~Engine() = default;

void Engine::Frame(float dt) {
  ++frames_;
  input.Dispatch(scene);
  mainThread.Drain();
  updates.Run(dt);
  scene.UpdateBehaviours(dt);
  scheduler.Update();
  scene.UpdateAnimators(dt);
  scene.UpdateParticles(*random, dt);
  audio->Update(dt);
  scheduler.EndOfFrame();
  scene.FlushDestroyed();
}

}  // namespace engine
