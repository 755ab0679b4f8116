#include "backend/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#if MARIVO_HAS_ALSA
#include <alsa/asoundlib.h>
#endif

#include "engine/resources.h"

namespace sdl {

namespace {

#if MARIVO_HAS_ALSA
// ALSA prints every failed probe (eight lines on a machine without a sound card) unless
// given a handler; SDL's error already says what the player needs to know.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Whether asking SDL for a sound device can succeed: a sound server's socket, an ALSA card
// or an ALSA configuration that may route elsewhere. Asking when there is none costs a
// tenth of a second of probing at start.
bool SoundMayExist() {
#ifdef __EMSCRIPTEN__
  return true;  // the browser's audio, which starts with the player's first tap
#endif
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  std::error_code ec;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::filesystem::path dir(runtime);
    if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
      return true;
  }
  if (std::filesystem::exists("/etc/asound.conf", ec)) return true;
  if (const char* home = std::getenv("HOME"); home && std::filesystem::exists(std::filesystem::path(home) / ".asoundrc", ec))
    return true;
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  while (std::getline(cards, line)) {
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first]))) return true;
  }
  return false;
}

}  // namespace

class MixerAudio::Source final : public engine::AudioSource {
 public:
  explicit Source(MixerAudio& owner) : owner_(owner) {}
  ~Source() override { Stop(); }

  void Play() override {
    Stop();
    auto* clip = static_cast<const MixClip*>(clip_.get());
    if (!clip) return;
    if (!clip->musicPath.empty()) {
      // Opened here, off the device's thread; the one music stream: a newer track takes it over.
      std::string error;
      auto music = MusicStream::Open(clip->musicPath, error);
      if (!music) return;
      const Lock lock(owner_.device_);
      owner_.mixer_.PlayMusic(std::move(music), volume_, loop);
      owner_.musicOwner_ = this;
      return;
    }
    const Lock lock(owner_.device_);
    voice_ = owner_.mixer_.Play(clip->pcm, volume_, loop);  // every voice busy: this sound is dropped
  }
  void Stop() override {
    const Lock lock(owner_.device_);
    if (OwnsMusic()) {
      owner_.mixer_.StopMusic();
      owner_.musicOwner_ = nullptr;
    }
    owner_.mixer_.Stop(voice_);
    voice_ = {};
  }
  bool IsPlaying() const override {
    const Lock lock(owner_.device_);
    return (OwnsMusic() && owner_.mixer_.MusicPlaying()) || owner_.mixer_.Playing(voice_);
  }
  void SetVolume(float volume) override {
    volume_ = volume;
    const Lock lock(owner_.device_);
    if (OwnsMusic()) owner_.mixer_.SetMusicVolume(volume);
    owner_.mixer_.SetVolume(voice_, volume);
  }

 private:
  bool OwnsMusic() const { return owner_.musicOwner_ == this; }
  MixerAudio& owner_;
  Mixer::Voice voice_;  // names nothing once another sound took the voice over
};

std::unique_ptr<MixerAudio> MixerAudio::Open(const engine::Resources& resources, std::string& error) {
  if (!SoundMayExist()) {
    error = "no sound card";
    return nullptr;
  }
#if MARIVO_HAS_ALSA
  snd_lib_error_set_handler(QuietAlsa);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<MixerAudio> audio(new MixerAudio(resources));
  SDL_AudioSpec want{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;  // about 23 ms a buffer
  want.callback = Fill;
  want.userdata = audio.get();
  SDL_AudioSpec have{};
  // Exactly this format: SDL converts the mix to whatever the device wants.
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio->device_ == 0) {
    error = std::string("cannot open the sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(audio->device_, 0);
  return audio;
}

MixerAudio::~MixerAudio() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::Fill(void* self, Uint8* out, int bytes) {
  constexpr int kFrameBytes = 2 * static_cast<int>(sizeof(int16_t));
  static_cast<MixerAudio*>(self)->mixer_.Mix(reinterpret_cast<int16_t*>(out), bytes / kFrameBytes);
}

std::shared_ptr<const engine::AudioClip> MixerAudio::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto path = resources_.SoundPath(name);
  if (!path) return nullptr;
  auto clip = std::make_shared<MixClip>();
  clip->name = name;
  // A WAV's header gives its length without reading it.
  const double length = engine::WavLength(path->string());
  if (length >= kStreamSeconds) {
    clip->musicPath = path->string();
    clip->length = length;
  } else {
    std::string error;
    clip->pcm = LoadClip(path->string(), error);
    if (!clip->pcm) return nullptr;
    clip->length = static_cast<double>(clip->pcm->Frames()) / Mixer::kRate;
  }
  clips_[name] = clip;
  return clip;
}

std::unique_ptr<engine::AudioSource> MixerAudio::CreateSource() { return std::make_unique<Source>(*this); }

}  // namespace sdl
