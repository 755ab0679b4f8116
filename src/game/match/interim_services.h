#pragma once
// INTERIM stand-ins for systems that other parts of the game deliver later: the
// catalogues and saved state, the coin balance, the text table, the audio manager and
// analytics. Each keeps the name and meaning of the real operation, so that replacing it
// is a small edit at the few places marked INTERIM; none of it is saved.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "game/board/records.h"

namespace engine {
class Resources;
}

namespace Marivo {

struct InterimEconomy {
  std::vector<Marivo_AvatarInfo> avatarsArray;
  std::vector<Marivo_ShipInfo> shipsArray;
  std::vector<Marivo_PowerUpInfo> powerUpsArray;
  std::vector<std::string> IANames;
  std::vector<std::string> shipSkinSprites;  // the skins' pictures, by shipSpriteID_
  std::vector<std::string> planeSprites, planeShadowSprites;  // by planeSpriteID_
  std::vector<Ship> shipsInfo;
  std::vector<Marivo_AttackType> powerUps;
  int avatarIndex = 0;
  int shipIndex = 0;
  int coins = 0;
  int playedMatches = 0;

  // Small built-in catalogues: nine skins of tiers 1-3 over five planes, the three power-
  // ups, avatars for every avatar_<i> picture there is (at least one), a few names.
  void LoadDefaults(const engine::Resources& resources);
  void AddCoins(int amountAdded, bool save);
  const Marivo_PowerUpInfo* GetPowerUpInfo(Marivo_AttackType type) const;
};

// The texts the match shows until the text table lands.
std::string InterimText(const std::string& key);

// Analytics event of category "Marivo"; until the analytics client lands it is logged.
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
