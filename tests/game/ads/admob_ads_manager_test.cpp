// The ad manager's rules against a hand-driven SDK and a manual clock: the scheduler and
// its intervals, the show rules, the app-open rules on a return to the app, metrics, the
// banner's lifecycle and its sizing.

#include "game/ads/admob_ads_manager.h"

#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/system_info.h"
#include "fake_ads_sdk.h"

namespace Marivo {
namespace {

using ads_testing::FakeAdsSdk;
using Ctx = AdmobAdsManager::AdLogContext;
using Format = AdmobAdsManager::AdFormat;
using Metric = AdmobAdsManager::AdMetric;

class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManagerTest() {
    logs_ = AdmobAdsManager::OnLogSent.Add([this](const std::string& text, Ctx) { log_.push_back(text); });
    rewards_ = AdmobAdsManager::OnRewardEarned.Add([this] { ++rewardsEarned_; });
    manager_.m_useInterstitial = manager_.m_useRewarded = manager_.m_useRewardedInterstitial = true;
    manager_.m_useAppOpenAd = manager_.m_useBanner = true;
    manager_.m_androidInterstitialID = "own/interstitial";
    manager_.m_androidRewardedID = "own/rewarded";
    // The game's clock has moved a little by the time the ad manager starts.
    clock_.Set(1);
  }

  // Start-up and the SDK's initialisation, then one frame of the scheduler.
  void StartInitialised() {
    manager_.Start();
    sdk_.CompleteInit();
    Frame();
  }
  void Frame() {
    manager_.Update();
    sdk_.Drain();
  }
  void At(double seconds) { clock_.Set(seconds); }
  bool Logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }
  std::string LastLog() const { return log_.empty() ? "" : log_.back(); }

  // Loads and shows an interstitial, then closes it at `closeAt`.
  void ShowAndCloseInterstitial(double closeAt) {
    FakeAdsSdk::Fill(sdk_.interstitials.back());
    sdk_.Drain();
    manager_.ShowInterstitialAd();
    ASSERT_EQ(sdk_.interstitials.back()->shows, 1) << LastLog();
    At(closeAt);
    sdk_.interstitials.back()->events.onClosed();
    sdk_.Drain();
  }

  engine::ManualClock clock_;
  engine::FixedSystemInfo system_;
  FakeAdsSdk sdk_;
  int64_t utc_ = 1'700'000'000;
  AdmobAdsManager manager_{sdk_, clock_, system_, [this] { return utc_; }};
  std::vector<std::string> log_;
  int rewardsEarned_ = 0;
  AdEvent<const std::string&, Ctx>::Subscription logs_;
  AdEvent<>::Subscription rewards_;
};

TEST_F(AdsManagerTest, NothingIsRequestedBeforeInitialisationAndEverythingOnTheFirstFrameAfter) {
  manager_.Start();
  EXPECT_EQ(log_.front(), "Initializing Admob SDK...");
  manager_.Update();
  manager_.RequestInterstitial();
  EXPECT_EQ(LastLog(), "Admob SDK not initialized. Request interstitial cancelled");
  manager_.ShowRewarded();
  EXPECT_EQ(LastLog(), "Admob SDK not initialized. Show rewarded ad cancelled");
  EXPECT_TRUE(sdk_.all.empty());

  sdk_.CompleteInit();
  EXPECT_TRUE(manager_.IsSDKInitialized());
  EXPECT_TRUE(Logged("Admob SDK initialized. Version: fake 1.0"));
  Frame();
  ASSERT_EQ(sdk_.interstitials.size(), 1u);
  EXPECT_EQ(sdk_.interstitials[0]->unitId, "own/interstitial");
  EXPECT_TRUE(sdk_.interstitials[0]->loadCalled);
  EXPECT_EQ(sdk_.rewardeds.size(), 1u);
  EXPECT_EQ(sdk_.rewardedInterstitialLoads.size(), 1u);
  EXPECT_EQ(sdk_.appOpenLoads.size(), 1u);

  // Loaded on a later frame: shown at once, no interval to wait for.
  FakeAdsSdk::Fill(sdk_.interstitials[0]);
  sdk_.Drain();
  EXPECT_TRUE(manager_.WillInterstitialBeShown());
  manager_.ShowInterstitialAd();
  EXPECT_EQ(LastLog(), "Interstitial is loaded -> Showing interstitial...");
  EXPECT_EQ(sdk_.interstitials[0]->shows, 1);
}

