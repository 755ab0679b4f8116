#pragma once
// The whole game in the headless world: the controller with its game screen and front
// end over the shipped assets, in-memory preferences the test can read, an ad manager the
// test controls, and the analytics events in order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/ad_manager.h"
#include "game/analytics/firebase_manager.h"
#include "game/audio/audio_manager.h"
#include "game/economy/economy.h"
#include "game/frontend/front_end.h"
#include "game/frontend/rate_window.h"
#include "game/frontend/store_popups.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"
#include "support/world.h"

namespace Marivo::frontend_testing {

// Records what the front end asks for; a rewarded video "loads" when the test says so.
// It is the controller's ad manager while it lives.
class FakeAdManager final : public AdManager {
 public:
  explicit FakeAdManager(GameManager& game) : game_(game) { game_.SetAdManager(this); }
  ~FakeAdManager() override { game_.SetAdManager(nullptr); }
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void ShowInterstitialAd() override { calls.push_back("ShowInterstitialAd"); }
  void ShowRewarded() override { calls.push_back("ShowRewarded"); }
  bool IsRewardedAdLoaded() const override { return rewardedLoaded; }
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
  std::vector<std::string> calls;
  bool rewardedLoaded = false;

 private:
  GameManager& game_;
};

class FrontEndTest : public ::testing::Test {
 protected:
  explicit FrontEndTest(bool firstLaunch = false) : world_(7, MakePrefs(firstLaunch)) {
    game_ = std::make_unique<GameManager>(world_.Engine());
    screen_ = std::make_unique<GameScreen>(world_.Engine(), *game_, world_.Root());
    game_->SetScreen(screen_.get());
    EXPECT_EQ(game_->StartUp(), "");
    world_.Advance(0.5);
  }
  ~FrontEndTest() override {
    game_->SetScreen(nullptr);
    screen_.reset();
    game_.reset();
  }
  static std::unique_ptr<engine::PreferencesStore> MakePrefs(bool firstLaunch) {
    auto prefs = std::make_unique<engine::MemoryPreferences>();
    if (!firstLaunch) {
      prefs->SetInt("Launched", 1);
      prefs->SetString("Language", "EN");
    }
    return prefs;
  }

  GameManager& Game() { return *game_; }
  Economy& Eco() { return game_->Economy(); }
  MatchEngine& Match() { return game_->MatchEngine(); }
  FrontEnd& Front() { return game_->FrontEnd(); }
  ScreenFlow& Flow() { return Front().Flow(); }
  engine::MemoryPreferences& Prefs() { return static_cast<engine::MemoryPreferences&>(*world_.Engine().preferences); }
  int Played(const std::string& clip) {
    const auto& counts = world_.Audio().PlayCounts();
    auto it = counts.find(clip);
    return it == counts.end() ? 0 : it->second;
  }
  void Press(const std::string& path) { world_.Press("FrontEnd/" + path); }
  void Tap(const engine::Node* node) {
    ASSERT_TRUE(node && node->ActiveInHierarchy());
    world_.ClickAt(node->WorldCenter());
  }
  void Back() {
    world_.Engine().input.BackKey();
    world_.Step();
  }
  // Lets a change of screen play out (the fade is 0.3 s).
  void Settle(double seconds = 0.4) { world_.Advance(seconds); }
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& e : analytics_.eventList) names.push_back(e.eventName_ + "/" + e.eventValue_);
    return names;
  }
  // Into a practice match from the main menu's button, through the pre-match screen's
  // play, with its boards built.
  void EnterPractice() {
    Press("MainMenu/Buttons/Practice");
    Settle(0.5);
    ASSERT_EQ(Flow().activeLayer_, Marivo_Layer::PreMatch);
    Game().PressLastPlayButton();
    ASSERT_TRUE(world_.AdvanceUntil(
        [&] {
          const MarivoMatch* match = Match().CurrentMatch();
          return match && (match->status_ == MatchStatus::MY_TURN || match->status_ == MatchStatus::OTHERS_TURN);
        },
        10));
  }

  FirebaseManager analytics_;
  testing_support::World world_;
  std::unique_ptr<GameManager> game_;
  std::unique_ptr<GameScreen> screen_;
};

}  // namespace Marivo::frontend_testing
