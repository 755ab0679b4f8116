#include <gtest/gtest.h>

#include "front_end_fixture.h"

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

}  // namespace
}  // namespace Marivo::frontend_testing