TEST_F(AdsManagerTest, AnSdkAnswerWaitsForTheMainThread) {
  StartInitialised();
  FakeAdsSdk::Fill(sdk_.interstitials[0]);
  EXPECT_FALSE(Logged("[Interstitial.OnLoadedEvent]"));
  EXPECT_TRUE(manager_.m_interstitialRequested);
  sdk_.Drain();
  EXPECT_TRUE(Logged("[Interstitial.OnLoadedEvent]"));
  EXPECT_FALSE(manager_.m_interstitialRequested);
}

TEST_F(AdsManagerTest, AnInterstitialWaitsThirtySecondsAfterTheLastFullScreenAd) {
  StartInitialised();
  // A rewarded video closes at 100 s.
  FakeAdsSdk::Fill(sdk_.rewardeds[0]);
  FakeAdsSdk::Fill(sdk_.interstitials[0]);
  sdk_.Drain();
  manager_.ShowRewarded();
  At(100);
  sdk_.rewardeds[0]->events.onClosed();
  sdk_.Drain();

  At(129);
  EXPECT_FALSE(manager_.WillInterstitialBeShown());
  manager_.ShowInterstitialAd();
  EXPECT_EQ(LastLog(), "Max interstitial interval has not been reached. Show interstitial cancelled");
  EXPECT_EQ(sdk_.interstitials[0]->shows, 0);
  At(130);
  manager_.ShowInterstitialAd();
  EXPECT_EQ(sdk_.interstitials[0]->shows, 1);
}

TEST_F(AdsManagerTest, ARewardedVideoNeedsNoIntervalAfterAnInterstitial) {
  StartInitialised();
  ShowAndCloseInterstitial(50);
  FakeAdsSdk::Fill(sdk_.rewardeds[0]);
  sdk_.Drain();
  manager_.ShowRewarded();
  EXPECT_EQ(sdk_.rewardeds[0]->shows, 1);
  EXPECT_TRUE(manager_.m_appPausedInternally);
}

TEST_F(AdsManagerTest, RewardIsEarnedOnlyThroughTheRewardEvent) {
  StartInitialised();
  FakeAdsSdk::Fill(sdk_.rewardeds[0]);
  sdk_.Drain();
  manager_.ShowRewarded();
  sdk_.rewardeds[0]->events.onClosed();
  sdk_.Drain();
  EXPECT_EQ(rewardsEarned_, 0);
  // Closed: the next video is asked for at once.
  ASSERT_EQ(sdk_.rewardeds.size(), 2u);
  FakeAdsSdk::Fill(sdk_.rewardeds[1]);
  sdk_.Drain();
  manager_.ShowRewarded();
  sdk_.rewardeds[1]->events.onUserEarnedReward();
  sdk_.Drain();
  EXPECT_EQ(rewardsEarned_, 1);
  EXPECT_TRUE(Logged("[Rewarded.OnUserEarnedRewardEvent]"));
}

TEST_F(AdsManagerTest, TheReturnRightAfterAnInterstitialShowsNoAppOpenAdButTheNextOneDoes) {
  StartInitialised();
  auto appOpen = sdk_.Answer(sdk_.appOpenLoads[0], true);
  sdk_.Drain();
  ASSERT_TRUE(manager_.IsAppOpenAdLoaded());
  // The resume that belongs to the launch is ignored.
  manager_.OnApplicationPause(false);
  EXPECT_EQ(appOpen->shows, 0);

  ShowAndCloseInterstitial(10);
  manager_.OnApplicationPause(true);
  manager_.OnApplicationPause(false);
  EXPECT_EQ(LastLog(), "App paused internally/intentionally. Show AppOpenAd cancelled");
  EXPECT_EQ(appOpen->shows, 0);
  manager_.OnApplicationPause(false);
  EXPECT_EQ(LastLog(), "AppOpenAd is loaded -> Showing AppOpenAd...");
  EXPECT_EQ(appOpen->shows, 1);
  EXPECT_FALSE(manager_.CheckForAppOpenAdAtStartup());
}

