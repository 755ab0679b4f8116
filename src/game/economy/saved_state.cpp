// The first-launch reset of the saved state and its load at every start-up.
//
// Stored values the game did not write itself (an index beyond a catalogue that shrank,
// a language name that is no language code) are not trusted: they are read as if the key
// were missing, the default takes their place and is written back, and the debug log
// says so.

#include "engine/engine.h"
#include "game/board/fleet_codes.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"
#include "game/text/texts.h"

namespace Marivo {

namespace {

// The language a first launch stores: the device's, kept only when it survives a restart.
LanguageCode DeviceLanguage(const engine::Engine& engine) {
  return StoredLanguage(Texts::GetSystemLanguage(*engine.system));
}

std::string IndexedKey(const char* prefix, size_t index) { return prefix + std::to_string(index); }

}  // namespace

int32_t Economy::DrawFirstLaunchIndex(int32_t freeCount) {
  // 0 .. freeCount - 2: the last free entry is never the first-launch pick.
  return engine_.random->Range(0, freeCount - 1);
}

bool Economy::IsSoundOn() const { return soundSwitch_ != nullptr ? soundSwitch_->IsOn() : soundAndMusicOn_; }

bool Economy::IsFirstLaunch() const {
  return engine_.preferences->GetInt(PP_gameLaunched) == 0 && !engine_.preferences->HasKey(PP_Coins);
}

void Economy::ResetPreferences() {
  engine::PreferencesStore& prefs = *engine_.preferences;
  for (const char* key : {PP_gameLaunched, PP_audioOnOff, PP_cameraPan}) prefs.SetInt(key, 1);
  for (const char* key :
       {PP_rateWindowShown, PP_firstMatchWon, PP_tuto1_completed, PP_tuto2_completed, PP_played_matches}) {
    prefs.SetInt(key, 0);
  }
  prefs.SetString(PP_language, LanguageCodeName(DeviceLanguage(engine_)));
  prefs.SetInt(PP_Avatar, DrawFirstLaunchIndex(defaultUnlockedAvatars));
  prefs.SetInt(PP_Ship, DrawFirstLaunchIndex(defaultUnlockedShips));
  for (size_t i = 0; i < avatarsArray.size(); ++i) {
    prefs.SetInt(IndexedKey(PP_Avatar_Prefix, i), avatarsArray[i].price_ == 0 ? 1 : 0);
  }
  for (size_t i = 0; i < shipsArray.size(); ++i) {
    prefs.SetInt(IndexedKey(PP_Ship_Prefix, i), shipsArray[i].price_ == 0 ? 1 : 0);
  }
  prefs.SetInt(PP_Coins, initialDefaultCoins);
  if (!prefs.Save()) Log("PREFERENCES NOT SAVED: the first-launch values will be written again next launch");
}

void Economy::LoadDataFromPreferences() {
  engine::PreferencesStore& prefs = *engine_.preferences;

  const bool soundOn = prefs.GetInt(PP_audioOnOff, 1) == 1;
  if (soundSwitch_ != nullptr) {
    soundSwitch_->SetVolume(soundOn);
  } else {
    soundAndMusicOn_ = soundOn;
  }

  cameraPan = prefs.GetInt(PP_cameraPan, 1) == 1;

  const LanguageCode device = DeviceLanguage(engine_);
  const std::string storedLanguage = prefs.GetString(PP_language, LanguageCodeName(device));
  const auto parsed = ParseLanguageCode(storedLanguage);
  if (!parsed) Log("SAVED LANGUAGE '" + storedLanguage + "' IS NO LANGUAGE: USING " + LanguageCodeName(device));
  language_ = StoredLanguage(parsed.value_or(device));

  // A stored index outside its catalogue is replaced by a fresh first-launch draw.
  auto storedIndex = [&](const char* key, size_t catalogueSize, int32_t freeCount, bool& replaced) {
    replaced = false;
    if (prefs.HasKey(key)) {
      const int32_t stored = prefs.GetInt(key);
      if (stored >= 0 && static_cast<size_t>(stored) < catalogueSize) return stored;
      replaced = true;
      const int32_t drawn = DrawFirstLaunchIndex(freeCount);
      Log("SAVED " + std::string(key) + " INDEX " + std::to_string(stored) + " IS OUT OF RANGE: USING " +
          std::to_string(drawn));
      return drawn;
    }
    return DrawFirstLaunchIndex(freeCount);
  };
  bool avatarReplaced = false;
  bool shipReplaced = false;
  avatarIndex = storedIndex(PP_Avatar, avatarsArray.size(), defaultUnlockedAvatars, avatarReplaced);
  shipIndex = storedIndex(PP_Ship, shipsArray.size(), defaultUnlockedShips, shipReplaced);
  // The load does not write "Ship" back, except to replace a value that cannot be used.
  if (shipReplaced) prefs.SetInt(PP_Ship, shipIndex);

  const size_t slots = static_cast<size_t>(shipIndex) < shipsArray.size() ? shipsArray[shipIndex].tier_ : 0;
  powerUps.assign(slots, Marivo_AttackType::BASIC);

  // Writing back stores a value for entries added to a catalogue after the first launch.
  for (size_t i = 0; i < avatarsArray.size(); ++i) {
    const std::string key = IndexedKey(PP_Avatar_Prefix, i);
    const int32_t fallback = static_cast<int32_t>(i) < defaultUnlockedAvatars ? 1 : 0;
    avatarsArray[i].unlocked_ = prefs.GetInt(key, fallback) != 0;
    prefs.SetInt(key, avatarsArray[i].unlocked_ ? 1 : 0);
  }
  for (size_t i = 0; i < shipsArray.size(); ++i) {
    const std::string key = IndexedKey(PP_Ship_Prefix, i);
    const int32_t fallback = static_cast<int32_t>(i) < defaultUnlockedShips ? 1 : 0;
    shipsArray[i].unlocked_ = prefs.GetInt(key, fallback) != 0;
    prefs.SetInt(key, shipsArray[i].unlocked_ ? 1 : 0);
  }

  coinAmount = prefs.GetInt(PP_Coins, initialDefaultCoins);
  prefs.SetInt(PP_Coins, coinAmount);
  playedMatches = prefs.GetInt(PP_played_matches, 0);
  prefs.SetInt(PP_played_matches, playedMatches);

  const std::string fleet = prefs.GetString(PP_ShipsInfo, "");
  shipsInfo = GetShipsInfoFromString(fleet);
  if (!fleet.empty() && !shipsInfo) Log("SAVED FLEET '" + fleet + "' IS NOT A FLEET: NO SAVED ARRANGEMENT");

  prefs.SetInt(PP_gameLaunched, 1);
  prefs.SetInt(PP_audioOnOff, IsSoundOn() ? 1 : 0);
  prefs.SetString(PP_language, LanguageCodeName(language_));
  prefs.SetInt(PP_Avatar, avatarIndex);
  if (!prefs.Save()) Log("PREFERENCES NOT SAVED: the loaded values stay in memory");
}

}  // namespace Marivo
