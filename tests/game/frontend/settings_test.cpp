#include <algorithm>

#include <gtest/gtest.h>

#include "front_end_fixture.h"
#include "game/placement/pre_match_screen.h"

namespace Marivo::frontend_testing {
namespace {

class SettingsTest : public FrontEndTest {
 protected:
  void Open() {
    Press("MainMenu/Buttons/Settings");
    ASSERT_EQ(Flow().activeLayer_, Marivo_Layer::Settings);
  }
  void Close() { Press("Settings/Panel/Close"); }
  engine::Node* Marker(const std::string& code) {
    return Front().Menu().SettingsRoot()->Find("Panel/Flags/" + code + "/Image");
  }
};

TEST_F(SettingsTest, AChangedLanguageIsStoredOnCloseAndEveryLabelFollowsOnTheNextFrame) {
  Open();
  const int saves = Prefs().Saves();
  Press("Settings/Panel/Flags/DE");
  EXPECT_EQ(Game().Language(), LanguageCode::DE);
  EXPECT_EQ(Prefs().GetString("Language", ""), "EN");  // not stored yet
  EXPECT_FLOAT_EQ(Marker("DE")->GetImage().color.a, 1);
  EXPECT_FLOAT_EQ(Marker("EN")->GetImage().color.a, 0);
  world_.Step();
  EXPECT_EQ(Front().Menu().SettingsRoot()->Find("Panel/Title")->GetLabel().text, "Einstellungen");
  Close();
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);
  EXPECT_EQ(Prefs().GetString("Language", ""), "DE");
  EXPECT_EQ(Prefs().Saves(), saves + 1);
  EXPECT_FALSE(Front().Menu().SettingsRoot()->ActiveSelf());
}

TEST_F(SettingsTest, ALanguageChangedAndChangedBackWritesNothing) {
  Open();
  const int saves = Prefs().Saves();
  Press("Settings/Panel/Flags/RU");
  Press("Settings/Panel/Flags/EN");
  Close();
  EXPECT_EQ(Prefs().Saves(), saves);
  EXPECT_EQ(Prefs().GetString("Language", ""), "EN");
}

// The player's default name and the computer's are texts of the table, so they follow the
// language; a name of the player's own does not.
TEST_F(SettingsTest, TheDefaultNamesFollowTheLanguageIntoTheMatchHud) {
  Open();
  Press("Settings/Panel/Flags/RU");
  Close();
  EXPECT_EQ(Match().userName, "Игрок");
  EnterPractice();
  world_.Step();
  EXPECT_EQ(world_.Get("GameScreen/Hud/PlayerHud/Name").label()->text, "Игрок");
  EXPECT_EQ(Match().PlayersElements().nameText, Eco().Text("bot"));
  // A language picked while a match is under way reaches its HUDs on the next frame.
  Game().SetLanguage(LanguageCode::DE);
  world_.Step();
  EXPECT_EQ(world_.Get("GameScreen/Hud/PlayerHud/Name").label()->text, "Spieler");
  EXPECT_EQ(Match().CurrentMatch()->rivalDisplayName_, Eco().Text("bot"));
  EXPECT_EQ(Match().PlayersElements().nameText, Eco().Text("bot"));
  // A signed-in name is the player's own.
  Match().userName = "Marina";
  Game().SetLanguage(LanguageCode::EN);
  EXPECT_EQ(Match().userName, "Marina");
}

TEST(SettingsStartUpTest, APlayerWhoChoseGermanIsCalledByTheGermanDefaultNameFromTheStart) {
  auto prefs = std::make_unique<engine::MemoryPreferences>();
  prefs->SetInt("Launched", 1);
  prefs->SetString("Language", "DE");
  testing_support::World world(3, std::move(prefs));
  GameManager game(world.Engine());
  ASSERT_EQ(game.StartUp(), "");
  EXPECT_EQ(game.Language(), LanguageCode::DE);
  EXPECT_EQ(game.MatchEngine().userName, "Spieler");
}

TEST_F(SettingsTest, SoundOffIsSavedAtOnceBeforeTheSettingsClose) {
  Open();
  Press("Settings/Panel/SoundOff");
  EXPECT_FALSE(AudioManager::Instance->GetVolume());
  EXPECT_EQ(Prefs().GetInt("SoundAndMusic", -1), 0);
  const int saves = Prefs().Saves();
  EXPECT_FLOAT_EQ(AudioManager::Instance->MusicSource()->Volume(), 0);
  EXPECT_FLOAT_EQ(Front().Menu().SettingsRoot()->Find("Panel/SoundOff/Selector")->GetImage().color.a, 1);
  EXPECT_FLOAT_EQ(Front().Menu().SettingsRoot()->Find("Panel/SoundOn/Selector")->GetImage().color.a, 0);
  Close();
  EXPECT_EQ(Prefs().Saves(), saves + 1);  // the close stores the changed switch once more
  EXPECT_EQ(Prefs().GetInt("SoundAndMusic", -1), 0);
}

TEST_F(SettingsTest, CameraPanIsShownAndStoredOnClose) {
  Open();
  EXPECT_FLOAT_EQ(Front().Menu().SettingsRoot()->Find("Panel/PanOn/Selector")->GetImage().color.a, 1);
  Press("Settings/Panel/PanOff");
  EXPECT_FALSE(Game().CameraPan());
  EXPECT_EQ(Prefs().GetInt("CameraPan", -1), -1);  // stored when the settings close
  Close();
  EXPECT_EQ(Prefs().GetInt("CameraPan", -1), 0);
}

TEST_F(SettingsTest, FastAnimationsAreOffByDefaultSwitchInTurnAndAreStoredOnClose) {
  Open();
  engine::Node* tick = Front().Menu().SettingsRoot()->Find("Panel/FastAnimations/Selector");
  ASSERT_NE(tick, nullptr);
  EXPECT_FALSE(Game().FastAnimations());
  EXPECT_FLOAT_EQ(tick->GetImage().color.a, 0);
  Press("Settings/Panel/FastAnimations");
  EXPECT_TRUE(Game().FastAnimations());
  EXPECT_FLOAT_EQ(tick->GetImage().color.a, 1);
  EXPECT_EQ(Prefs().GetInt("FastAnimations", -1), -1);  // stored when the settings close
  Close();
  EXPECT_EQ(Prefs().GetInt("FastAnimations", -1), 1);
  // Switched off and on again before closing: nothing changed, nothing is stored.
  Open();
  const int saves = Prefs().Saves();
  Press("Settings/Panel/FastAnimations");
  EXPECT_FALSE(Game().FastAnimations());
  Press("Settings/Panel/FastAnimations");
  Close();
  EXPECT_EQ(Prefs().Saves(), saves);
  EXPECT_EQ(Prefs().GetInt("FastAnimations", -1), 1);
}

TEST_F(SettingsTest, HandlersActOnlyOnTheirOwnScreen) {
  auto& system = static_cast<engine::FixedSystemInfo&>(*world_.Engine().system);
  MainMenu& menu = Front().Menu();
  // Settings closed: their handlers do nothing.
  menu.PressDisableAudio();
  menu.PressRate();
  EXPECT_TRUE(AudioManager::Instance->GetVolume());
  EXPECT_EQ(system.lastLink, "");
  // Settings open: the menu's play buttons do nothing.
  Open();
  menu.PressButtonPractice();
  menu.PressButtonJustPlay();
  Settle();
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::Settings);
  EXPECT_EQ(Match().CurrentMatch(), nullptr);
  Press("Settings/Panel/Rate");
  EXPECT_EQ(system.lastLink, RateLink());
  Press("Settings/Panel/MoreGames");
  EXPECT_EQ(system.lastLink, MoreGamesLink());
  // The back key closes the settings.
  Back();
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);
}


