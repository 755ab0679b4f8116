#pragma once
// Sound playback: clips loaded by name, and sources that play one clip at a volume, once
// or looped. The SDL backend mixes them on the sound device; the simulated system keeps
// their state and stops each source when its clip is over, for headless runs and tests.

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

class Resources;

struct AudioClip {
  std::string name;
  double length = 0;  // seconds
};

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
  const AudioClip* Clip() const { return clip_.get(); }
  bool loop = false;
  // 0..1; takes effect at once, also while playing.
  virtual void SetVolume(float volume) { volume_ = volume; }
  float Volume() const { return volume_; }
  // Starts the clip from its beginning (restarts a playing source).
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;

 protected:
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
};

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  // The clip of that name, loaded once; null when there is no such sound.
  virtual std::shared_ptr<const AudioClip> Clip(const std::string& name) = 0;
  virtual std::unique_ptr<AudioSource> CreateSource() = 0;
  // Once per frame: lets sources notice that their clip ended.
  virtual void Update(double dt) = 0;
};

// The length of a WAV file's audio in seconds, read from its header; 0 when the file is
// not a PCM WAV we can read.
double WavLength(const std::string& path);

class SimulatedAudio final : public AudioSystem {
 public:
  explicit SimulatedAudio(const Resources& resources) : resources_(resources) {}
  std::shared_ptr<const AudioClip> Clip(const std::string& name) override;
  std::unique_ptr<AudioSource> CreateSource() override;
  void Update(double dt) override;

  // Every clip started so far, by name, and how many times (tests read it).
  const std::map<std::string, int>& PlayCounts() const { return playCounts_; }

 private:
  class Source;
  const Resources& resources_;
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
  std::set<Source*> sources_;
  std::map<std::string, int> playCounts_;
};

}  // namespace engine