TEST_F(AdsManagerTest, AnAppOpenAdFourHoursOldCountsAsNotLoadedAndIsReplaced) {
  StartInitialised();
  sdk_.Answer(sdk_.appOpenLoads[0], true);
  sdk_.Drain();
  utc_ += 4 * 3600 - 1;
  At(5);
  Frame();
  EXPECT_TRUE(manager_.IsAppOpenAdLoaded());
  EXPECT_EQ(sdk_.appOpenLoads.size(), 1u);
  utc_ += 1;
  EXPECT_FALSE(manager_.IsAppOpenAdLoaded());
  manager_.m_appJustLaunchedPause = false;
  manager_.OnApplicationPause(false);
  EXPECT_EQ(LastLog(), "AppOpenAd ad not loaded. Show AppOpenAd cancelled");
  Frame();
  EXPECT_EQ(sdk_.appOpenLoads.size(), 2u);
}

TEST_F(AdsManagerTest, WithoutAutoRequestOnlyTheRewardedFormatsAreKeptLoaded) {
  manager_.m_AutoRequest = false;
  StartInitialised();
  EXPECT_TRUE(sdk_.interstitials.empty());
  EXPECT_TRUE(sdk_.appOpenLoads.empty());
  EXPECT_EQ(sdk_.rewardeds.size(), 1u);
  EXPECT_EQ(sdk_.rewardedInterstitialLoads.size(), 1u);
  // A failed load is retried after the format's interval, with no back-off.
  FakeAdsSdk::NoFill(sdk_.rewardeds[0]);
  sdk_.Drain();
  At(2.0);
  Frame();
  EXPECT_EQ(sdk_.rewardeds.size(), 1u);
  At(2.01);
  Frame();
  EXPECT_EQ(sdk_.rewardeds.size(), 2u);
}

TEST_F(AdsManagerTest, TheInterstitialSchedulerKeepsTwentySecondsBetweenRequests) {
  StartInitialised();
  At(3);
  FakeAdsSdk::NoFill(sdk_.interstitials[0]);
  sdk_.Drain();
  EXPECT_EQ(LastLog(), "[Interstitial.OnFailedToLoadEvent]: No fill");
  At(20.99);
  Frame();
  EXPECT_EQ(sdk_.interstitials.size(), 1u);
  At(21.01);
  Frame();
  EXPECT_EQ(sdk_.interstitials.size(), 2u);
  EXPECT_TRUE(sdk_.interstitials[0]->destroyed);
  const auto& m = manager_.GetMetrics(Format::INTERSTITIAL);
  EXPECT_EQ(m.GetValue(Metric::REQUEST), 2);
  EXPECT_EQ(m.GetValue(Metric::NOFILL), 1);
}

TEST_F(AdsManagerTest, RefusalsComeInTheirOrder) {
  manager_.m_useInterstitial = manager_.m_useAppOpenAd = false;
  StartInitialised();
  manager_.RequestInterstitial();
  EXPECT_EQ(LastLog(), "Interstitial is not enabled. Request interstitial cancelled");
  manager_.ShowInterstitialAd();
  EXPECT_EQ(LastLog(), "Interstitial is not enabled. Show interstitial cancelled");
  manager_.ShowAppOpenAd();
  EXPECT_EQ(LastLog(), "AppOpenAd is not enabled. Show AppOpenAd cancelled");
  manager_.RequestAppOpenAd();
  EXPECT_EQ(LastLog(), "OpenAppAd is not enabled. Request AppOpenAd cancelled");

  manager_.RequestRewardedAd();
  EXPECT_EQ(LastLog(), "Rewarded ad already requested and waiting for response");
  manager_.ShowRewarded();
  EXPECT_EQ(LastLog(), "Rewarded ad not loaded. Show rewarded ad cancelled");
  manager_.ShowRewardedInterstitial();
  EXPECT_EQ(LastLog(), "Rewarded Interstitial ad not loaded. Show rewarded interstitial ad cancelled");

  manager_.m_useInterstitial = true;
  manager_.RequestInterstitial();
  manager_.RequestInterstitial();
  EXPECT_EQ(LastLog(), "Interstitial already requested and waiting for response");
  FakeAdsSdk::Fill(sdk_.interstitials.back());
  sdk_.Drain();
  manager_.RequestInterstitial();
  EXPECT_EQ(LastLog(), "Interstitial already loaded. Request interstitial cancelled");
}

