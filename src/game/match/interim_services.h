#pragma once
// INTERIM stand-in for the audio manager, which another part of the game delivers later,
// and the match's one way to raise an analytics event. Each keeps the name and meaning of
// the real operation, so that replacing it is a small edit.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace Marivo {

// Analytics event of category "Marivo", through the analytics manager when there is one.
void SendMatchAnalytics(const std::string& name, const std::string& value);

// Sound effects, held sounds and the music under one sound switch.
class InterimAudio {
 public:
  explicit InterimAudio(engine::AudioSystem& audio) : audio_(audio) {}
  bool soundOn = true;

  // Plays a clip once at a volume; silent when the sound is off or there is no such clip.
  void PlaySound(const std::string& clip, float volume = 1);
  // A separately held sound (the win and lose music, the zoom): the caller keeps it.
  std::unique_ptr<engine::AudioSource> PlayHeld(const std::string& clip, float volume = 1, bool loop = false);
  void StartMusic(const std::string& clip, float volume);
  void SetMusicVolume(float volume);
  void StopMusic();
  std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) { return audio_.Clip(name); }
  engine::AudioSystem& System() { return audio_; }

 private:
  engine::AudioSource& FreeSource();
  engine::AudioSystem& audio_;
  std::vector<std::unique_ptr<engine::AudioSource>> pool_;
  std::unique_ptr<engine::AudioSource> music_;
};

}  // namespace Marivo