// The computer's level goes round Easy, Normal and Hard, is kept at once, and is the level
// the next match against the computer is played at.
TEST_F(SettingsTest, TheComputerLevelGoesRoundIsKeptAndPlaysTheNextMatch) {
  EXPECT_EQ(Prefs().GetInt("ComputerLevel", -1), -1);  // never chosen: Normal
  Open();
  engine::Node* label = Front().Menu().SettingsRoot()->Find("Panel/Level/Text");
  world_.Step();
  EXPECT_EQ(label->GetLabel().text, Eco().Text("settings_level_normal"));
  const struct {
    int32_t stored;
    const char* key;
  } rounds[] = {{2, "settings_level_hard"}, {0, "settings_level_easy"}, {1, "settings_level_normal"},
                {2, "settings_level_hard"}};
  for (const auto& round : rounds) {
    const int saves = Prefs().Saves();
    Press("Settings/Panel/Level");
    world_.Step();
    EXPECT_EQ(Prefs().GetInt("ComputerLevel", -1), round.stored);
    EXPECT_EQ(Prefs().Saves(), saves + 1);
    EXPECT_EQ(label->GetLabel().text, Eco().Text(round.key));
  }
  Close();
  EnterPractice();
  EXPECT_EQ(Match().CurrentComputerLevel(), ComputerLevel::Hard);
}

}  // namespace
}  // namespace Marivo::frontend_testing