TEST_F(AdsManagerTest, RewardedInterstitialPaysThroughItsShowCallbackAndIsReplacedAfterDismissal) {
  StartInitialised();
  auto ad = sdk_.Answer(sdk_.rewardedInterstitialLoads[0], true);
  sdk_.Drain();
  EXPECT_TRUE(manager_.IsRewardedInterstitialAdLoaded());
  manager_.ShowRewardedInterstitial();
  ASSERT_TRUE(ad->onReward);
  ad->onReward();
  sdk_.Drain();
  EXPECT_EQ(rewardsEarned_, 1);
  ad->events.onClosed();
  sdk_.Drain();
  EXPECT_EQ(LastLog(), "Requesting rewarded interstitial ad...");
  EXPECT_FALSE(manager_.IsRewardedInterstitialAdLoaded());
  EXPECT_EQ(sdk_.rewardedInterstitialLoads.size(), 2u);
}

TEST_F(AdsManagerTest, MetricsNeverCountFewerRequestsThanAnswers) {
  std::vector<std::array<int32_t, 3>> updates;
  auto sub = AdmobAdsManager::OnMetricsUpdated.Add(
      [&](Format format, int32_t r, int32_t f, int32_t n) { if (format == Format::BANNER) updates.push_back({r, f, n}); });
  manager_.AddMetric(Format::BANNER, Metric::FILL);
  manager_.AddMetric(Format::BANNER, Metric::NOFILL);
  manager_.AddMetric(Format::BANNER, Metric::REQUEST);
  EXPECT_EQ(updates, (std::vector<std::array<int32_t, 3>>{{1, 1, 0}, {2, 1, 1}, {3, 1, 1}}));
}

TEST_F(AdsManagerTest, AChildDirectedTagAsksForNonPersonalisedAds) {
  manager_.m_tagForChildDirectedTreatment = 1;
  StartInitialised();
  EXPECT_EQ(sdk_.tag, platform::ChildDirectedTag::True);
  EXPECT_FALSE(manager_.m_canCollectDataGDPR);
  EXPECT_EQ(sdk_.interstitials[0]->request.extras.at("npa"), "1");
}

TEST_F(AdsManagerTest, TestModeUsesTheNetworksTestUnits) {
  manager_.m_testMode = true;
  StartInitialised();
  EXPECT_EQ(sdk_.interstitials[0]->unitId, AdmobAdsManager::m_testAndroidInterstitialID);
  EXPECT_EQ(sdk_.rewardeds[0]->unitId, AdmobAdsManager::m_testAndroidRewardedID);
}

TEST_F(AdsManagerTest, ASecondManagerStaysInert) {
  AdmobAdsManager second(sdk_, clock_, system_);
  EXPECT_FALSE(second.IsInstance());
  EXPECT_EQ(AdmobAdsManager::Instance, &manager_);
}

// ---- Banner ------------------------------------------------------------------------------

TEST_F(AdsManagerTest, ABannerWantedBeforeInitialisationShowsAfterItWithoutASecondCall) {
  manager_.ShowBanner();
  EXPECT_EQ(LastLog(), "Banner ENABLED");
  manager_.Start();
  EXPECT_TRUE(sdk_.banners.empty());
  sdk_.CompleteInit();
  ASSERT_EQ(sdk_.banners.size(), 1u);
  FakeAdsSdk::Fill(sdk_.banners[0]);
  sdk_.Drain();
  EXPECT_EQ(LastLog(), "Banner is loaded -> Showing banner...");
  EXPECT_EQ(sdk_.banners[0]->shows, 1);
}

