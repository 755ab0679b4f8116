#include "engine/audio.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/resources.h"

namespace engine {

double WavLength(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char riff[12];
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return 0;
  uint32_t byteRate = 0;
  for (int guard = 0; guard < 64; ++guard) {
    char header[8];
    if (!in.read(header, 8)) return 0;
    uint32_t size = 0;
    std::memcpy(&size, header + 4, 4);  // little-endian on every machine we build for
    if (std::memcmp(header, "fmt ", 4) == 0) {
      char fmt[16];
      if (size < 16 || !in.read(fmt, 16)) return 0;
      std::memcpy(&byteRate, fmt + 8, 4);
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(header, "data", 4) == 0) {
      return byteRate ? static_cast<double>(size) / byteRate : 0;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 0;
}

class SimulatedAudio::Source final : public AudioSource {
 public:
  explicit Source(SimulatedAudio& owner) : owner_(owner) { owner_.sources_.insert(this); }
  ~Source() override { owner_.sources_.erase(this); }
  void Play() override {
    if (!clip_) return;
    playing_ = true;
    position_ = 0;
    ++owner_.playCounts_[clip_->name];
  }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }
  void Advance(double dt) {
    if (!playing_ || !clip_) return;
    position_ += dt;
    if (position_ >= clip_->length) {
      if (loop && clip_->length > 0) {
        while (position_ >= clip_->length) position_ -= clip_->length;
      } else {
        playing_ = false;
      }
    }
  }

 private:
  SimulatedAudio& owner_;
  bool playing_ = false;
  double position_ = 0;
};

std::shared_ptr<const AudioClip> SimulatedAudio::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto path = resources_.SoundPath(name);
  if (!path) return nullptr;
  auto clip = std::make_shared<AudioClip>(AudioClip{name, WavLength(path->string())});
  clips_[name] = clip;
  return clip;
}

std::unique_ptr<AudioSource> SimulatedAudio::CreateSource() { return std::make_unique<Source>(*this); }

void SimulatedAudio::Update(double dt) {
  for (Source* s : sources_) s->Advance(dt);
}

}  // namespace engine
