#include "game/audio/audio_manager.h"

#include <algorithm>

#include "engine/clock.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/saved_state.h"

namespace Marivo {

namespace {

template <typename List>
auto Lookup(List& list, const engine::AudioSource* source) {
  return std::find_if(list.begin(), list.end(), [source](const auto& s) { return s.get() == source; });
}

}  // namespace

AudioManager::AudioManager(engine::AudioSystem& audio, const engine::Clock& clock, SavedState& saved)
    : audio_(audio), clock_(clock), saved_(saved) {
  if (Instance != nullptr) return;
  Instance = this;
  musicSource_ = audio_.CreateSource();
  musicSource_->loop = true;
}

AudioManager::~AudioManager() {
  if (Instance == this) Instance = nullptr;
}

std::unique_ptr<engine::AudioSource> AudioManager::NewSource(const std::string& clip) {
  auto source = audio_.CreateSource();
  source->SetClip(audio_.Clip(clip));
  if (!source->Clip()) Log("SOUND NOT FOUND: " + clip);
  return source;
}

engine::AudioSource* AudioManager::PlaySound(const std::string& clip, float playVolume) {
  if (!IsInstance()) return nullptr;
  auto source = NewSource(clip);
  source->SetVolume(volume_ ? playVolume : 0);
  source->Play();
  fxSources_.push_back(std::move(source));
  return fxSources_.back().get();
}

engine::AudioSource* AudioManager::PlayManualSound(const std::string& clip, engine::AudioSource* AS,
                                                   float playVolume, bool loop) {
  if (!IsInstance()) return nullptr;
  engine::AudioSource* source = nullptr;
  if (AS == nullptr) {
    fxSourcesManual_.push_back(audio_.CreateSource());
    source = fxSourcesManual_.back().get();
  } else if (auto it = Lookup(fxSourcesManual_, AS); it != fxSourcesManual_.end()) {
    source = it->get();
  }
  if (source == nullptr) return nullptr;
  source->SetClip(audio_.Clip(clip));
  source->loop = loop;
  source->SetVolume(volume_ ? playVolume : 0);
  source->Play();
  return source;
}

bool AudioManager::IsManualSoundPlaying(const engine::AudioSource* AS) const {
  auto it = Lookup(fxSourcesManual_, AS);
  return it != fxSourcesManual_.end() && (*it)->IsPlaying();
}

bool AudioManager::DeleteManualAudioSource(const engine::AudioSource* AS) {
  auto it = Lookup(fxSourcesManual_, AS);
  if (it == fxSourcesManual_.end()) return false;
  (*it)->Stop();
  fxSourcesManual_.erase(it);
  return true;
}

bool AudioManager::StopSound(const engine::AudioSource* AS) {
  auto it = Lookup(fxSources_, AS);
  if (it == fxSources_.end()) return false;
  (*it)->Stop();
  return true;
}

const std::string& AudioManager::MusicClipName() const {
  static const std::string none;
  return musicSource_ && musicSource_->Clip() ? musicSource_->Clip()->name : none;
}

void AudioManager::StartTrack(std::shared_ptr<const engine::AudioClip> clip, float volume) {
  musicSource_->SetVolume(volume);
  musicSource_->SetClip(std::move(clip));
  musicSource_->Play();
}

void AudioManager::PlayMusic(const std::string& clip, float playVolume) {
  if (!musicSource_) return;
  if (!musicSource_->IsPlaying()) {
    if (volume_) currentMusicVolume_ = playVolume;
    StartTrack(audio_.Clip(clip), volume_ ? playVolume : 0);
    return;
  }
  if (MusicClipName() == clip) {
    // The track fading out is wanted after all: it stays, at the volume asked for, and the
    // change (to another track or to silence) is called off.
    if (changingMusic_) {
      changingMusic_ = false;
      nextMusicClip_.reset();
      if (volume_) currentMusicVolume_ = playVolume;
      musicSource_->SetVolume(volume_ ? playVolume : 0);
    }
    return;
  }
  nextMusicClip_ = audio_.Clip(clip);
  if (!nextMusicClip_) Log("SOUND NOT FOUND: " + clip);
  nextMusicVolume_ = playVolume;
  startTime_ = clock_.Now();
  changingMusic_ = true;
}

void AudioManager::StopMusic(bool withFade) {
  if (!musicSource_) return;
  if (!withFade) {
    // A stop now also calls off a change under way: no track starts when its fade would
    // have ended.
    musicSource_->Stop();
    changingMusic_ = false;
    nextMusicClip_.reset();
    return;
  }
  nextMusicClip_.reset();
  startTime_ = clock_.Now();
  changingMusic_ = true;
}

bool AudioManager::IsMusicPlaying() const { return musicSource_ && musicSource_->IsPlaying(); }

void AudioManager::ChangeMusicVolume(float volume) {
  if (IsMusicPlaying() && volume_) musicSource_->SetVolume(volume);
}

void AudioManager::Update() {
  for (size_t i = fxSources_.size(); i-- > 0;)
    if (!fxSources_[i]->IsPlaying()) fxSources_.erase(fxSources_.begin() + static_cast<std::ptrdiff_t>(i));
  if (!changingMusic_ || !musicSource_) return;
  const double t = (clock_.Now() - startTime_) / fadeTimeInSeconds_;
  // The fade always runs from full volume down, whatever the track's volume was.
  if (volume_) musicSource_->SetVolume(static_cast<float>(1 - std::clamp(t, 0.0, 1.0)));
  if (t < 1) return;
  musicSource_->Stop();
  if (nextMusicClip_) {
    currentMusicVolume_ = nextMusicVolume_;
    StartTrack(nextMusicClip_, volume_ ? nextMusicVolume_ : 0);
  }
  changingMusic_ = false;
}

void AudioManager::SetVolume(bool opt) {
  volume_ = opt;
  for (auto* list : {&fxSources_, &fxSourcesManual_})
    for (auto& source : *list) source->SetVolume(opt ? 1.0f : 0.0f);
  if (musicSource_) musicSource_->SetVolume(opt ? currentMusicVolume_ : 0.0f);
  saved_.StoreSoundSwitch(opt);
}

void AudioManager::ToggleVolume() {
  volume_ = !volume_;
  // Manual sources keep their volume here, unlike SetVolume.
  for (auto& source : fxSources_) source->SetVolume(volume_ ? 1.0f : 0.0f);
  if (musicSource_) musicSource_->SetVolume(volume_ ? 1.0f : 0.0f);
  saved_.StoreSoundSwitch(volume_);
}

}  // namespace Marivo
