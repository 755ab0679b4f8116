#include "backend/sdl/mixer.h"

#include <algorithm>
#include <cstring>

namespace sdl {

namespace {

constexpr int kFrameBytes = 2 * static_cast<int>(sizeof(int16_t));  // one stereo frame

Uint32 Le32(const Uint8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<Uint32>(p[3]) << 24); }
Uint16 Le16(const Uint8* p) { return static_cast<Uint16>(p[0] | (p[1] << 8)); }

// Where a WAV file's samples are and what they are.
struct WavLayout {
  SDL_AudioFormat format = 0;
  int channels = 0;
  int rate = 0;
  Sint64 dataStart = 0, dataBytes = 0;
};

// Reads the RIFF chunks up to the samples; false with `error` set for a file that is no
// PCM WAV we play.
bool ReadLayout(SDL_RWops* file, WavLayout& layout, std::string& error) {
  const Sint64 size = SDL_RWsize(file);
  Uint8 head[12];
  if (SDL_RWread(file, head, 1, sizeof head) != sizeof head || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return false;
  }
  bool haveFormat = false;
  for (;;) {
    Uint8 chunk[8];
    if (SDL_RWread(file, chunk, 1, sizeof chunk) != sizeof chunk) {
      error = "no sound data in the WAV file";
      return false;
    }
    const Uint32 length = Le32(chunk + 4);
    const Sint64 start = SDL_RWtell(file);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      Uint8 fmt[26] = {};
      const size_t got = SDL_RWread(file, fmt, 1, std::min<size_t>(length, sizeof fmt));
      if (got < 16) break;
      Uint16 tag = Le16(fmt);
      if (tag == 0xFFFE && got >= 26) tag = Le16(fmt + 24);  // the extensible header names its format inside
      const int bits = Le16(fmt + 14);
      layout.channels = Le16(fmt + 2);
      layout.rate = static_cast<int>(Le32(fmt + 4));
      if (tag == 1 && bits == 8)
        layout.format = AUDIO_U8;
      else if (tag == 1 && bits == 16)
        layout.format = AUDIO_S16LSB;
      else if (tag == 1 && bits == 32)
        layout.format = AUDIO_S32LSB;
      else if (tag == 3 && bits == 32)
        layout.format = AUDIO_F32LSB;
      if (layout.format == 0 || layout.channels < 1 || layout.channels > 8 || layout.rate < 1000 ||
          layout.rate > 384000) {
        error = "a WAV format the game does not play (8, 16 or 32-bit PCM, or 32-bit float, are)";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
      layout.dataStart = start;
      layout.dataBytes = std::min<Sint64>(length, size - start);
      return true;
    }
    // Chunks are padded to an even length.
    if (SDL_RWseek(file, start + length + (length & 1), RW_SEEK_SET) < 0) break;
  }
  error = "a damaged WAV file";
  return false;
}

}  // namespace

std::unique_ptr<MusicStream> MusicStream::Open(const std::string& path, std::string& error) {
  std::unique_ptr<MusicStream> music(new MusicStream());
  music->file_ = SDL_RWFromFile(path.c_str(), "rb");
  if (!music->file_) {
    error = SDL_GetError();
    return nullptr;
  }
  WavLayout layout;
  if (!ReadLayout(music->file_, layout, error)) return nullptr;
  music->convert_ = SDL_NewAudioStream(layout.format, static_cast<Uint8>(layout.channels), layout.rate, AUDIO_S16SYS, 2,
                                       Mixer::kRate);
  if (!music->convert_) {
    error = SDL_GetError();
    return nullptr;
  }
  music->frameBytes_ = SDL_AUDIO_BITSIZE(layout.format) / 8 * layout.channels;
  music->dataStart_ = layout.dataStart;
  music->dataBytes_ = layout.dataBytes - layout.dataBytes % music->frameBytes_;
  music->seconds_ = static_cast<double>(music->dataBytes_) / music->frameBytes_ / layout.rate;
  return music;
}

MusicStream::~MusicStream() {
  if (convert_) SDL_FreeAudioStream(convert_);
  if (file_) SDL_RWclose(file_);
}

