// The first-launch reset, the load at every start-up and the round trip through a
// restart of the program.

#include <gtest/gtest.h>

#include <set>

#include "economy_test_world.h"
#include "game/board/fleet_codes.h"
#include "game/board/random_fleet.h"

namespace Marivo {
namespace {

using economy_testing::DataFixture;
using economy_testing::EconomyWorld;
using economy_testing::OpenFilePreferences;

// Row i is priced 0 while i < freeCount and 400 after that, so the free avatars sit at indices 0
// to freeCount - 1. With freeCount 2 and total 3 the rows are "a0,0", "a1,0" and "a2,400".
std::string AvatarsWithFree(int freeCount, int total) {
  std::string text = "Avatar,Price\n";
  for (int i = 0; i < total; ++i) text += "a" + std::to_string(i) + "," + (i < freeCount ? "0" : "400") + "\n";
  return text;
}

// The old art goes first because a test may call this twice on one fixture. Twenty names are
// cleared, so total must stay at 20 or below, or art from an earlier, larger call could be left
// behind.
void UseAvatars(DataFixture& fixture, int freeCount, int total) {
  for (int i = 0; i < 20; ++i) fixture.RemoveArt("avatar_" + std::to_string(i));
  for (int i = 0; i < total; ++i) fixture.AddArt("avatar_" + std::to_string(i));
  fixture.Write("AvatarsInfo.txt", AvatarsWithFree(freeCount, total));
}

TEST(SavedState, FirstLaunchWritesEveryKeyWithItsFirstValue) {
  DataFixture fixture;
  // The nullptr leaves the choice of store to the world. The Saves() check below casts that store
  // to MemoryPreferences, so this test must not be given a file-backed one.
  EconomyWorld world(fixture.Root(), 3, nullptr, "Spanish");
  // This has to be set before StartUp, whose reset writes it to "Coins". 750 differs from the 1000
  // coins the restart test starts with, so a reset that ignored the field would fail here.
  world.Economy().initialDefaultCoins = 750;
  ASSERT_EQ(world.StartUp(), "");
  auto& prefs = world.Prefs();

  // There is one ownership key for each catalogue entry, here four avatars and three ships. It
  // holds 1 for the entries that start unlocked and 0 for the others, and no key is written past
  // the last entry.
  const std::vector<std::pair<std::string, int32_t>> ints =
      {
          {"Launched", 1}, {"SoundAndMusic", 1}, {"CameraPan", 1}, {"RateWindowShown", 0},
          {"FMW", 0},      {"Tuto1", 0},         {"Tuto2", 0},     {"PlayedMatches", 0},
          {"Coins", 750},  {"Avatar", 0},  // two free avatars: the draw is always the first
          {"Ship", 0},     {"Avatar_0", 1},      {"Avatar_1", 1},  {"Avatar_2", 0},
          {"Avatar_3", 0}, {"Ship_0", 1},        {"Ship_1", 0},    {"Ship_2", 0},
      };
  for (const auto& [key, value] : ints) {
    EXPECT_TRUE(prefs.HasKey(key)) << key;
    // No row expects -99, so a missing key cannot pass as a stored value.
    EXPECT_EQ(prefs.GetInt(key, -99), value) << key;
  }
  EXPECT_EQ(prefs.GetString("Language"), "ES");
  // A first launch leaves "ShipsInfo" absent instead of storing an empty fleet, which is why
  // SavedFleet() has no value further down.
  for (const char* key : {"ShipsInfo", "GDPR_SHOWN", "Avatar_4", "Ship_3"}) EXPECT_FALSE(prefs.HasKey(key)) << key;
  EXPECT_GE(static_cast<engine::MemoryPreferences&>(prefs).Saves(), 2);

  Economy& game = world.Economy();
  EXPECT_EQ(game.Language(), LanguageCode::ES);
  EXPECT_TRUE(game.CameraPan());
  EXPECT_FALSE(game.FastAnimations());  // off until the player turns it on
  EXPECT_TRUE(game.IsSoundOn());
  EXPECT_EQ(game.CoinAmount(), 750);
  EXPECT_EQ(game.PlayedMatches(), 0);
  EXPECT_EQ(game.DefaultUnlockedAvatars(), 2);
  EXPECT_EQ(game.DefaultUnlockedShips(), 1);
  EXPECT_FALSE(game.SavedFleet().has_value());
  EXPECT_EQ(game.PlayerLoadout(), std::vector<Marivo_AttackType>{Marivo_AttackType::BASIC});
  EXPECT_TRUE(game.AvatarsCatalogue()[1].unlocked_);
  EXPECT_FALSE(game.AvatarsCatalogue()[2].unlocked_);
}

TEST(SavedState, RussianAndIndonesianLanguagesFallBackToEnglish) {
  DataFixture fixture;
  for (const char* device : {"Russian", "Indonesian"}) {
    EconomyWorld world(fixture.Root(), 1, nullptr, device);
    ASSERT_EQ(world.StartUp(), "");
    EXPECT_EQ(world.Prefs().GetString("Language"), "EN") << device;
    EXPECT_EQ(world.Economy().Language(), LanguageCode::EN);
  }
  // A stored language is read back through the same mapping and stored again.
  const std::vector<std::pair<std::string, std::string>> stored = {
      {"RU", "EN"}, {"ID", "EN"}, {"DE", "DE"}, {"PT", "PT"}, {"xx", "IT"},  // no language: the device's
      {"", "IT"},   {"it", "IT"}, {"7", "IT"},
  };
  for (const auto& [value, expected] : stored) {
    // Each row gets its own world, so no stored language carries over. With "Launched" set,
    // start-up loads the stored value instead of doing the reset. The Italian device separates the
    // two outcomes: RU and ID are known codes that map to EN, while "xx", "7" and the empty string
    // fall through to IT.
    EconomyWorld world(fixture.Root(), 1, nullptr, "Italian");
    world.Prefs().SetInt("Launched", 1);
    world.Prefs().SetString("Language", value);
    ASSERT_EQ(world.StartUp(), "");
    EXPECT_EQ(world.Prefs().GetString("Language"), expected) << value;
    EXPECT_EQ(LanguageCodeName(world.Economy().Language()), expected) << value;
  }
}

TEST(SavedState, TheFirstLaunchAvatarIsNeverTheLastFreeOne) {
  for (const int freeCount : {1, 2, 3}) {
    DataFixture fixture;
    UseAvatars(fixture, freeCount, 5);
    std::set<int32_t> drawn;
    // Forty seeds give both permitted avatars ample chance to appear when three are free. The
    // expected set is exact, so a draw that always returned 0 would fail as well.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      EconomyWorld world(fixture.Root(), seed);
      ASSERT_EQ(world.StartUp(), "");
      // If the key were missing, -1 would enter the set and break the comparison.
      drawn.insert(world.Prefs().GetInt("Avatar", -1));
      EXPECT_EQ(world.Economy().PlayerAvatarIndex(), world.Prefs().GetInt("Avatar", -1));
    }
    // The draw leaves out the last free index: three free avatars give 0 or 1, and two give only
    // 0. With a single free avatar nothing else is left, so 0 is used after all.
    const std::set<int32_t> expected = freeCount == 3 ? std::set<int32_t>{0, 1} : std::set<int32_t>{0};
    EXPECT_EQ(drawn, expected) << freeCount << " free avatars";
  }
}

TEST(SavedState, EntriesAddedAfterTheFirstLaunchGetTheirOwnership) {
  DataFixture fixture;
  UseAvatars(fixture, 5, 5);
  testing_support::TempDir home("marivo-prefs");
  const auto path = home.Path() / "preferences";
  {
    // The inner scope destroys the first world before the second one opens the same file.
    EconomyWorld world(fixture.Root(), 1, OpenFilePreferences(path));
    ASSERT_EQ(world.StartUp(), "");
  }
  // The next version ships a sixth free avatar (index 5) and a priced one (index 6).
  UseAvatars(fixture, 6, 7);
  EconomyWorld world(fixture.Root(), 1, OpenFilePreferences(path));
  // Checked before StartUp, to prove that the load itself adds the key and that it did not come
  // from the first run.
  ASSERT_FALSE(world.Prefs().HasKey("Avatar_5"));
  ASSERT_EQ(world.StartUp(), "");
  EXPECT_EQ(world.Economy().DefaultUnlockedAvatars(), 6);
  EXPECT_TRUE(world.Economy().AvatarsCatalogue()[5].unlocked_);
  EXPECT_FALSE(world.Economy().AvatarsCatalogue()[6].unlocked_);
  EXPECT_EQ(world.Prefs().GetInt("Avatar_5", -1), 1);
  // A priced newcomer gets an explicit 0. The default of -1 tells that apart from a key that was
  // never written.
  EXPECT_EQ(world.Prefs().GetInt("Avatar_6", -1), 0);
}

TEST(SavedState, StoredIndicesOutsideTheCataloguesAreReplaced) {
  DataFixture fixture;
  EconomyWorld world(fixture.Root());
  // Without "Launched" the start-up would count as a first launch, and its reset would overwrite
  // the bad indices before the load could judge them.
  world.Prefs().SetInt("Launched", 1);
  world.Prefs().SetInt("Avatar", 99);
  world.Prefs().SetInt("Ship", -1);
  ASSERT_EQ(world.StartUp(), "");
  EXPECT_EQ(world.Economy().PlayerAvatarIndex(), 0);
  EXPECT_EQ(world.Economy().PlayerShipIndex(), 0);
  // The replacement is written back as well as used in memory. The default is -5 because -1 is the
  // bad value stored for "Ship" above.
  EXPECT_EQ(world.Prefs().GetInt("Avatar", -5), 0);
  EXPECT_EQ(world.Prefs().GetInt("Ship", -5), 0);
  EXPECT_EQ(world.Economy().PlayerLoadout().size(), 1u);
  EXPECT_NE(world.LogText().find("SAVED Avatar INDEX 99 IS OUT OF RANGE: USING 0"), std::string::npos);
  EXPECT_NE(world.LogText().find("SAVED Ship INDEX -1 IS OUT OF RANGE: USING 0"), std::string::npos);
}

TEST(SavedState, TheSlotsFollowTheSelectedSkinsTier) {
  DataFixture fixture;
  for (const auto& [ship, slots] : std::vector<std::pair<int32_t, size_t>>{{0, 1}, {1, 2}, {2, 3}}) {
    EconomyWorld world(fixture.Root());
    world.Prefs().SetInt("Launched", 1);
    // No ownership key is stored for any ship here, yet the selected index is kept and decides the
    // number of slots.
    world.Prefs().SetInt("Ship", ship);
    ASSERT_EQ(world.StartUp(), "");
    EXPECT_EQ(world.Economy().PlayerLoadout(), std::vector<Marivo_AttackType>(slots, Marivo_AttackType::BASIC)) << ship;
    // A valid "Ship" is the store's to write; the load leaves it.
    EXPECT_EQ(world.Prefs().GetInt("Ship", -1), ship);
  }
}

// Remembers the last state it was given and counts the calls, so a test can tell one restore from
// several. It starts switched on, so a restored "off" is a visible change.
class RecordingSoundSwitch : public SoundSwitch {
 public:
  void SetVolume(bool on) override {
    on_ = on;
    ++calls;
  }
  bool IsOn() const override { return on_; }
  int calls = 0;

