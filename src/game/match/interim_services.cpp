#include "game/match/interim_services.h"

#include "game/analytics/firebase_manager.h"

namespace Marivo {

void SendMatchAnalytics(const std::string& name, const std::string& value) {
  if (FirebaseManager::Instance) FirebaseManager::Instance->FirebaseEvent("Marivo", name, value);
}

engine::AudioSource& InterimAudio::FreeSource() {
  for (auto& source : pool_)
    if (!source->IsPlaying()) return *source;
  pool_.push_back(audio_.CreateSource());
  return *pool_.back();
}

void InterimAudio::PlaySound(const std::string& clip, float volume) {
  if (!soundOn) return;
  auto loaded = audio_.Clip(clip);
  if (!loaded) return;
  engine::AudioSource& source = FreeSource();
  source.SetClip(loaded);
  source.loop = false;
  source.SetVolume(volume);
  source.Play();
}

std::unique_ptr<engine::AudioSource> InterimAudio::PlayHeld(const std::string& clip, float volume, bool loop) {
  auto source = audio_.CreateSource();
  source->SetClip(audio_.Clip(clip));
  source->loop = loop;
  source->SetVolume(soundOn ? volume : 0);
  if (soundOn && source->Clip()) source->Play();
  return source;
}

void InterimAudio::StartMusic(const std::string& clip, float volume) {
  if (!music_) music_ = audio_.CreateSource();
  music_->SetClip(audio_.Clip(clip));
  music_->loop = true;
  music_->SetVolume(soundOn ? volume : 0);
  if (soundOn && music_->Clip()) music_->Play();
}

void InterimAudio::SetMusicVolume(float volume) {
  if (music_) music_->SetVolume(soundOn ? volume : 0);
}

void InterimAudio::StopMusic() {
  if (music_) music_->Stop();
}

}  // namespace Marivo
