#pragma once
// The one place that plays sound: short effects, manual sounds the caller controls later,
// and one looping music track that fades out (0.3 s) whenever it changes or stops. It
// also holds the single sound-and-music switch, which it stores through the saved state.
//
// Every effect and manual sound gets a source of its own, so any number overlap. Effect
// sources go away in the frame after they finish; manual ones live until the caller
// deletes them. Sources are handed out as plain pointers that stay valid until then.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "game/audio/sounds.h"
#include "game/economy/economy_links.h"

namespace engine {
class Clock;
}  // namespace engine

namespace Marivo {

class SavedState;

class AudioManager final : public SoundSwitch, public Sounds {
 public:
  static inline AudioManager* Instance = nullptr;

  // A second manager made while one exists does not become the instance and creates no
  // music source; it plays nothing.
  AudioManager(engine::AudioSystem& audio, const engine::Clock& clock, SavedState& saved);
  ~AudioManager() override;
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;
  bool IsInstance() const { return Instance == this; }

  // Plays `clip` once on a new source (silently while the switch is off) and returns it.
  engine::AudioSource* PlaySound(const std::string& clip, float playVolume) override;
  // With `AS` null: a new manual source. With a source of ours: replays on it. With any
  // other source (one deleted before): nothing plays and null comes back. `loop` keeps it
  // going round (the HUD's fire).
  engine::AudioSource* PlayManualSound(const std::string& clip, engine::AudioSource* AS, float playVolume,
                                       bool loop = false) override;
  bool IsManualSoundPlaying(const engine::AudioSource* AS) const;
  // Destroys a manual source; false when it is not one of ours.
  bool DeleteManualAudioSource(const engine::AudioSource* AS) override;
  // Stops an effect (removed in the next frame); false when it is not a running effect.
  bool StopSound(const engine::AudioSource* AS);

  // Starts the track at once when none plays; fades the current one out first when
  // another plays; nothing when this one already plays.
  void PlayMusic(const std::string& clip, float playVolume) override;
  void StopMusic(bool withFade) override;
  bool IsMusicPlaying() const;
  // The volume of the running track (while the switch is on); the next PlayMusic's
  // volume is not touched.
  void ChangeMusicVolume(float volume) override;

  // The switch: every source follows at once; it is stored and saved.
  void SetVolume(bool opt) override;
  void ToggleVolume();
  bool GetVolume() const { return volume_; }
  bool IsOn() const override { return volume_; }

  // Once per frame: finished effects go, a running music fade advances.
  void Update();

  // What tests and the debug log look at.
  const engine::AudioSource* MusicSource() const { return musicSource_.get(); }
  const std::string& MusicClipName() const;
  bool ChangingMusic() const { return changingMusic_; }
  size_t EffectCount() const { return fxSources_.size(); }
  size_t ManualCount() const { return fxSourcesManual_.size(); }
  float fadeTimeInSeconds_ = 0.3f;

 private:
  std::unique_ptr<engine::AudioSource> NewSource(const std::string& clip);
  void StartTrack(std::shared_ptr<const engine::AudioClip> clip, float volume);

  engine::AudioSystem& audio_;
  const engine::Clock& clock_;
  SavedState& saved_;
  std::vector<std::unique_ptr<engine::AudioSource>> fxSources_;
  std::vector<std::unique_ptr<engine::AudioSource>> fxSourcesManual_;
  std::unique_ptr<engine::AudioSource> musicSource_;
  std::shared_ptr<const engine::AudioClip> nextMusicClip_;
  bool changingMusic_ = false;
  double startTime_ = 0;
  bool volume_ = true;
  float currentMusicVolume_ = 1.0f;
  float nextMusicVolume_ = 1.0f;
};

}  // namespace Marivo
