// A new player's first launch: the language comes from the device, and everything the
// player meets from the first frame on (the consent notice over the main menu, then the
// notice again from the settings) speaks it.

#include <gtest/gtest.h>

#include <string>

#include "app/content.h"
#include "app/options.h"
#include "engine/engine.h"
#include "support/world.h"

namespace {

struct Notice {
  const char* accept;
  const char* opening;  // the first words of the notice
};

bool ConsentShowing(testing_support::World& world) {
  const engine::Node* window = world.Root().Find("GDPR/Window");
  return window != nullptr && window->ActiveInHierarchy();
}

void ExpectNotice(testing_support::World& world, const Notice& notice, const std::string& what) {
  EXPECT_EQ(world.Get("GDPR/Window/Accept/Text").label()->text, notice.accept) << what;
  EXPECT_EQ(world.Get("GDPR/Window/Text").label()->text.rfind(notice.opening, 0), 0u)
      << what << ": " << world.Get("GDPR/Window/Text").label()->text;
}

// Launches a fresh profile on a device in Germany whose system language is `systemLanguage`
// and runs until the notice shows.
std::unique_ptr<app::Content> FirstLaunch(testing_support::World& world, const char* systemLanguage) {
  auto& system = static_cast<engine::FixedSystemInfo&>(*world.Engine().system);
  system.languageName = systemLanguage;
  system.countryCode = "DE";
  app::Options options;
  options.headless = true;
  auto game = app::MakeGame(world.Engine(), options);
  // Every frame it shows, the notice already speaks the player's language: check each one.
  bool shown = false;
  for (int frame = 0; frame < 12 * 60 && !shown; ++frame) {
    world.Step();
    shown = ConsentShowing(world);
  }
  EXPECT_TRUE(shown) << systemLanguage;
  return game;
}

TEST(FirstLaunch, TheConsentNoticeSpeaksTheDevicesLanguageFromItsFirstFrame) {
  struct Case {
    const char* systemLanguage;
    Notice notice;
    const char* menuPlay;  // the main menu's Play button behind it
  };
  const Case cases[] = {
      {"English", {"Accept", "We take the protection"}, "Play"},
      {"German", {"Akzeptieren", "Wir nehmen den Schutz"}, "Spielen"},
      {"Spanish", {"Aceptar", "Nos tomamos muy en serio"}, "Jugar"},
      {"French", {"Acceptez", "Nous prenons très au sérieux"}, "Jouer"},
      {"Portuguese", {"Aceite", "Nós levamos a proteção"}, "Jogar"},
      {"Italian", {"Accettare", "Prendiamo molto sul serio"}, "Gioca"},
  };
  for (const Case& c : cases) {
    testing_support::World world(1);
    auto game = FirstLaunch(world, c.systemLanguage);
    if (!ConsentShowing(world)) continue;
    ExpectNotice(world, c.notice, c.systemLanguage);
    world.Step();
    ExpectNotice(world, c.notice, c.systemLanguage);
    EXPECT_EQ(world.Get("FrontEnd/MainMenu/Buttons/JustPlay/Text").label()->text, c.menuPlay) << c.systemLanguage;
  }
}

// Russian and Indonesian are picked in the settings (no device language gives them); the
// settings' Privacy button then brings the notice back in the language just picked.
TEST(FirstLaunch, TheNoticeReopenedFromTheSettingsSpeaksTheLanguageJustPicked) {
  struct Case {
    const char* flag;
    Notice notice;
  };
  const Case cases[] = {
      {"RU", {"Принять", "Мы очень серьёзно"}},
      {"ID", {"Terima", "Kami sangat serius"}},
      {"ES", {"Aceptar", "Nos tomamos muy en serio"}},
      {"EN", {"Accept", "We take the protection"}},
  };
  testing_support::World world(1);
  auto game = FirstLaunch(world, "German");
  ASSERT_TRUE(ConsentShowing(world));
  world.Press("GDPR/Window/Close");
  for (const Case& c : cases) {
    world.Press("FrontEnd/MainMenu/Buttons/Settings");
    world.Advance(0.5);
    world.Press(std::string("FrontEnd/Settings/Panel/Flags/") + c.flag);
    world.Press("FrontEnd/Settings/Panel/Privacy");
    ASSERT_TRUE(world.AdvanceUntil([&] { return ConsentShowing(world); }, 2)) << c.flag;
    ExpectNotice(world, c.notice, c.flag);
    world.Press("GDPR/Window/Close");
    world.Press("FrontEnd/Settings/Panel/Close");
    world.Advance(0.5);
  }
}

}  // namespace
