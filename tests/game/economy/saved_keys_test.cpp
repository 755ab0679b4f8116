// What the subsystems store through the saved state: each lands under the key and with
// the value type a stored file has always used, is saved at once, and reads back; a
// refused save keeps the value in memory and says on the debug log what waits.

#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "economy_test_world.h"
#include "engine/preferences.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/saved_state.h"

namespace Marivo {
namespace {

using economy_testing::DataFixture;
using economy_testing::EconomyWorld;

// A store that keeps writes in memory but refuses every save.
class RefusingPreferences final : public engine::PreferencesStore {
 public:
  // Only saving fails; the setters are inherited, so values still reach memory and can be read
  // back. The counter shows how often a save was tried.
  bool Save() override {
    ++refused_;
    return false;
  }
  int refused_ = 0;
};

// One call on SavedState and what it must leave in the store. The key is spelled out rather than
// taken from SavedKeys, so a changed key there fails the test. The value's type selects the getter
// used for the check, and readsBack may be null when there is nothing to read back.
struct StoreCase {
  const char* what;
  std::function<void(SavedState&)> store;
  const char* key;
  engine::PreferencesStore::Value value;
  std::function<bool(const SavedState&)> readsBack;
};

// Switches are stored as 0 or 1, but the rate window also uses 2, for "later", under the same key
// as 1, for "shown". In the settings rows a nullopt leaves that setting alone, so each row writes
// a single key.
const StoreCase kStoreCases[] = {
    {"sound off", [](SavedState& s) { s.StoreSoundSwitch(false); }, "SoundAndMusic", int32_t{0}, nullptr},
    {"sound on", [](SavedState& s) { s.StoreSoundSwitch(true); }, "SoundAndMusic", int32_t{1}, nullptr},
    {"rate window", [](SavedState& s) { s.StoreRateWindowShown(); }, "RateWindowShown", int32_t{1},
     [](const SavedState& s) { return s.RateWindowShown(); }},
    {"rate window later", [](SavedState& s) { s.StoreRateWindowLater(); }, "RateWindowShown", int32_t{2}, nullptr},
    {"tips before the match", [](SavedState& s) { s.StoreTipsDone(false); }, "Tuto1", int32_t{1},
     [](const SavedState& s) { return s.TipsDone(false) && !s.TipsDone(true); }},
    {"tips in the match", [](SavedState& s) { s.StoreTipsDone(true); }, "Tuto2", int32_t{1},
     [](const SavedState& s) { return s.TipsDone(true) && !s.TipsDone(false); }},
    {"consent", [](SavedState& s) { s.StoreConsentSettled(); }, "GDPR_SHOWN", int32_t{1},
     [](const SavedState& s) { return s.ConsentSettled(); }},
    {"consent accepted", [](SavedState& s) { s.StoreConsentAnswer(true); }, "GDPR_ACCEPTED", int32_t{1},
     [](const SavedState& s) { return s.ConsentSettled() && s.ConsentAnswer() == true; }},
    {"consent refused", [](SavedState& s) { s.StoreConsentAnswer(false); }, "GDPR_ACCEPTED", int32_t{0},
     [](const SavedState& s) { return s.ConsentSettled() && s.ConsentAnswer() == false; }},
    {"launch counter", [](SavedState& s) { s.StoreLaunchesSinceAppOpenAd(3); }, "ZpHP^tm2lwtK8gIT7tH$x$D",
     int32_t{3}, [](const SavedState& s) { return s.LaunchesSinceAppOpenAd() == 3; }},
    {"settings: language", [](SavedState& s) { s.StoreSettings(LanguageCode::DE, std::nullopt, std::nullopt); },
     "Language", std::string("DE"), nullptr},
    {"settings: camera pan", [](SavedState& s) { s.StoreSettings(std::nullopt, false, std::nullopt); }, "CameraPan",
     int32_t{0}, nullptr},
    {"settings: sound", [](SavedState& s) { s.StoreSettings(std::nullopt, std::nullopt, false); }, "SoundAndMusic",
     int32_t{0}, nullptr},
    {"settings: fast animations",
     [](SavedState& s) { s.StoreSettings(std::nullopt, std::nullopt, std::nullopt, true); }, "FastAnimations",
     int32_t{1}, nullptr},
};

TEST(SavedKeys, EachStoredFlagLandsUnderItsKeyWithItsTypeAndIsSavedAtOnce) {
  for (const StoreCase& c : kStoreCases) {
    // A new store for each case keeps earlier values out and lets the save count start at zero.
    engine::MemoryPreferences prefs;
    SavedState saved(prefs);
    if (c.readsBack) {
      // Must be false beforehand, or the true expected after the store would prove nothing.
      EXPECT_FALSE(c.readsBack(saved)) << c.what;
    }
    c.store(saved);
    // The fallbacks -1 and "missing" match no expected value, so a key that was never written
    // fails the comparison.
    if (const auto* number = std::get_if<int32_t>(&c.value)) {
      EXPECT_EQ(prefs.GetInt(c.key, -1), *number) << c.what;
    } else {
      EXPECT_EQ(prefs.GetString(c.key, "missing"), std::get<std::string>(c.value)) << c.what;
    }
    // Exactly one save: the value does not wait for a later one, and storing it does not save
    // twice.
    EXPECT_EQ(prefs.Saves(), 1) << c.what;
    if (c.readsBack) {
      EXPECT_TRUE(c.readsBack(saved)) << c.what;
    }
  }
}

TEST(SavedKeys, AStoreWrittenBeforeReadsTheSame) {
  engine::MemoryPreferences prefs;
  // The keys are written directly, before SavedState exists, as an earlier run would have left
  // them. Tuto1 is left out, so the tips before the match must read as not done.
  prefs.SetInt("RateWindowShown", 1);
  prefs.SetInt("Tuto2", 1);
  prefs.SetInt("GDPR_SHOWN", 1);
  prefs.SetInt("ZpHP^tm2lwtK8gIT7tH$x$D", 4);
  prefs.SetString("Language", "PT");
  prefs.SetInt("Launched", 1);
  SavedState saved(prefs);
  EXPECT_TRUE(saved.RateWindowShown());
  EXPECT_FALSE(saved.TipsDone(false));
  EXPECT_TRUE(saved.TipsDone(true));
  EXPECT_TRUE(saved.ConsentSettled());
  EXPECT_EQ(saved.LaunchesSinceAppOpenAd(), 4);
  EXPECT_EQ(ReadSaved(prefs, SavedKeys::PP_language, "EN"), "PT");
  EXPECT_EQ(ReadSaved(prefs, SavedKeys::PP_gameLaunched), 1);
  // No value was set under this key, so the caller's 7 comes back.
  EXPECT_EQ(ReadSaved(prefs, SavedKeys::PP_audioOnOff, 7), 7);  // missing: the fallback
}

TEST(SavedKeys, SettingsLeftUnchangedStoreNothingAndSaveNothing) {
  engine::MemoryPreferences prefs;
  SavedState saved(prefs);
  saved.StoreSettings(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(prefs.Saves(), 0);
  EXPECT_FALSE(prefs.HasKey("Language"));
  EXPECT_FALSE(prefs.HasKey("CameraPan"));
  EXPECT_FALSE(prefs.HasKey("SoundAndMusic"));
  // Unlike the empty settings call, this writes an explicit 0 under both tip keys, with one save
  // for the two.
  saved.ResetTips();
  EXPECT_EQ(prefs.GetInt("Tuto1", -1), 0);
  EXPECT_EQ(prefs.GetInt("Tuto2", -1), 0);
  EXPECT_EQ(prefs.Saves(), 1);
}

TEST(SavedKeys, ARefusedSaveKeepsTheValueAndSaysWhatWaits) {
  DebugSystem::Settings settings;
  settings.activate = true;
  // SavedState is not given the log, so the log must be in place before the first refused save
  // reports to it.
  DebugSystem log(settings, nullptr);
  RefusingPreferences prefs;
  SavedState saved(prefs);
  saved.StoreRateWindowShown();
  saved.StoreSoundSwitch(false);
  EXPECT_EQ(prefs.refused_, 2);
  // The refused save does not undo the write: the flag still reads as set for the rest of the run.
  EXPECT_TRUE(saved.RateWindowShown());
  EXPECT_EQ(prefs.GetInt("SoundAndMusic", -1), 0);
  EXPECT_NE(log.Text().find("PREFERENCES NOT SAVED: the rate window may be offered again"), std::string::npos);
  EXPECT_NE(log.Text().find("PREFERENCES NOT SAVED: the sound switch waits for the next save"), std::string::npos);
}

TEST(SavedKeys, TheEndOfAMatchCountsItAndRemembersTheFirstWin) {
  DataFixture fixture;
  EconomyWorld world(fixture.Root());
  ASSERT_EQ(world.StartUp(), "");
  Economy& economy = world.Economy();
  // The cast holds because EconomyWorld was given no store and so made a MemoryPreferences itself;
  // with another store passed in, it would be invalid.
  auto& prefs = static_cast<engine::MemoryPreferences&>(world.Prefs());
  // Start-up may already have saved, so the three match ends are counted from here.
  const int saves = prefs.Saves();
  // A loss, a win, then another loss: the first win is remembered at the second step and the later
  // loss does not clear it.
  const struct {
    bool won;
    int played;
    bool firstWon;
  } steps[] = {{false, 1, false}, {true, 2, true}, {false, 3, true}};
  for (const auto& step : steps) {
    economy.StoreMatchEnd(step.won);
    EXPECT_EQ(economy.PlayedMatches(), step.played);
    EXPECT_EQ(prefs.GetInt("PlayedMatches", -1), step.played);
    // With a fallback of -1, the 0 after the first loss has to be really stored; a missing key
    // would fail.
    EXPECT_EQ(prefs.GetInt("FMW", -1), step.firstWon ? 1 : 0);
    EXPECT_EQ(economy.FirstMatchWon(), step.firstWon);
  }
  // Each match end saves once, covering both the count and the first win.
  EXPECT_EQ(prefs.Saves(), saves + 3);
}

}  // namespace
}  // namespace Marivo
