#pragma once
// The game's own mixing of sound: clips held in memory as 16-bit samples at the mixing
// rate, played on a fixed number of voices, and one music track read from its file as it
// plays. Mix() sums them into a buffer of interleaved 16-bit stereo frames; it runs on
// the sound device's thread, and the owner locks the device around every other call.
//
// The game's sounds are made at 22,050 Hz, so mixing at that rate keeps every clip in
// memory as its file holds it (a quarter of what 44.1 kHz stereo would take) and converts
// nothing when a clip is first played; SDL converts the mix for the device.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdl {

// A clip's samples at the mixing rate: one channel or two, interleaved.
struct PcmClip {
  std::vector<int16_t> samples;
  int channels = 1;
  size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
};

// A music track streamed from a WAV file and converted to the mixing format as it goes.
class MusicStream {
 public:
  // Opens a PCM WAV file (8, 16 or 32-bit integer samples, or 32-bit float); null with
  // `error` set when it cannot be read or played.
  static std::unique_ptr<MusicStream> Open(const std::string& path, std::string& error);
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  // Fills `out` with up to `frames` stereo frames and gives how many it filled: fewer
  // only at the end of a track that does not loop.
  int Read(int16_t* out, int frames, bool loop);
  double Seconds() const { return seconds_; }

 private:
  MusicStream() = default;
  SDL_RWops* file_ = nullptr;
  SDL_AudioStream* convert_ = nullptr;
  Sint64 dataStart_ = 0, dataBytes_ = 0, read_ = 0;
  int frameBytes_ = 0;
  double seconds_ = 0;
  bool flushed_ = false;
};

class Mixer {
 public:
  static constexpr int kRate = 22050;
  static constexpr int kVoices = 32;

  // A playing clip, as Play() started it; it names nothing once the voice is reused.
  struct Voice {
    int index = -1;
    uint64_t generation = 0;
  };

  // Starts a clip at a volume (0..1); a voice with index -1 when every voice is busy
  // (the sound is dropped, as a mixer with a fixed number of channels does).
  Voice Play(std::shared_ptr<const PcmClip> clip, float volume, bool loop);
  void Stop(Voice voice);
  bool Playing(Voice voice) const;
  void SetVolume(Voice voice, float volume);

  // The one music track: a new one takes the place of the one playing.
  void PlayMusic(std::unique_ptr<MusicStream> music, float volume, bool loop);
  void StopMusic() { music_.reset(); }
  bool MusicPlaying() const { return music_ != nullptr; }
  void SetMusicVolume(float volume) { musicGain_ = Gain(volume); }

  // Sums what plays into `frames` stereo frames of `out`, saturating at the 16-bit range.
  void Mix(int16_t* out, int frames);

 private:
  struct Slot {
    std::shared_ptr<const PcmClip> clip;
    size_t frame = 0;
    int gain = 0;  // volume in 1/256
    bool loop = false;
    uint64_t generation = 0;
  };
  static int Gain(float volume);
  const Slot* Find(Voice voice) const;
  void MixVoice(Slot& slot, int frames);

  Slot slots_[kVoices];
  uint64_t generations_ = 0;
  std::unique_ptr<MusicStream> music_;
  int musicGain_ = 0;
  bool musicLoop_ = false;
  std::vector<int32_t> sum_;
  std::vector<int16_t> musicFrames_;
};

// A WAV file's clip converted to the mixing format; null with `error` set when it cannot.
std::shared_ptr<PcmClip> LoadClip(const std::string& path, std::string& error);

}  // namespace sdl
