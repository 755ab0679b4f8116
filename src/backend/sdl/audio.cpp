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

int ToMix(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME); }

}  // namespace

class MixerAudio::Source final : public engine::AudioSource {
 public:
  explicit Source(MixerAudio& owner) : owner_(owner) {}
  ~Source() override { Stop(); }

  void Play() override {
    Stop();
    auto* clip = static_cast<const MixClip*>(clip_.get());
    if (!clip) return;
    if (clip->music) {
      // The one music stream: a newer track takes it over.
      if (Mix_PlayMusic(clip->music, loop ? -1 : 1) != 0) return;
      owner_.musicOwner_ = this;
      Mix_VolumeMusic(ToMix(volume_));
      return;
    }
    if (!clip->chunk) return;
    channel_ = Mix_PlayChannel(-1, clip->chunk, loop ? -1 : 0);
    if (channel_ < 0) return;  // every channel busy: this sound is dropped
    owner_.channelOwners_[channel_] = this;
    Mix_Volume(channel_, ToMix(volume_));
  }
  void Stop() override {
    if (OwnsMusic()) {
      Mix_HaltMusic();
      owner_.musicOwner_ = nullptr;
    }
    if (Owns()) Mix_HaltChannel(channel_);
    channel_ = -1;
  }
  bool IsPlaying() const override { return (OwnsMusic() && Mix_PlayingMusic()) || (Owns() && Mix_Playing(channel_)); }
  void SetVolume(float volume) override {
    volume_ = volume;
    if (OwnsMusic()) Mix_VolumeMusic(ToMix(volume));
    if (Owns()) Mix_Volume(channel_, ToMix(volume));
  }

 private:
  // A channel is ours only until another source starts on it.
  bool Owns() const {
    if (channel_ < 0) return false;
    auto it = owner_.channelOwners_.find(channel_);
    return it != owner_.channelOwners_.end() && it->second == this;
  }
  bool OwnsMusic() const { return owner_.musicOwner_ == this; }
  MixerAudio& owner_;
  int channel_ = -1;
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
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("cannot open the sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(32);
  std::unique_ptr<MixerAudio> audio(new MixerAudio(resources));
  Uint16 format = 0;
  Mix_QuerySpec(&audio->frequency_, &format, &audio->channels_);
  audio->bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
  return audio;
}

MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, clip] : clips_) {
    if (clip->chunk) Mix_FreeChunk(clip->chunk);
    if (clip->music) Mix_FreeMusic(clip->music);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<const engine::AudioClip> MixerAudio::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto path = resources_.SoundPath(name);
  if (!path) return nullptr;
  auto clip = std::make_shared<MixClip>();
  clip->name = name;
  // A WAV's header gives its length without decoding it.
  const double length = engine::WavLength(path->string());
  if (length >= kStreamSeconds) {
    clip->music = Mix_LoadMUS(path->c_str());
    if (!clip->music) return nullptr;
    clip->length = length;
  } else {
    clip->chunk = Mix_LoadWAV(path->c_str());
    if (!clip->chunk) return nullptr;
    clip->length = static_cast<double>(clip->chunk->alen) / (frequency_ * channels_ * bytesPerSample_);
  }
  clips_[name] = clip;
  return clip;
}

std::unique_ptr<engine::AudioSource> MixerAudio::CreateSource() { return std::make_unique<Source>(*this); }

}  // namespace sdl