 private:
  bool on_ = true;
};

TEST(SavedState, TheSoundSwitchCameraPanAndFastAnimationsAreRestored) {
  DataFixture fixture;
  EconomyWorld world(fixture.Root());
  RecordingSoundSwitch sound;
  // The switch must be attached before StartUp, because the load is what calls it. It is a local
  // of this test, so Economy must not delete it.
  world.Economy().SetSoundSwitch(&sound);
  world.Prefs().SetInt("Launched", 1);
  // These three values are each the opposite of what a first launch gives, so a setting that was
  // not loaded cannot pass by keeping its default.
  world.Prefs().SetInt("SoundAndMusic", 0);
  world.Prefs().SetInt("CameraPan", 0);
  world.Prefs().SetInt("FastAnimations", 1);
  ASSERT_EQ(world.StartUp(), "");
  EXPECT_TRUE(world.Economy().FastAnimations());
  EXPECT_EQ(sound.calls, 1);
  EXPECT_FALSE(world.Economy().IsSoundOn());
  EXPECT_FALSE(world.Economy().CameraPan());
  EXPECT_EQ(world.Prefs().GetInt("SoundAndMusic", -1), 0);
  EXPECT_EQ(world.Prefs().GetInt("CameraPan", -1), 0);
}

TEST(SavedState, ASavedFleetThatIsNoFleetLoadsAsNone) {
  DataFixture fixture;
  EconomyWorld world(fixture.Root());
  world.Prefs().SetInt("Launched", 1);
  // Each group holds direction, length, row and column. The first group has that form, but the
  // second has 'x' for its row, and the whole string is then dropped instead of keeping the
  // readable ship. StartUp still succeeds, so a bad fleet is logged but does not stop the program.
  world.Prefs().SetString("ShipsInfo", "3400#33x2");
  ASSERT_EQ(world.StartUp(), "");
  EXPECT_FALSE(world.Economy().SavedFleet().has_value());
  EXPECT_NE(world.LogText().find("SAVED FLEET '3400#33x2' IS NOT A FLEET"), std::string::npos);
}

TEST(SavedState, EverythingComesBackAfterARestart) {
  DataFixture fixture;
  testing_support::TempDir home("marivo-prefs");
  const auto path = home.Path() / "preferences";
  // Declared outside the block so that it outlives the first world and can be compared with what
  // the second one loads.
  std::vector<Ship> fleet;
  {
    EconomyWorld world(fixture.Root(), 5, OpenFilePreferences(path), "French");
    ASSERT_EQ(world.StartUp(), "");
    Economy& game = world.Economy();
    game.AddCoins(-300, false);
    // What the stores and the pre-match screen write, each with its own save.
    world.Prefs().SetInt("Avatar_3", 1);
    world.Prefs().SetInt("Avatar", 3);
    world.Prefs().SetInt("Ship_2", 1);
    world.Prefs().SetInt("Ship", 2);
    ASSERT_TRUE(world.Prefs().Save());
    Grid grid;
    // The grid is only working space for the placement; the ships in `fleet` are what gets stored.
    GetRandomShipsInfo(grid, fleet, world.Engine().random.operator*());
    world.Prefs().SetString("ShipsInfo", GetStringFromShipsInfo(fleet).value());
    ASSERT_TRUE(world.Prefs().Save());
    // This save comes after the direct writes above. The checks in the second world show that it
    // leaves those keys alone.
    game.AddCoins(125, true);
    EXPECT_EQ(game.CoinAmount(), 1000 - 300 + 125);
  }
  // Seed and device language both differ from the first run, so anything drawn or detected anew
  // would show up as a difference.
  EconomyWorld world(fixture.Root(), 9, OpenFilePreferences(path), "German");
  ASSERT_EQ(world.StartUp(), "");
  Economy& game = world.Economy();
  EXPECT_EQ(game.CoinAmount(), 825);
  EXPECT_EQ(game.PlayerAvatarIndex(), 3);
  EXPECT_TRUE(game.AvatarsCatalogue()[3].unlocked_);
  EXPECT_EQ(game.PlayerShipIndex(), 2);
  EXPECT_TRUE(game.ShipsCatalogue()[2].unlocked_);
  EXPECT_EQ(game.PlayerLoadout().size(), 3u);
  EXPECT_EQ(game.Language(), LanguageCode::FR);  // the first launch's device language stays
  ASSERT_TRUE(game.SavedFleet().has_value());
  EXPECT_EQ(*game.SavedFleet(), fleet);
}

// A damaged file that lost its "Launched" line is repaired, not taken for a first launch:
// the coins and the matches played stay.
TEST(SavedState, AFileThatLostOnlyItsLaunchedLineKeepsItsCoins) {
  DataFixture fixture;
  testing_support::TempDir home("marivo-prefs");
  const auto path = home.Path() / "preferences";
  // The damaged line has lost its value as well as a letter of its key, and it stands between two
  // intact entries, so reading must go on past it. The temporary stream closes at the end of this
  // statement, before the world opens the file.
  std::ofstream(path) << "marivo-preferences 1\ni\tCoins\t1270\ni\tLa#nched\n\ni\tPlayedMatches\t18\nend\n";
  EconomyWorld world(fixture.Root(), 1, OpenFilePreferences(path));
  ASSERT_EQ(world.StartUp(), "");
  EXPECT_EQ(world.Economy().CoinAmount(), 1270);
  EXPECT_EQ(world.Economy().PlayedMatches(), 18);
  // The repair puts the key back, so the next start-up finds it.
  EXPECT_EQ(world.Prefs().GetInt("Launched"), 1);
}

}  // namespace
}  // namespace Marivo
