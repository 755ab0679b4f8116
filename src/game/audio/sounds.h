#pragma once
// What the game's subsystems ask of the audio: short effects, manual sounds the caller
// controls later, and the one music track. The audio manager implements it; a subsystem
// is handed this interface, so a change inside the audio manager does not rebuild it.

#include <string>

namespace engine {
class AudioSource;
}

namespace Marivo {

class Sounds {
 public:
  virtual ~Sounds() = default;
  // Plays `clip` once on a new source (silently while the switch is off) and returns it.
  virtual engine::AudioSource* PlaySound(const std::string& clip, float playVolume) = 0;
  // With `AS` null: a new manual source. With a source of ours: replays on it. With any
  // other source: nothing plays and null comes back. `loop` keeps it going round.
  virtual engine::AudioSource* PlayManualSound(const std::string& clip, engine::AudioSource* AS, float playVolume,
                                               bool loop = false) = 0;
  // Destroys a manual source; false when it is not one of ours.
  virtual bool DeleteManualAudioSource(const engine::AudioSource* AS) = 0;
  virtual void PlayMusic(const std::string& clip, float playVolume) = 0;
  virtual void StopMusic(bool withFade) = 0;
  // The volume of the running track (the power-up view ducks it).
  virtual void ChangeMusicVolume(float volume) = 0;
};

}  // namespace Marivo