TEST_F(AdsManagerTest, HidingAndShowingTheBannerLoadsANewOne) {
  StartInitialised();
  manager_.ShowBanner();
  FakeAdsSdk::NoFill(sdk_.banners[0]);
  sdk_.Drain();
  // A failed banner stays "running": showing again asks for nothing new.
  manager_.ShowBanner();
  EXPECT_EQ(sdk_.banners.size(), 1u);
  manager_.HideBanner();
  EXPECT_TRUE(sdk_.banners[0]->destroyed);
  EXPECT_FALSE(manager_.ShouldShowBanner());
  manager_.ShowBanner();
  ASSERT_EQ(sdk_.banners.size(), 2u);
  EXPECT_TRUE(sdk_.banners[1]->loadCalled);
  manager_.m_useBanner = false;
  manager_.ShowBanner();
  EXPECT_EQ(LastLog(), "Not using banners. Show banner cancelled");
}

TEST(BannerSizing, TabletsAndHeights) {
  using M = AdmobAdsManager;
  EXPECT_FALSE(M::IsTablet(1080, 1920, 480));  // 4.59 inches across
  EXPECT_TRUE(M::IsTablet(1080, 1920, 240));   // 9.18 inches
  EXPECT_TRUE(M::IsTablet(1536, 2048, 320));   // 8 inches
  // Adaptive banners cover at most 15 % of the screen's height.
  EXPECT_FLOAT_EQ(M::GetBannerHeight(M::BannerSize::ADAPTIVE, false, 480, 1920), 0.140625f);
  EXPECT_FLOAT_EQ(M::GetBannerHeight(M::BannerSize::ADAPTIVE, false, 640, 1280), 0.15f);
  EXPECT_FLOAT_EQ(M::GetBannerHeight(M::BannerSize::STANDARD, false, 320, 1000), 0.1f);
  EXPECT_FLOAT_EQ(M::GetBannerHeight(M::BannerSize::STANDARD, true, 320, 1800), 0.1f);
  struct Case {
    float dpi;
    int height;
    int dp;
  };
  for (const Case& c : {Case{160, 400, 32}, Case{160, 401, 50}, Case{160, 720, 50}, Case{160, 721, 90},
                        Case{320, 800, 32}, Case{320, 1280, 50}, Case{320, 1920, 90}})
    EXPECT_EQ(M::CalculateSmartBannerHeightDP(c.dpi, c.height), c.dp) << c.dpi << " " << c.height;
}

TEST_F(AdsManagerTest, TheBannerAsksForTheSizeOfItsSetting) {
  StartInitialised();
  manager_.ShowBanner();
  EXPECT_TRUE(sdk_.bannerSizes.back().adaptive);
  EXPECT_EQ(sdk_.bannerSizes.back().width, 360);
  manager_.HideBanner();
  manager_.m_bannerSize = AdmobAdsManager::BannerSize::STANDARD;
  system_.screenWidth = 1536;
  system_.screenHeight = 2048;
  manager_.ShowBanner();
  EXPECT_EQ(sdk_.bannerSizes.back(), platform::AdSize::Leaderboard());
}

// The adaptive banner follows the game, which is portrait on every screen: a landscape
// monitor gets the portrait strip's height, not the flatter landscape one.
TEST_F(AdsManagerTest, TheAdaptiveBannerTakesThePortraitGamesOrientationWhateverTheMonitor) {
  StartInitialised();
  for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1080, 1920}}) {
    system_.screenWidth = width;
    system_.screenHeight = height;
    EXPECT_EQ(manager_.GetBannerSize(),
              platform::AdSize::AnchoredAdaptive(platform::ScreenOrientation::Portrait, sdk_.ScreenWidthDp()))
        << width << "x" << height;
  }
  EXPECT_EQ(platform::AdSize::AnchoredAdaptive(platform::ScreenOrientation::Portrait, 360).height, 56);
}

}  // namespace
}  // namespace Marivo
