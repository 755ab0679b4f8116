#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/frontend/loading_screen.h"
#include "game/frontend/splash_screen.h"
#include "support/world.h"

namespace Marivo {
namespace {

std::unique_ptr<engine::MemoryPreferences> Prefs(std::initializer_list<std::pair<const char*, int>> ints,
                                                 const char* language = nullptr) {
  auto prefs = std::make_unique<engine::MemoryPreferences>();
  for (const auto& [key, value] : ints) prefs->SetInt(key, value);
  if (language) prefs->SetString("Language", language);
  return prefs;
}

int JinglePlays(testing_support::World& world) {
  auto it = world.Audio().PlayCounts().find("splash_jingle");
  return it == world.Audio().PlayCounts().end() ? 0 : it->second;
}

TEST(Splash, TheJinglePlaysOnTheFirstLaunchAndThenByTheSoundSwitch) {
  struct Case {
    const char* what;
    std::unique_ptr<engine::MemoryPreferences> prefs;
    int plays;
  };
  Case cases[] = {
      {"first launch, nothing stored", Prefs({}), 1},
      {"first launch with the sound off", Prefs({{"SoundAndMusic", 0}}), 1},
      {"later launch, sound on", Prefs({{"Launched", 1}, {"SoundAndMusic", 1}}), 1},
      {"later launch, sound off", Prefs({{"Launched", 1}, {"SoundAndMusic", 0}}), 0},
      {"later launch, switch never stored", Prefs({{"Launched", 1}}), 0},
  };
  for (auto& c : cases) {
    testing_support::World world(1, std::move(c.prefs));
    int scenes = 0;
    SplashAnimFunctions splash(world.Engine(), world.Root(), [&] { ++scenes; });
    EXPECT_FALSE(splash.AS()->IsPlaying()) << c.what;  // never by itself
    world.Advance(1.0);
    EXPECT_EQ(JinglePlays(world), c.plays) << c.what;
    EXPECT_EQ(scenes, 0) << c.what;
    world.Advance(1.3);
    EXPECT_EQ(scenes, 1) << c.what;  // the loading screen follows once
  }
}

TEST(Loading, TheWordFollowsTheStoredLanguageOrTheDevices) {
  {
    testing_support::World world(1, Prefs({{"Launched", 1}}, "RU"));
    LoadingScene loading(world.Engine(), world.Root(), nullptr);
    loading.SetLoadingText();
    EXPECT_EQ(loading.loadingText()->GetLabel().text, "");
  }
  {
    testing_support::World world(1, Prefs({}));
    static_cast<engine::FixedSystemInfo&>(*world.Engine().system).languageName = "Spanish";
    LoadingScene loading(world.Engine(), world.Root(), nullptr);
    loading.SetLoadingText();
    EXPECT_EQ(loading.loadingText()->GetLabel().text, "CARGANDO");
  }
  EXPECT_EQ(LoadingScene::LoadingWord(LanguageCode::IT), "CARICAMENTO IN CORSO");
  EXPECT_EQ(LoadingScene::LoadingWord(LanguageCode::ID), "");
}

TEST(Loading, ASimulatedBarIsHalfFullHalfwayWhateverCameBefore) {
  testing_support::World world(1, Prefs({{"Launched", 1}}, "EN"));
  world.Advance(3.7);  // the splash's time, say
  int opened = 0;
  LoadingScene loading(world.Engine(), world.Root(), [&] { ++opened; });
  loading.simulateLoading = true;
  loading.loadingTime = 10;
  loading.Start();
  world.Advance(5.0);
  EXPECT_NEAR(loading.fillerImage()->GetImage().fillAmount, 0.5f, 0.01f);
  EXPECT_EQ(opened, 0);
  world.Advance(5.4);  // full, then the fade-out, then the game
  EXPECT_EQ(opened, 1);
}

TEST(Loading, TheBarFollowsTheRealLoadAndIsFullFromNinetyPercent) {
  EXPECT_FLOAT_EQ(LoadingScene::FillFor(0.45f), 0.5f);
  EXPECT_FLOAT_EQ(LoadingScene::FillFor(0.9f), 1.0f);
  EXPECT_FLOAT_EQ(LoadingScene::FillFor(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(LoadingScene::FillFor(0.0f), 0.0f);
  testing_support::World world(1, Prefs({{"Launched", 1}}, "DE"));
  int opened = 0;
  LoadingScene loading(world.Engine(), world.Root(), [&] { ++opened; });
  loading.Start();
  EXPECT_EQ(loading.loadingText()->GetLabel().text, "LADEN");
  ASSERT_TRUE(world.AdvanceUntil([&] { return opened > 0; }, 30));
  EXPECT_EQ(opened, 1);
  EXPECT_FLOAT_EQ(loading.fillerImage()->GetImage().fillAmount, 1.0f);
}

}  // namespace
}  // namespace Marivo
