// The saved state: the store's one writer, the first-launch reset and the load at every
// start-up.
//
// Stored values the game did not write itself (an index beyond a catalogue that shrank,
// a language name that is no language code) are not trusted: they are read as if the key
// were missing, the default takes their place and is written back, and the debug log
// says so.

#include "engine/engine.h"
#include "game/board/fleet_codes.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"
#include "game/economy/saved_state.h"
#include "game/text/texts.h"

namespace Marivo {

namespace {

// The language a first launch stores: the device's, kept only when it survives a restart.
LanguageCode DeviceLanguage(const engine::Engine& engine) {
  return StoredLanguage(Texts::GetSystemLanguage(*engine.system));
}

}  // namespace

// ---- The store's one writer ---------------------------------------------------------------

int32_t ReadSaved(const engine::PreferencesStore& store, IntKey key, int32_t fallback) {
  return store.GetInt(key.name, fallback);
}

std::string ReadSaved(const engine::PreferencesStore& store, StringKey key, const std::string& fallback) {
  return store.GetString(key.name, fallback);
}

int32_t SavedState::Get(IndexedKey key, size_t index, int32_t fallback) const {
  return store_.GetInt(key.At(index), fallback);
}

bool SavedState::Has(IntKey key) const { return store_.HasKey(key.name); }

void SavedState::Set(IntKey key, int32_t value) { store_.SetInt(key.name, value); }
void SavedState::Set(StringKey key, const std::string& value) { store_.SetString(key.name, value); }
void SavedState::Set(IndexedKey key, size_t index, int32_t value) { store_.SetInt(key.At(index), value); }

bool SavedState::Save(const char* waits) {
  // The Set calls above only hand values to the store; this is the step that commits them. With a
  // null `waits` a refusal shows only in the result.
  if (store_.Save()) return true;
  if (waits != nullptr) Log(std::string("PREFERENCES NOT SAVED: ") + waits);
  return false;
}

void SavedState::StoreSoundSwitch(bool on) {
  Set(PP_audioOnOff, on ? 1 : 0);
  Save("the sound switch waits for the next save");
}

void SavedState::StoreComputerLevel(int32_t level) {
  Set(PP_computerLevel, level);
  Save("the computer level waits for the next save");
}

void SavedState::StoreSettings(std::optional<LanguageCode> language, std::optional<bool> cameraPan,
                               std::optional<bool> soundOn, std::optional<bool> fastAnimations) {
  // Each test asks whether a value was given, not what it is: a camera pan given as false still
  // passes and is stored as 0.
  if (language) Set(PP_language, LanguageCodeName(*language));
  if (cameraPan) Set(PP_cameraPan, *cameraPan ? 1 : 0);
  if (soundOn) Set(PP_audioOnOff, *soundOn ? 1 : 0);
  if (fastAnimations) Set(PP_fastAnimations, *fastAnimations ? 1 : 0);
  if (language || cameraPan || soundOn || fastAnimations) Save("the settings wait for the next save");
}

// Only 1 counts as shown, so both a missing key (read as 0) and the 2 left by StoreRateWindowLater
// give false.
bool SavedState::RateWindowShown() const { return Get(PP_rateWindowShown) == 1; }

void SavedState::StoreRateWindowShown() {
  Set(PP_rateWindowShown, 1);
  Save("the rate window may be offered again");
}

void SavedState::StoreRateWindowLater() {
  Set(PP_rateWindowShown, 2);
  Save("the rate window may not come back");
}

bool SavedState::TipsDone(bool inMatch) const {
  // Get falls back to 0, so a group of tips never stored counts as not done.
  return Get(inMatch ? PP_tuto2_completed : PP_tuto1_completed) != 0;
}

void SavedState::StoreTipsDone(bool inMatch) {
  Set(inMatch ? PP_tuto2_completed : PP_tuto1_completed, 1);
  Save(nullptr);
}

void SavedState::ResetTips() {
  Set(PP_tuto1_completed, 0);
  Set(PP_tuto2_completed, 0);
  Save(nullptr);
}

bool SavedState::ConsentSettled() const { return Get(GDPR_SHOWN, 0) != 0; }

void SavedState::StoreConsentSettled() {
  Set(GDPR_SHOWN, 1);
  Save(nullptr);
}

std::optional<bool> SavedState::ConsentAnswer() const {
  // A missing key must be told apart from a refusal: Get alone would return 0 for both, and an
  // unanswered question would read as refused.
  if (!Has(GDPR_ACCEPTED)) return std::nullopt;
  return Get(GDPR_ACCEPTED) == 1;
}

void SavedState::StoreConsentAnswer(bool accepted) {
  // Answering also settles the question, so both keys go into the same save and ConsentSettled()
  // holds after either answer.
  Set(GDPR_SHOWN, 1);
  Set(GDPR_ACCEPTED, accepted ? 1 : 0);
  Save(nullptr);
}

int32_t SavedState::LaunchesSinceAppOpenAd() const { return Get(PP_TIMES_OPENED, 0); }

void SavedState::StoreLaunchesSinceAppOpenAd(int32_t count) {
  Set(PP_TIMES_OPENED, count);
  Save(nullptr);
}

// ---- The economy's own state ---------------------------------------------------------------

int32_t Economy::DrawFirstLaunchIndex(int32_t freeCount) {
  // 0 .. freeCount - 2: the last free entry is never the first-launch pick.
  return engine_.random->Range(0, freeCount - 1);
}

// Once a switch is set, soundAndMusicOn_ is no longer consulted.
bool Economy::IsSoundOn() const { return soundSwitch_ != nullptr ? soundSwitch_->IsOn() : soundAndMusicOn_; }

bool Economy::IsFirstLaunch() const {
  return saved_.Get(PP_gameLaunched) == 0 && !saved_.Has(PP_Coins);
}

// Writes to the store only and leaves the members as they were, so LoadDataFromPreferences has to
// follow. The catalogues must be loaded before it, as their sizes, prices and free counts decide
// what is written.
void Economy::ResetPreferences() {
  SavedState& prefs = saved_;
  for (IntKey key : {PP_gameLaunched, PP_audioOnOff, PP_cameraPan}) prefs.Set(key, 1);
  for (IntKey key :
       {PP_rateWindowShown, PP_firstMatchWon, PP_tuto1_completed, PP_tuto2_completed, PP_played_matches}) {
    prefs.Set(key, 0);
  }
  prefs.Set(PP_language, LanguageCodeName(DeviceLanguage(engine_)));
  // With 5 free avatars the draw is Range(0, 4), which yields 0 to 3; free entry 4 is never drawn.
  prefs.Set(PP_Avatar, DrawFirstLaunchIndex(defaultUnlockedAvatars));
  prefs.Set(PP_Ship, DrawFirstLaunchIndex(defaultUnlockedShips));
  for (size_t i = 0; i < avatarsArray.size(); ++i) {
    // Ownership comes from the price here, while the load's fallback goes by row position. The two
    // agree as long as the free rows come first in the catalogue.
    prefs.Set(PP_Avatar_Prefix, i, avatarsArray[i].price_ == 0 ? 1 : 0);
  }
  for (size_t i = 0; i < shipsArray.size(); ++i) {
    prefs.Set(PP_Ship_Prefix, i, shipsArray[i].price_ == 0 ? 1 : 0);
  }
  prefs.Set(PP_Coins, initialDefaultCoins);
  prefs.Save("the first-launch values will be written again next launch");
}

void Economy::LoadDataFromPreferences() {
  SavedState& prefs = saved_;

  // A missing key means on; a stored value other than 1 means off.
  const bool soundOn = prefs.Get(PP_audioOnOff, 1) == 1;
  if (soundSwitch_ != nullptr) {
    // With a switch set, the state goes to it and the economy's own flag stays untouched;
    // IsSoundOn() reads the same switch when the value is written back below.
    soundSwitch_->SetVolume(soundOn);
  } else {
    soundAndMusicOn_ = soundOn;
  }

  cameraPan = prefs.Get(PP_cameraPan, 1) == 1;
  fastAnimations = prefs.Get(PP_fastAnimations, 0) == 1;

  // Worked out once because it serves twice: as the fallback for a missing key and as the
  // replacement for a name that does not parse.
  const LanguageCode device = DeviceLanguage(engine_);
  const std::string storedLanguage = prefs.Get(PP_language, LanguageCodeName(device));
  const auto parsed = ParseLanguageCode(storedLanguage);
  if (!parsed) Log("SAVED LANGUAGE '" + storedLanguage + "' IS NO LANGUAGE: USING " + LanguageCodeName(device));
  // The parsed language passes through StoredLanguage as well, so language_ can differ from the
  // name just read. The write of PP_language near the end stores the result.
  language_ = StoredLanguage(parsed.value_or(device));

  // A stored index outside its catalogue is replaced by a fresh first-launch draw.
  auto storedIndex = [&](IntKey key, size_t catalogueSize, int32_t freeCount, bool& replaced) {
    replaced = false;
    if (prefs.Has(key)) {
      const int32_t stored = prefs.Get(key);
      // In a catalogue of 10 entries a stored 9 is kept, while 10 or -1 is redrawn. The sign is
      // tested first because the cast would turn a negative number into a huge one.
      if (stored >= 0 && static_cast<size_t>(stored) < catalogueSize) return stored;
      replaced = true;
      const int32_t drawn = DrawFirstLaunchIndex(freeCount);
      Log("SAVED " + std::string(key.name) + " INDEX " + std::to_string(stored) + " IS OUT OF RANGE: USING " +
          std::to_string(drawn));
      return drawn;
    }
    // A missing key is no damage: it is drawn without a log line and `replaced` stays false. For
    // the ship this means the drawn index is not stored by the load.
    return DrawFirstLaunchIndex(freeCount);
  };
  bool avatarReplaced = false;
  bool shipReplaced = false;
  avatarIndex = storedIndex(PP_Avatar, avatarsArray.size(), defaultUnlockedAvatars, avatarReplaced);
  shipIndex = storedIndex(PP_Ship, shipsArray.size(), defaultUnlockedShips, shipReplaced);
  // The load does not write "Ship" back, except to replace a value that cannot be used.
  if (shipReplaced) prefs.Set(PP_Ship, shipIndex);

  // The loadout itself is not read from the store: each load starts with empty slots, three for a
  // skin of tier 3. The range test gives no slots when the index has no row, as with an empty
  // catalogue.
  const size_t slots = static_cast<size_t>(shipIndex) < shipsArray.size() ? shipsArray[shipIndex].tier_ : 0;
  powerUps.assign(slots, Marivo_AttackType::BASIC);

  // Writing back stores a value for entries added to a catalogue after the first launch.
  for (size_t i = 0; i < avatarsArray.size(); ++i) {
    // The fallback applies only to a row without a stored value. With 5 free avatars, row 4 starts
    // owned and row 5 locked; a value already stored wins over the position.
    const int32_t fallback = static_cast<int32_t>(i) < defaultUnlockedAvatars ? 1 : 0;
    avatarsArray[i].unlocked_ = prefs.Get(PP_Avatar_Prefix, i, fallback) != 0;
    prefs.Set(PP_Avatar_Prefix, i, avatarsArray[i].unlocked_ ? 1 : 0);
  }
  for (size_t i = 0; i < shipsArray.size(); ++i) {
    const int32_t fallback = static_cast<int32_t>(i) < defaultUnlockedShips ? 1 : 0;
    // Any stored number but 0 reads as owned, and the write below normalises it to 1.
    shipsArray[i].unlocked_ = prefs.Get(PP_Ship_Prefix, i, fallback) != 0;
    prefs.Set(PP_Ship_Prefix, i, shipsArray[i].unlocked_ ? 1 : 0);
  }

  // A missing balance becomes the starting coins. Writing it back also makes the key exist, which
  // IsFirstLaunch() relies on to recognise a store that has been used.
  coinAmount = prefs.Get(PP_Coins, initialDefaultCoins);
  prefs.Set(PP_Coins, coinAmount);
  playedMatches = prefs.Get(PP_played_matches, 0);
  prefs.Set(PP_played_matches, playedMatches);

  const std::string fleet = prefs.Get(PP_ShipsInfo, "");
  shipsInfo = GetShipsInfoFromString(fleet);
  // Having no fleet saved is normal and stays quiet; only non-empty text that does not parse is
  // logged. Either way PlayerFleet() later supplies an empty fleet.
  if (!fleet.empty() && !shipsInfo) Log("SAVED FLEET '" + fleet + "' IS NOT A FLEET: NO SAVED ARRANGEMENT");

  // Set on every load, not just after a reset, so a store that lost this key but kept its coins is
  // marked as launched again.
  prefs.Set(PP_gameLaunched, 1);
  prefs.Set(PP_audioOnOff, IsSoundOn() ? 1 : 0);
  prefs.Set(PP_language, LanguageCodeName(language_));
  // Unlike the ship, the avatar is always written back, so one drawn for a missing key stays the
  // same on later launches once saved.
  prefs.Set(PP_Avatar, avatarIndex);
  // One save at the end commits everything set during the load.
  prefs.Save("the loaded values stay in memory");
}

void Economy::StoreMatchEnd(bool won) {
  // The count in memory is raised first and then stored, so the two stay equal.
  ++playedMatches;
  saved_.Set(PP_played_matches, playedMatches);
  // Written on the first win only; later wins and losses leave the key alone.
  if (won && saved_.Get(PP_firstMatchWon) == 0) saved_.Set(PP_firstMatchWon, 1);
  saved_.Save(nullptr);
}

bool Economy::FirstMatchWon() const { return saved_.Get(PP_firstMatchWon) != 0; }

}  // namespace Marivo
