// The launch screen: the launch counter, the wait for an app-open ad, and that the screen
// always ends.

#include "game/ads/app_open_ad_loading.h"

#include <gtest/gtest.h>

#include "fake_ads_sdk.h"
#include "game/ads/admob_ads_manager.h"
#include "support/world.h"

namespace Marivo {
namespace {

using ads_testing::FakeAdsSdk;

class LaunchTest : public ::testing::Test {
 protected:
  LaunchTest() {
    ads_.m_useAppOpenAd = true;
    world_.Engine().updates.Add(this, 10, [this](float) {
      sdk_.Drain();
      ads_.Update();
    });
    world_.Advance(0.5);
    ads_.Start();
    sdk_.CompleteInit();
  }
  ~LaunchTest() override { world_.Engine().updates.RemoveAll(this); }

  // One launch of the app: a fresh launch screen over the same stored preferences.
  void Launch() {
    ads_.SetCheckForAppOpenAdAtStartup(true);
    screen_ = std::make_unique<AppOpenAdLoading>(world_.Engine(), &ads_, saved_, world_.Root());
    screen_->m_StopApp.push_back([this] { ++stops_; });
    screen_->m_InitApp.push_back([this] { ++inits_; });
    screen_->Start();
  }
  int Stored() { return world_.Engine().preferences->GetInt(AppOpenAdLoading::PP_TIMES_OPENED, -1); }
  std::shared_ptr<ads_testing::FakeAd> LoadAppOpen() {
    world_.Step();
    auto ad = sdk_.Answer(sdk_.appOpenLoads.back(), true);
    world_.Step();
    return ad;
  }

  testing_support::World world_;
  SavedState saved_{*world_.Engine().preferences};
  engine::FixedSystemInfo system_;
  FakeAdsSdk sdk_;
  AdmobAdsManager ads_{sdk_, *world_.Engine().clock, system_};
  std::unique_ptr<AppOpenAdLoading> screen_;
  int stops_ = 0, inits_ = 0;
};

TEST_F(LaunchTest, WithFrequencyTwoEverySecondLaunchWaitsForAnAd) {
  Launch();
  EXPECT_EQ(Stored(), 1);
  EXPECT_TRUE(screen_->IsShowing());
  world_.Advance(1.9);
  EXPECT_EQ(inits_, 0);
  world_.Advance(0.2);
  EXPECT_FALSE(screen_->IsShowing());
  EXPECT_EQ(inits_, 1);

  Launch();
  EXPECT_EQ(Stored(), 0);
  // The ad arrives within the wait: shown, and the game starts when it is dismissed.
  auto ad = LoadAppOpen();
  EXPECT_EQ(ad->shows, 1);
  world_.Advance(5);
  EXPECT_TRUE(screen_->IsShowing());
  ad->events.onClosed();
  world_.Step();
  EXPECT_FALSE(screen_->IsShowing());
  EXPECT_EQ(inits_, 2);

  Launch();
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(stops_, 3);
}

TEST_F(LaunchTest, WithFrequencyOneEveryLaunchWaitsAndALateAdIsKeptForLater) {
  ads_.m_appOpenAdFrequency = 1;
  for (int launch = 0; launch < 2; ++launch) {
    Launch();
    EXPECT_EQ(Stored(), 0);
    world_.Advance(2.1);
    EXPECT_EQ(inits_, launch + 1);
  }
  auto ad = LoadAppOpen();
  EXPECT_EQ(ad->shows, 0);
  EXPECT_TRUE(ads_.IsAppOpenAdLoaded());
}

TEST_F(LaunchTest, WithoutAppOpenAdsTheGameStartsAtOnce) {
  ads_.m_useAppOpenAd = false;
  Launch();
  EXPECT_EQ(inits_, 1);
  EXPECT_FALSE(screen_->IsShowing());
  EXPECT_EQ(Stored(), -1);
  AppOpenAdLoading noAds(world_.Engine(), nullptr, saved_, world_.Root());
  bool started = false;
  noAds.m_InitApp.push_back([&] { started = true; });
  noAds.Start();
  EXPECT_TRUE(started);
}

TEST_F(LaunchTest, AnAdAlreadyLoadedShowsAtOnce) {
  auto ad = LoadAppOpen();
  world_.Engine().preferences->SetInt(AppOpenAdLoading::PP_TIMES_OPENED, 1);
  Launch();
  EXPECT_EQ(ad->shows, 1);
  EXPECT_EQ(inits_, 0);
  ad->events.onClosed();
  world_.Step();
  EXPECT_EQ(inits_, 1);
}

TEST_F(LaunchTest, AnAdThatIsRefusedOrFailsToShowStillEndsTheScreen) {
  auto ad = LoadAppOpen();
  world_.Engine().preferences->SetInt(AppOpenAdLoading::PP_TIMES_OPENED, 1);
  ads_.SetAppPausedInternally();  // the manager refuses this one show
  Launch();
  EXPECT_EQ(ad->shows, 0);
  EXPECT_FALSE(screen_->IsShowing());
  EXPECT_EQ(inits_, 1);

  world_.Engine().preferences->SetInt(AppOpenAdLoading::PP_TIMES_OPENED, 1);
  Launch();
  ASSERT_EQ(ad->shows, 1);
  ad->events.onFailedToShow("gone");
  world_.Advance(0.1);
  EXPECT_FALSE(screen_->IsShowing());
  EXPECT_EQ(inits_, 2);
}

}  // namespace
}  // namespace Marivo