// A track at a rate other than the mixing rate loses its last few milliseconds at its end
// (SDL's resampler keeps them back); the game's own tracks are at the mixing rate.
int MusicStream::Read(int16_t* out, int frames, bool loop) {
  auto* into = reinterpret_cast<Uint8*>(out);
  const int wanted = frames * kFrameBytes;
  int filled = 0;
  bool rewound = false;  // a track with no samples must not rewind for ever
  while (filled < wanted) {
    const int converted = SDL_AudioStreamGet(convert_, into + filled, wanted - filled);
    if (converted < 0) break;
    filled += converted;
    if (filled >= wanted || flushed_) break;
    if (read_ >= dataBytes_) {
      if (!loop || rewound || SDL_RWseek(file_, dataStart_, RW_SEEK_SET) < 0) {
        SDL_AudioStreamFlush(convert_);
        flushed_ = true;
        continue;
      }
      read_ = 0;
      rewound = true;
    }
    Uint8 block[4096];
    const Sint64 room = static_cast<Sint64>(sizeof block) - static_cast<Sint64>(sizeof block) % frameBytes_;
    const size_t got = SDL_RWread(file_, block, 1, static_cast<size_t>(std::min(room, dataBytes_ - read_)));
    if (got == 0) {
      read_ = dataBytes_;  // cut short: treated as the end
      continue;
    }
    rewound = false;
    read_ += static_cast<Sint64>(got);
    SDL_AudioStreamPut(convert_, block, static_cast<int>(got));
  }
  return filled / kFrameBytes;
}

int Mixer::Gain(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * 256 + 0.5f); }

const Mixer::Slot* Mixer::Find(Voice voice) const {
  if (voice.index < 0 || voice.index >= kVoices) return nullptr;
  const Slot& slot = slots_[voice.index];
  return slot.clip && slot.generation == voice.generation ? &slot : nullptr;
}

Mixer::Voice Mixer::Play(std::shared_ptr<const PcmClip> clip, float volume, bool loop) {
  if (!clip || clip->Frames() == 0) return {};
  for (int i = 0; i < kVoices; ++i) {
    Slot& slot = slots_[i];
    if (slot.clip) continue;
    slot = Slot{std::move(clip), 0, Gain(volume), loop, ++generations_};
    return {i, slot.generation};
  }
  return {};
}

void Mixer::Stop(Voice voice) {
  if (Find(voice)) slots_[voice.index].clip.reset();
}

bool Mixer::Playing(Voice voice) const { return Find(voice) != nullptr; }

void Mixer::SetVolume(Voice voice, float volume) {
  if (Find(voice)) slots_[voice.index].gain = Gain(volume);
}

void Mixer::PlayMusic(std::unique_ptr<MusicStream> music, float volume, bool loop) {
  music_ = std::move(music);
  musicGain_ = Gain(volume);
  musicLoop_ = loop;
}

void Mixer::MixVoice(Slot& slot, int frames) {
  const PcmClip& clip = *slot.clip;
  const size_t total = clip.Frames();
  const int16_t* samples = clip.samples.data();
  for (int f = 0; f < frames; ++f) {
    if (slot.frame >= total) {
      if (!slot.loop) {
        slot.clip.reset();
        return;
      }
      slot.frame = 0;
    }
    if (clip.channels == 1) {
      const int32_t v = samples[slot.frame] * slot.gain / 256;
      sum_[2 * f] += v;
      sum_[2 * f + 1] += v;
    } else {
      sum_[2 * f] += samples[2 * slot.frame] * slot.gain / 256;
      sum_[2 * f + 1] += samples[2 * slot.frame + 1] * slot.gain / 256;
    }
    ++slot.frame;
  }
}

void Mixer::Mix(int16_t* out, int frames) {
  sum_.assign(static_cast<size_t>(frames) * 2, 0);
  for (Slot& slot : slots_)
    if (slot.clip) MixVoice(slot, frames);
  if (music_) {
    musicFrames_.resize(static_cast<size_t>(frames) * 2);
    const int got = music_->Read(musicFrames_.data(), frames, musicLoop_);
    for (int i = 0; i < got * 2; ++i) sum_[i] += musicFrames_[i] * musicGain_ / 256;
    if (got < frames) music_.reset();  // the track is over
  }
  for (size_t i = 0; i < sum_.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
}

std::shared_ptr<PcmClip> LoadClip(const std::string& path, std::string& error) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) {
    error = SDL_GetError();
    return nullptr;
  }
  auto clip = std::make_shared<PcmClip>();
  clip->channels = spec.channels >= 2 ? 2 : 1;
  if (spec.format == AUDIO_S16SYS && spec.freq == Mixer::kRate && spec.channels == clip->channels) {
    // The game's own sounds: kept as they are.
    clip->samples.resize(bytes / sizeof(int16_t));
    std::memcpy(clip->samples.data(), data, clip->samples.size() * sizeof(int16_t));
  } else {
    // Converted whole, to its last sample (an audio stream would hold back its tail).
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(clip->channels),
                          Mixer::kRate) < 0) {
      error = SDL_GetError();
      SDL_FreeWAV(data);
      return nullptr;
    }
    std::vector<Uint8> buffer(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buffer.data(), data, bytes);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = SDL_GetError();
      SDL_FreeWAV(data);
      return nullptr;
    }
    clip->samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
    std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(int16_t));
  }
  SDL_FreeWAV(data);
  // Whole frames only.
  clip->samples.resize(clip->samples.size() - clip->samples.size() % static_cast<size_t>(clip->channels));
  return clip;
}

}  // namespace sdl
