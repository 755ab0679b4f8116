#pragma once
// Sound through SDL_mixer on the system's sound device.

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"

namespace engine {
class Resources;
}

namespace sdl {

class MixerAudio final : public engine::AudioSystem {
 public:
  // Opens the sound device. When there is none, Open() returns null and `error` says why;
  // the caller then uses the simulated system.
  static std::unique_ptr<MixerAudio> Open(const engine::Resources& resources, std::string& error);
  ~MixerAudio() override;

  std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) override;
  std::unique_ptr<engine::AudioSource> CreateSource() override;
  void Update(double) override {}

 private:
  class Source;
  struct MixClip : engine::AudioClip {
    Mix_Chunk* chunk = nullptr;
  };
  explicit MixerAudio(const engine::Resources& resources) : resources_(resources) {}
  const engine::Resources& resources_;
  std::map<std::string, std::shared_ptr<MixClip>> clips_;
  std::map<int, const Source*> channelOwners_;
  int frequency_ = 44100;
  int channels_ = 2;
  int bytesPerSample_ = 2;
};

}  // namespace sdl
