#include "game/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/clock.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "game/economy/saved_state.h"

namespace Marivo {
namespace {

// The manager over the shipped sounds, on a manual clock; each Frame() steps both the
// simulated sources and the manager, as the engine's frame does.
class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest()
      : resources_(std::filesystem::path(MARIVO_SOURCE_DIR) / "assets"),
        audio_(resources_),
        manager_(audio_, clock_, saved_) {}

  void Frame(double dt = 1.0 / 60) {
    clock_.Advance(dt);
    audio_.Update(dt);
    manager_.Update();
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) Frame();
  }

  engine::Resources resources_;
  engine::SimulatedAudio audio_;
  engine::ManualClock clock_;
  engine::MemoryPreferences prefs_;
  SavedState saved_{prefs_};
  AudioManager manager_;
};

TEST_F(AudioManagerTest, ASecondManagerStaysOutOfTheWay) {
  EXPECT_TRUE(manager_.IsInstance());
  AudioManager second(audio_, clock_, saved_);
  EXPECT_FALSE(second.IsInstance());
  EXPECT_EQ(second.MusicSource(), nullptr);
  EXPECT_EQ(second.PlaySound("click", 1), nullptr);
  EXPECT_EQ(AudioManager::Instance, &manager_);
}

TEST_F(AudioManagerTest, AFinishedEffectIsGoneAfterTheNextFrameAndCannotBeStopped) {
  engine::AudioSource* click = manager_.PlaySound("click", 0.5f);
  ASSERT_NE(click, nullptr);
  EXPECT_TRUE(click->IsPlaying());
  EXPECT_FLOAT_EQ(click->Volume(), 0.5f);
  engine::AudioSource* explosion = manager_.PlaySound("explosion_0", 1);
  EXPECT_TRUE(manager_.StopSound(explosion));  // stopped now, removed in the next frame
  EXPECT_EQ(manager_.EffectCount(), 2u);
  Frame();
  EXPECT_EQ(manager_.EffectCount(), 1u);
  Run(click->Clip()->length + 0.05);
  EXPECT_EQ(manager_.EffectCount(), 0u);
  EXPECT_FALSE(manager_.StopSound(click));
  EXPECT_EQ(audio_.PlayCounts().at("click"), 1);
}

TEST_F(AudioManagerTest, SwitchingOnMakesEveryRunningSoundAudibleAtFullVolume) {
  manager_.PlayMusic("music_menu", 0.6f);
  manager_.SetVolume(false);
  EXPECT_EQ(prefs_.GetInt("SoundAndMusic", -1), 0);
  EXPECT_EQ(prefs_.Saves(), 1);
  engine::AudioSource* quiet = manager_.PlaySound("explosion_0", 0.3f);
  engine::AudioSource* manual = manager_.PlayManualSound("win_jingle", nullptr, 0.4f);
  // Started while off: they run, silently.
  EXPECT_TRUE(quiet->IsPlaying());
  EXPECT_FLOAT_EQ(quiet->Volume(), 0);
  EXPECT_FLOAT_EQ(manual->Volume(), 0);
  EXPECT_FLOAT_EQ(manager_.MusicSource()->Volume(), 0);

  manager_.SetVolume(true);
  EXPECT_FLOAT_EQ(quiet->Volume(), 1);
  EXPECT_FLOAT_EQ(manual->Volume(), 1);
  EXPECT_FLOAT_EQ(manager_.MusicSource()->Volume(), 0.6f);  // the volume of its PlayMusic
  EXPECT_EQ(prefs_.GetInt("SoundAndMusic", -1), 1);
  EXPECT_EQ(prefs_.Saves(), 2);
}

TEST_F(AudioManagerTest, MusicStartedWhileOffComesBackAtTheLastVolumeChosenWhileOn) {
  manager_.PlayMusic("music_menu", 0.8f);
  manager_.StopMusic(false);
  manager_.SetVolume(false);
  manager_.PlayMusic("music_game", 0.6f);
  EXPECT_TRUE(manager_.IsMusicPlaying());
  EXPECT_FLOAT_EQ(manager_.MusicSource()->Volume(), 0);
  manager_.SetVolume(true);
  EXPECT_FLOAT_EQ(manager_.MusicSource()->Volume(), 0.8f);
}

TEST_F(AudioManagerTest, TheMenuTrackFadesOutInAThirdOfASecondBeforeTheGameTrack) {
  manager_.PlayMusic("music_menu", 1);
  Frame();
  manager_.PlayMusic("music_game", 0.6f);
  EXPECT_TRUE(manager_.ChangingMusic());
  Run(0.15);
  EXPECT_EQ(manager_.MusicClipName(), "music_menu");
  EXPECT_NEAR(manager_.MusicSource()->Volume(), 0.5f, 0.06f);
  Run(0.16);
  EXPECT_FALSE(manager_.ChangingMusic());
  EXPECT_EQ(manager_.MusicClipName(), "music_game");
  EXPECT_TRUE(manager_.IsMusicPlaying());
  EXPECT_FLOAT_EQ(manager_.MusicSource()->Volume(), 0.6f);
  EXPECT_EQ(audio_.PlayCounts().at("music_game"), 1);
}

