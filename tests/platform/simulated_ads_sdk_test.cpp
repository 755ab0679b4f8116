// The simulated advertising network: answers from its own thread reaching the main thread
// in the next frame, fills and no-fills after their latency, and the ads it puts on screen.

#include "platform/simulated_ads_sdk.h"

#include <gtest/gtest.h>

#include <atomic>

#include "support/world.h"

namespace platform {
namespace {

class SimulatedAdsTest : public ::testing::Test {
 protected:
  SimulatedAdsConfig Config() {
    SimulatedAdsConfig c;
    c.fillRate = 1;
    c.loadLatencyMin = c.loadLatencyMax = 0.5;
    c.initLatency = 0.25;
    c.seed = 7;
    return c;
  }
  testing_support::World world_;
  SimulatedAdsSdk sdk_{world_.Engine(), Config()};
};

TEST_F(SimulatedAdsTest, InitialisationCompletesOnTheSdkThreadAndReachesTheMainThreadLater) {
  std::atomic<bool> onSdkThread{false};
  bool onMain = false;
  sdk_.Initialize([&] {
    onSdkThread = sdk_.OnSdkThread();
    sdk_.RunOnMainThread([&] { onMain = !sdk_.OnSdkThread(); });
  });
  world_.Advance(0.2);
  EXPECT_FALSE(onSdkThread);
  world_.Advance(0.1);
  EXPECT_TRUE(onSdkThread);
  world_.Step();
  EXPECT_TRUE(onMain);
}

TEST_F(SimulatedAdsTest, RequestsFillOrNotAfterTheirLatency) {
  auto ad = sdk_.CreateInterstitial("own/interstitial");
  std::string answer;
  AdEvents events;
  events.onLoaded = [&] { answer = "loaded"; };
  events.onFailedToLoad = [&](const std::string& error) { answer = error; };
  ad->SetEvents(events);
  ad->Load({});
  world_.Advance(0.45);
  EXPECT_EQ(answer, "");
  world_.Advance(0.1);
  EXPECT_EQ(answer, "loaded");
  EXPECT_TRUE(ad->IsLoaded());

  sdk_.Config().fillRate = 0;
  auto unfilled = sdk_.CreateRewarded("own/rewarded");
  unfilled->SetEvents(events);
  unfilled->Load({});
  world_.Advance(0.6);
  EXPECT_EQ(answer, "No fill");
  // The network's test units always fill, whatever the rate.
  sdk_.LoadAppOpen(SimulatedTestUnits::kAppOpen, {}, ScreenOrientation::Portrait,
                   [&](std::unique_ptr<FullScreenAd> a, const std::string&) { answer = a ? "app-open" : "none"; });
  world_.Advance(0.6);
  EXPECT_EQ(answer, "app-open");
  auto empty = sdk_.CreateInterstitial("");
  empty->SetEvents(events);
  empty->Load({});
  world_.Advance(0.6);
  EXPECT_EQ(answer, "Invalid ad unit id");
}

class SimulatedRewardedTest : public SimulatedAdsTest {
 protected:
  void SetUp() override {
    events_.onLoaded = [this] { log_.push_back("loaded"); };
    events_.onOpening = [this] { log_.push_back("opening"); };
    events_.onUserEarnedReward = [this] { log_.push_back("reward"); };
    events_.onClosed = [this] { log_.push_back("closed"); };
    ad_ = sdk_.CreateRewarded("own/rewarded");
    ad_->SetEvents(events_);
    ad_->Load({});
    world_.Advance(0.6);
    paused_ = 0;
    world_.Engine().input.onPause.push_back([this](bool paused) { paused_ += paused ? 1 : -1; });
    ad_->Show();
    world_.Step();
  }
  AdEvents events_;
  std::unique_ptr<FullScreenAd> ad_;
  std::vector<std::string> log_;
  int paused_ = 0;
};

TEST_F(SimulatedRewardedTest, WatchedToTheEndItPaysOnce) {
  ASSERT_NE(sdk_.FullScreenOverlay(), nullptr);
  EXPECT_EQ(paused_, 1);
  EXPECT_FALSE(ad_->IsLoaded());
  world_.Advance(7.5);
  EXPECT_EQ(log_, (std::vector<std::string>{"loaded", "opening"}));
  world_.Advance(1);
  world_.Press("AdOverlay/Close");
  world_.Step();
  EXPECT_EQ(log_, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
  EXPECT_EQ(sdk_.FullScreenOverlay(), nullptr);
  EXPECT_EQ(paused_, 0);
}

TEST_F(SimulatedRewardedTest, ClosedEarlyItPaysNothing) {
  world_.Advance(3);
  world_.Press("AdOverlay/Close");
  world_.Advance(10);
  EXPECT_EQ(log_, (std::vector<std::string>{"loaded", "opening", "closed"}));
  // A shown ad cannot show again.
  std::string failure;
  events_.onFailedToShow = [&](const std::string& error) { failure = error; };
  ad_->SetEvents(events_);
  ad_->Show();
  world_.Step();
  EXPECT_EQ(failure, "The ad has already been shown");
}

TEST_F(SimulatedAdsTest, AnInterstitialCanBeClosedOnlyAfterItsCountdown) {
  auto ad = sdk_.CreateInterstitial(SimulatedTestUnits::kInterstitial);
  bool closed = false;
  AdEvents events;
  events.onClosed = [&] { closed = true; };
  ad->SetEvents(events);
  ad->Load({});
  world_.Advance(0.6);
  ad->Show();
  world_.Step();
  engine::Node& close = world_.Get("AdOverlay/Close");
  EXPECT_FALSE(close.ActiveSelf());
  EXPECT_EQ(world_.Get("AdOverlay/Countdown/Seconds").label()->text, "5");
  EXPECT_NE(world_.Root().Find("AdOverlay/TestLabel"), nullptr);
  world_.Advance(5);
  EXPECT_TRUE(close.ActiveSelf());
  world_.Press("AdOverlay/Close");
  world_.Step();
  EXPECT_TRUE(closed);
}

// Its words follow the viewer's language, read when the ad is drawn; the advertisers'
// names and the "Ad" tag stay as they are.
TEST_F(SimulatedAdsTest, AnAdSpeaksTheViewersLanguage) {
  struct Case {
    const char* language;
    const char* cta;
    const char* wait;
  };
  const Case cases[] = {{"DE", "GRATIS SPIELEN", "Bis zum Ende für die Belohnung: 8 s"},
                        {"RU", "ИГРАТЬ", "Досмотрите до конца ради награды: 8 с"},
                        {"XX", "PLAY FREE", "Watch to the end for your reward: 8 s"}};
  for (const Case& c : cases) {
    sdk_.Config().language = [&c] { return std::string(c.language); };
    auto ad = sdk_.CreateRewarded(SimulatedTestUnits::kRewarded);
    ad->Load({});
    world_.Advance(0.6);
    ad->Show();
    world_.Step();
    EXPECT_EQ(world_.Get("AdOverlay/Cta/Text").label()->text, c.cta) << c.language;
    EXPECT_EQ(world_.Get("AdOverlay/Reward/Text").label()->text, c.wait) << c.language;
    EXPECT_EQ(world_.Get("AdOverlay/Badge").label()->text, "Ad") << c.language;
    world_.Advance(8.5);
    world_.Press("AdOverlay/Close");
    world_.Step();
    ASSERT_EQ(world_.Root().Find("AdOverlay"), nullptr) << c.language;
  }
}

TEST_F(SimulatedAdsTest, ABannerIsAStripAlongTheBottomOfTheCanvas) {
  auto banner = sdk_.CreateBanner("own/banner", AdSize::AnchoredAdaptive(ScreenOrientation::Portrait, 360),
                                  AdPosition::Bottom);
  banner->Load({});
  banner->Show();
  EXPECT_EQ(sdk_.BannerStrip(), nullptr);  // not loaded yet
  world_.Advance(0.6);
  banner->Show();
  ASSERT_NE(sdk_.BannerStrip(), nullptr);
  EXPECT_FLOAT_EQ(sdk_.BannerStrip()->ComputedSize().y, 112);  // 56 dp at two pixels each
  banner.reset();
  world_.Step();
  EXPECT_EQ(sdk_.BannerStrip(), nullptr);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Pictures for review: build/test-screens/sim_ad_*.png.
TEST_F(SimulatedAdsTest, Screenshots) {
  auto banner = sdk_.CreateBanner("own/banner", AdSize::AnchoredAdaptive(ScreenOrientation::Portrait, 360),
                                  AdPosition::Bottom);
  banner->Load({});
  auto rewarded = sdk_.CreateRewarded(SimulatedTestUnits::kRewarded);
  rewarded->Load({});
  world_.Advance(0.6);
  banner->Show();
  rewarded->Show();
  world_.Advance(3);
  EXPECT_FALSE(world_.Screenshot("sim_ad_rewarded").empty());
  world_.Press("AdOverlay/Close");
  auto interstitial = sdk_.CreateInterstitial("own/interstitial");
  interstitial->Load({});
  world_.Advance(0.6);
  interstitial->Show();
  world_.Advance(2);
  EXPECT_FALSE(world_.Screenshot("sim_ad_interstitial").empty());
  world_.Advance(4);
  world_.Press("AdOverlay/Close");
  world_.Step();
  EXPECT_FALSE(world_.Screenshot("sim_ad_banner").empty());
}

}  // namespace
}  // namespace platform
