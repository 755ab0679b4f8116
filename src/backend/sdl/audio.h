#pragma once
// Sound through SDL_mixer on the system's sound device. Short clips are decoded once into
// memory; long ones (music) stream from their file, one at a time, as SDL_mixer's music.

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
  // the caller then uses the simulated system. With no sound card, server or ALSA
  // configuration in sight it does not ask SDL at all; when it asks, ALSA's own
  // complaints are kept off stderr.
  static std::unique_ptr<MixerAudio> Open(const engine::Resources& resources, std::string& error);
  ~MixerAudio() override;

  std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) override;
  std::unique_ptr<engine::AudioSource> CreateSource() override;
  void Update(double) override {}

  // Clips at least this long stream instead of being decoded whole.
  static constexpr double kStreamSeconds = 10.0;

 private:
  class Source;
  struct MixClip : engine::AudioClip {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
  };
  explicit MixerAudio(const engine::Resources& resources) : resources_(resources) {}
  const engine::Resources& resources_;
  std::map<std::string, std::shared_ptr<MixClip>> clips_;
  std::map<int, const Source*> channelOwners_;
  const Source* musicOwner_ = nullptr;  // the source whose clip plays as the music stream
  int frequency_ = 44100;
  int channels_ = 2;
  int bytesPerSample_ = 2;
};

}  // namespace sdl