TEST_F(AudioManagerTest, TheTrackAlreadyPlayingIsLeftAloneAndAFadeToNothingStopsIt) {
  manager_.PlayMusic("music_menu", 1);
  manager_.ChangeMusicVolume(0.2f);
  manager_.PlayMusic("music_menu", 0.6f);
  EXPECT_FALSE(manager_.ChangingMusic());
  EXPECT_FLOAT_EQ(manager_.MusicSource()->Volume(), 0.2f);
  EXPECT_EQ(audio_.PlayCounts().at("music_menu"), 1);

  manager_.StopMusic(true);
  Run(0.2);
  EXPECT_TRUE(manager_.IsMusicPlaying());
  Run(0.15);
  EXPECT_FALSE(manager_.IsMusicPlaying());
  EXPECT_FALSE(manager_.ChangingMusic());
}

// What is asked for in the middle of a fade wins: the track fading out, asked for again,
// plays on at the volume asked; a stop now leaves nothing to start when the fade would end.
TEST_F(AudioManagerTest, WhatIsAskedDuringAFadeDecidesWhatPlaysAfterIt) {
  struct Case {
    const char* name;
    std::function<void(AudioManager&)> fade;   // starts a fade away from the menu track
    std::function<void(AudioManager&)> during;
    bool playing;
    const char* clip;
    float volume;
  };
  const Case cases[] = {
      {"fade to nothing, then the same track", [](AudioManager& m) { m.StopMusic(true); },
       [](AudioManager& m) { m.PlayMusic("music_menu", 0.8f); }, true, "music_menu", 0.8f},
      {"fade to another, then the same track", [](AudioManager& m) { m.PlayMusic("music_game", 0.6f); },
       [](AudioManager& m) { m.PlayMusic("music_menu", 1); }, true, "music_menu", 1},
      {"fade to another, then a stop now", [](AudioManager& m) { m.PlayMusic("music_game", 0.6f); },
       [](AudioManager& m) { m.StopMusic(false); }, false, "", 0},
  };
  for (const Case& c : cases) {
    manager_.StopMusic(false);
    manager_.PlayMusic("music_menu", 1);
    Frame();
    c.fade(manager_);
    Run(0.15);
    c.during(manager_);
    Run(0.5);
    EXPECT_EQ(manager_.IsMusicPlaying(), c.playing) << c.name;
    EXPECT_FALSE(manager_.ChangingMusic()) << c.name;
    if (c.playing) {
      EXPECT_EQ(manager_.MusicClipName(), c.clip) << c.name;
      EXPECT_FLOAT_EQ(manager_.MusicSource()->Volume(), c.volume) << c.name;
    }
  }
  EXPECT_EQ(audio_.PlayCounts().count("music_game"), 0u) << "no change of track went through";
}

TEST_F(AudioManagerTest, AManualSoundReplaysOnItsSourceUntilDeletedThenPlaysNothing) {
  engine::AudioSource* zoom = manager_.PlayManualSound("zoom", nullptr, 1);
  ASSERT_NE(zoom, nullptr);
  EXPECT_TRUE(manager_.IsManualSoundPlaying(zoom));
  Run(zoom->Clip()->length + 0.1);
  // Manual sources outlive their clip.
  EXPECT_FALSE(manager_.IsManualSoundPlaying(zoom));
  EXPECT_EQ(manager_.ManualCount(), 1u);
  EXPECT_EQ(manager_.PlayManualSound("zoom_lock", zoom, 0.5f), zoom);
  EXPECT_TRUE(manager_.IsManualSoundPlaying(zoom));

  EXPECT_TRUE(manager_.DeleteManualAudioSource(zoom));
  EXPECT_FALSE(manager_.DeleteManualAudioSource(zoom));
  EXPECT_EQ(manager_.ManualCount(), 0u);
  const int before = audio_.PlayCounts().at("zoom");
  EXPECT_EQ(manager_.PlayManualSound("zoom", zoom, 1), nullptr);
  EXPECT_EQ(audio_.PlayCounts().at("zoom"), before);
  // An effect's source is not a manual one.
  engine::AudioSource* effect = manager_.PlaySound("click", 1);
  EXPECT_FALSE(manager_.DeleteManualAudioSource(effect));
  EXPECT_FALSE(manager_.IsManualSoundPlaying(effect));
}

TEST_F(AudioManagerTest, ToggleLeavesManualSoundsAlone) {
  engine::AudioSource* manual = manager_.PlayManualSound("win_jingle", nullptr, 0.7f);
  engine::AudioSource* effect = manager_.PlaySound("explosion_0", 0.7f);
  manager_.PlayMusic("music_menu", 0.6f);
  manager_.ToggleVolume();
  EXPECT_FALSE(manager_.GetVolume());
  EXPECT_FLOAT_EQ(effect->Volume(), 0);
  EXPECT_FLOAT_EQ(manager_.MusicSource()->Volume(), 0);
  EXPECT_FLOAT_EQ(manual->Volume(), 0.7f);
  EXPECT_EQ(prefs_.GetInt("SoundAndMusic", -1), 0);
  manager_.ToggleVolume();
  EXPECT_FLOAT_EQ(effect->Volume(), 1);
  EXPECT_FLOAT_EQ(manager_.MusicSource()->Volume(), 1);
  EXPECT_EQ(prefs_.GetInt("SoundAndMusic", -1), 1);
}

}  // namespace
}  // namespace Marivo
