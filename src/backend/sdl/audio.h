#pragma once
// Sound on the system's sound device through SDL's audio, mixed by the game itself
// (backend/sdl/mixer.h). Short clips are read once into memory, at the game's mixing
// rate, as their files hold them; long ones (music) stream from their file, one at a time.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "backend/sdl/mixer.h"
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
    std::shared_ptr<const PcmClip> pcm;
    std::string musicPath;  // streamed from there instead
  };
  explicit MixerAudio(const engine::Resources& resources) : resources_(resources) {}
  // Fills the device's buffer; on the device's thread.
  static void Fill(void* self, Uint8* out, int bytes);
  // Keeps the device's thread out of the mixer for the life of the object.
  struct Lock {
    explicit Lock(SDL_AudioDeviceID device) : device(device) { SDL_LockAudioDevice(device); }
    ~Lock() { SDL_UnlockAudioDevice(device); }
    SDL_AudioDeviceID device;
  };

  const engine::Resources& resources_;
  std::map<std::string, std::shared_ptr<MixClip>> clips_;
  Mixer mixer_;
  SDL_AudioDeviceID device_ = 0;
  const Source* musicOwner_ = nullptr;  // the source whose clip plays as the music stream
};

}  // namespace sdl
