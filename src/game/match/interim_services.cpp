#include "game/match/interim_services.h"

#include "engine/resources.h"
#include "game/diagnostics/debug_system.h"

namespace Marivo {

void InterimEconomy::LoadDefaults(const engine::Resources& resources) {
  // tier, price, ship picture, plane picture, unlocked
  shipsArray = {{1, 0, 0, 0, true},      {1, 500, 1, 1, false},  {1, 800, 2, 2, false},
                {2, 1500, 3, 3, false},  {2, 2000, 4, 4, false}, {2, 2500, 5, 1, false},
                {3, 4000, 6, 2, false},  {3, 5000, 7, 3, false}, {3, 6000, 8, 4, false}};
  powerUpsArray = {{Marivo_AttackType::TRIPLE, 150, "powerup_triple", "powerup_0", 2},
                   {Marivo_AttackType::ATOMIC, 300, "powerup_atomic", "powerup_1", 3},
                   {Marivo_AttackType::BURST, 200, "powerup_burst", "powerup_2", 2}};
  avatarsArray.clear();
  for (int i = 0; resources.SpritePath("avatar_" + std::to_string(i)); ++i)
    avatarsArray.push_back({i == 0 ? 0 : 300, "avatar_" + std::to_string(i), i == 0});
  if (avatarsArray.empty()) avatarsArray.push_back({0, "avatar_0", true});
  IANames = {"Marina", "Tomas", "Lucia", "Pablo", "Elena", "Javier", "Sofia", "Diego"};
  shipSkinSprites.clear();
  for (int i = 0; i < 9; ++i) shipSkinSprites.push_back("ship_skin_" + std::to_string(i));
  planeSprites.clear();
  planeShadowSprites.clear();
  for (int i = 0; i < 5; ++i) {
    planeSprites.push_back("plane_" + std::to_string(i));
    planeShadowSprites.push_back("plane_shadow_" + std::to_string(i));
  }
  powerUps = std::vector<Marivo_AttackType>(static_cast<size_t>(shipsArray[static_cast<size_t>(shipIndex)].tier_),
                                            Marivo_AttackType::BASIC);
}

void InterimEconomy::AddCoins(int amountAdded, bool /*save*/) {
  coins += amountAdded;
  Log("COINS ADDED: " + std::to_string(amountAdded));
}

const Marivo_PowerUpInfo* InterimEconomy::GetPowerUpInfo(Marivo_AttackType type) const {
  for (const auto& info : powerUpsArray)
    if (info.type_ == type) return &info;
  return nullptr;
}

std::string InterimText(const std::string& key) {
  static const std::map<std::string, std::string> texts = {
      {"bot", "Computer"},    {"default_username", "Player"}, {"you_win", "Victory!"},
      {"you_lose", "Defeat"}, {"play_again", "Play again"},   {"coins_earned", "Coins earned"},
      {"double_coins", "x2 coins"}, {"your_turn", "Your turn"}, {"rivals_turn", "Rival's turn"},
  };
  auto it = texts.find(key);
  return it == texts.end() ? key : it->second;
}

void SendMatchAnalytics(const std::string& name, const std::string& value) {
  Log("ANALYTICS Marivo " + name + " " + value);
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