namespace Marivo::frontend_testing {
namespace {

// What a chosen level shows and sends: the pre-match screen names it when the computer is
// the rival, and a match at Easy or Hard sends "NIVEL_IA" right after its start; a Normal
// match sends only what it always did.
struct LevelCase {
  int presses;            // of the settings' level button, from Normal
  const char* mode;       // the main menu's button
  const char* labelKey;
  const char* sent;       // the NIVEL_IA value, or null for none
};

class ComputerLevelShownTest : public FrontEndTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ComputerLevelShownTest, ThePreMatchScreenNamesTheLevelAndTheMatchStartSendsIt) {
  const LevelCase& c = GetParam();
  if (c.presses > 0) {
    Press("MainMenu/Buttons/Settings");
    for (int i = 0; i < c.presses; ++i) Press("Settings/Panel/Level");
    Press("Settings/Panel/Close");
    Settle();
  }
  Press(std::string("MainMenu/Buttons/") + c.mode);
  Settle(0.6);
  ASSERT_EQ(Flow().activeLayer_, Marivo_Layer::PreMatch);
  engine::Node* label = Game().PreMatchView().Root().Find("Level");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->ActiveInHierarchy());
  EXPECT_EQ(label->GetLabel().text, Eco().Text(c.labelKey));
  EXPECT_FALSE(label->GetLabel().text.empty());

  Game().PressLastPlayButton();
  ASSERT_TRUE(world_.AdvanceUntil([&] { return Match().CurrentMatch() != nullptr; }, 20));
  world_.Step();
  const std::vector<std::string> events = Events();
  const auto start = std::find_if(events.begin(), events.end(),
                                  [](const std::string& e) { return e.rfind("PARTIDA_INICIADA/", 0) == 0; });
  ASSERT_NE(start, events.end());
  const long levelEvents = std::count_if(events.begin(), events.end(),
                                         [](const std::string& e) { return e.rfind("NIVEL_IA/", 0) == 0; });
  if (c.sent == nullptr) {
    EXPECT_EQ(levelEvents, 0);
  } else {
    EXPECT_EQ(levelEvents, 1);
    ASSERT_NE(start + 1, events.end());
    EXPECT_EQ(*(start + 1), std::string("NIVEL_IA/") + c.sent);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ComputerLevelShownTest,
                         ::testing::Values(LevelCase{2, "Practice", "settings_level_easy", "FACIL"},
                                           LevelCase{0, "Practice", "settings_level_normal", nullptr},
                                           LevelCase{1, "Practice", "settings_level_hard", "DIFICIL"},
                                           LevelCase{2, "JustPlay", "settings_level_easy", "FACIL"},
                                           LevelCase{1, "JustPlay", "settings_level_hard", "DIFICIL"}));

}  // namespace
}  // namespace Marivo::frontend_testing
