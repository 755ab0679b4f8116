#pragma once
// The game's stand-in advertising network: an SDK that behaves like a real one without a
// network. Requests fill or go unfilled at a configurable rate after a configurable
// latency; initialisation and every ad event are raised on the SDK's own thread; shown
// ads are real overlays on the canvas (a placeholder advertisement with a countdown and a
// close button, or a banner strip at the bottom); a full-screen ad sends the app to the
// background while it shows, as a real one does.
//
// Time is the engine's clock, so headless runs and tests are exact: work falls due on the
// clock, and once per frame the SDK hands what is due to its thread and waits until the
// thread has run it. The answers reach the game through the main-thread queue, in the
// next frame.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ads_sdk.h"
#include "platform/simulated_ad_texts.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace platform {

// The network's published test units: they always fill and their ads say so.
struct SimulatedTestUnits {
  static constexpr const char* kBanner = "sim-test/banner";
  static constexpr const char* kInterstitial = "sim-test/interstitial";
  static constexpr const char* kRewarded = "sim-test/rewarded";
  static constexpr const char* kRewardedInterstitial = "sim-test/rewarded-interstitial";
  static constexpr const char* kAppOpen = "sim-test/app-open";
};

struct SimulatedAdsConfig {
  double fillRate = 0.85;          // share of requests of the game's own units that fill
  double loadLatencyMin = 0.4;     // seconds from a request to its answer
  double loadLatencyMax = 1.6;
  double initLatency = 0.3;        // seconds until the SDK reports itself initialised
  double interstitialSeconds = 5;  // until the close button of an interstitial appears
  double rewardedSeconds = 8;      // the length of a rewarded video
  double appOpenSeconds = 3;       // until the close button of an app-open ad appears
  bool pausesApp = true;           // a full-screen ad pauses the app while it shows
  uint64_t seed = 0;               // 0: from entropy
  // The viewer's language code ("EN", "DE", ...) when an ad is drawn; English when unset.
  std::function<std::string()> language;
};

class SimulatedAdsSdk final : public AdsSdk {
 public:
  SimulatedAdsSdk(engine::Engine& engine, SimulatedAdsConfig config = {});
  ~SimulatedAdsSdk() override;
  SimulatedAdsSdk(const SimulatedAdsSdk&) = delete;
  SimulatedAdsSdk& operator=(const SimulatedAdsSdk&) = delete;

  void SetRequestConfiguration(ChildDirectedTag tag) override { tag_ = tag; }
  void SetiOSAppPauseOnBackground(bool pause) override { iosPause_ = pause; }
  void Initialize(std::function<void()> onComplete) override;
  std::string Version() const override { return "Marivo simulated ads 1.0"; }
  void RunOnMainThread(std::function<void()> work) override;

  std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) override;
  std::unique_ptr<FullScreenAd> CreateInterstitial(const std::string& unitId) override;
  std::unique_ptr<FullScreenAd> CreateRewarded(const std::string& unitId) override;
  void LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request, AdLoadCallback onResult) override;
  void LoadAppOpen(const std::string& unitId, const AdRequest& request, ScreenOrientation orientation,
                   AdLoadCallback onResult) override;
  // The simulated device's screen is the game's canvas at two pixels per dp.
  int ScreenWidthDp() const override { return 360; }

  SimulatedAdsConfig& Config() { return config_; }
  // The words of an ad drawn now.
  const SimulatedAdTexts& Texts() const;
  ChildDirectedTag RequestTag() const { return tag_; }
  // What the network saw: every load with its unit and extras, in order.
  struct RequestRecord {
    std::string unitId;
    AdRequest request;
  };
  const std::vector<RequestRecord>& Requests() const { return requests_; }
  // The overlay on screen, if any (for tests and screenshots): a full-screen ad's root
  // "AdOverlay" with its "Close" button, or the banner strip "AdBanner".
  engine::Node* FullScreenOverlay() const;
  engine::Node* BannerStrip() const;
  // The SDK's thread, for checking that events really arrive from it.
  bool OnSdkThread() const;

  struct Ad;
  class Thread;

 private:
  friend class SimFullScreenAd;
  friend class SimBanner;
  enum class Kind { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

  // Work for the SDK's thread, due at a time of the engine's clock.
  void Raise(std::function<void()> job, double delay = 0);
  void Pump();
  // Decides the answer of one request and raises it after the latency.
  void StartLoad(const std::shared_ptr<Ad>& ad, const AdRequest& request, std::function<void(bool filled)> answer);
  std::shared_ptr<Ad> NewAd(Kind kind, const std::string& unitId);
  void ShowFullScreen(const std::shared_ptr<Ad>& ad, std::function<void()> onReward);
  void CloseFullScreen();
  void UpdateOverlay();

  engine::Engine& engine_;
  SimulatedAdsConfig config_;
  std::mt19937_64 random_;
  std::unique_ptr<Thread> thread_;
  ChildDirectedTag tag_ = ChildDirectedTag::Unspecified;
  bool iosPause_ = false;

  struct Pending {
    double due;
    uint64_t order;
    std::function<void()> job;
  };
  std::vector<Pending> pending_;
  uint64_t nextOrder_ = 0;
  std::vector<RequestRecord> requests_;

  // The full-screen ad on screen.
  struct Showing {
    std::shared_ptr<Ad> ad;
    std::function<void()> onReward;
    engine::Node* overlay = nullptr;
    double startedAt = 0;
    bool rewarded = false;
    int shownSeconds = -1;
  };
  std::unique_ptr<Showing> showing_;
  engine::Node* banner_ = nullptr;
};

}  // namespace platform
