#pragma once
// The saved state in the preferences store: every key the game keeps, spelled once in
// the table below with the type of its value, and SavedState, the one writer of the
// store. The economy owns the run's SavedState; the subsystems that keep a flag or a
// counter of their own (the sound switch, the settings, the rate window, the tips, the
// consent question, the launch counter) are handed it and ask or report through its named
// operations, so none of them spells a key or saves the store itself. docs/data.md gives
// each key's values.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "game/economy/consent_record.h"
#include "game/text/language_code.h"

namespace engine {
class PreferencesStore;
}

namespace Marivo {

struct IntKey {
  const char* name;
};
struct StringKey {
  const char* name;
};
// One key per catalogue entry: the prefix followed by the index in decimal ("Avatar_12").
struct IndexedKey {
  const char* prefix;
  std::string At(size_t index) const { return prefix + std::to_string(index); }
};

// The keys, by the names the game's code knows them by.
struct SavedKeys {
  static constexpr IntKey PP_gameLaunched{"Launched"};
  static constexpr IntKey PP_audioOnOff{"SoundAndMusic"};
  static constexpr IntKey PP_cameraPan{"CameraPan"};
  // The settings' "Fast animations": 1 plays a match's animations and waits at twice the
  // speed; 0 (or never stored) at normal speed.
  static constexpr IntKey PP_fastAnimations{"FastAnimations"};
  static constexpr StringKey PP_language{"Language"};
  static constexpr IntKey PP_Avatar{"Avatar"};
  static constexpr IntKey PP_Ship{"Ship"};
  static constexpr IndexedKey PP_Avatar_Prefix{"Avatar_"};  // + avatar index
  static constexpr IndexedKey PP_Ship_Prefix{"Ship_"};      // + ship-skin index
  static constexpr IntKey PP_Coins{"Coins"};
  static constexpr IntKey PP_played_matches{"PlayedMatches"};
  static constexpr StringKey PP_ShipsInfo{"ShipsInfo"};
  static constexpr IntKey PP_rateWindowShown{"RateWindowShown"};
  static constexpr IntKey PP_firstMatchWon{"FMW"};
  // The settings' computer level: 0 Easy, 1 Normal (the default), 2 Hard.
  static constexpr IntKey PP_computerLevel{"ComputerLevel"};
  static constexpr IntKey PP_tuto1_completed{"Tuto1"};
  static constexpr IntKey PP_tuto2_completed{"Tuto2"};
  // The consent window's: the question is settled, and the answer (1 accepted, 0 refused).
  static constexpr IntKey GDPR_SHOWN{"GDPR_SHOWN"};
  static constexpr IntKey GDPR_ACCEPTED{"GDPR_ACCEPTED"};
  // The launch screen's: launches since the last one that showed the app-open advertisement.
  static constexpr IntKey PP_TIMES_OPENED{"ZpHP^tm2lwtK8gIT7tH$x$D"};
};

// Typed reads for the screens that run before the economy exists (the splash and loading
// scenes). A missing key reads as `fallback`.
int32_t ReadSaved(const engine::PreferencesStore& store, IntKey key, int32_t fallback = 0);
std::string ReadSaved(const engine::PreferencesStore& store, StringKey key, const std::string& fallback = "");

class SavedState final : public SavedKeys, public ConsentRecord {
 public:
  explicit SavedState(engine::PreferencesStore& store) : store_(store) {}
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

  // ---- Reads ------------------------------------------------------------------------------
  int32_t Get(IntKey key, int32_t fallback = 0) const { return ReadSaved(store_, key, fallback); }
  std::string Get(StringKey key, const std::string& fallback = "") const { return ReadSaved(store_, key, fallback); }
  int32_t Get(IndexedKey key, size_t index, int32_t fallback = 0) const;
  bool Has(IntKey key) const;

  // ---- What the other subsystems keep; each is stored and saved at once -------------------
  // The audio manager's sound-and-music switch.
  void StoreSoundSwitch(bool on);
  // The settings screen's choices on closing it, saved together; a value left out is
  // unchanged, and with none the store is not saved.
  void StoreSettings(std::optional<LanguageCode> language, std::optional<bool> cameraPan,
                     std::optional<bool> soundOn, std::optional<bool> fastAnimations = std::nullopt);
  // The computer level chosen in the settings, as stored (1, Normal, when never chosen);
  // stored and saved at once.
  int32_t ComputerLevelStored() const { return Get(PP_computerLevel, 1); }
  void StoreComputerLevel(int32_t level);
  // The rate window has been offered and is not due again ("RateWindowShown" 1); after
  // its "Later" (2) a later win offers it again.
  bool RateWindowShown() const;
  void StoreRateWindowShown();
  void StoreRateWindowLater();
  // The first-match tips, by group: those before the first match and those in it.
  bool TipsDone(bool inMatch) const;
  void StoreTipsDone(bool inMatch);
  void ResetTips();
  // ConsentRecord: the consent question is settled.
  bool ConsentSettled() const override;
  void StoreConsentSettled() override;
  std::optional<bool> ConsentAnswer() const override;
  void StoreConsentAnswer(bool accepted) override;
  // Launches counted since one showed the app-open advertisement.
  int32_t LaunchesSinceAppOpenAd() const;
  void StoreLaunchesSinceAppOpenAd(int32_t count);

 private:
  // Only the economy writes the rest of the state (its reset, its load, coins, stores,
  // the fleet, the end of a match).
  friend class Economy;
  void Set(IntKey key, int32_t value);
  void Set(StringKey key, const std::string& value);
  void Set(IndexedKey key, size_t index, int32_t value);
  // Commits every write; when storage refuses, logs "PREFERENCES NOT SAVED: " + `waits`
  // (nothing when `waits` is null). False when refused.
  bool Save(const char* waits);

  engine::PreferencesStore& store_;
};

}  // namespace Marivo
