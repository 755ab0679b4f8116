#pragma once
// A hand-driven advertising SDK for the ad manager's tests: the test decides when the SDK
// answers and with what; main-thread work waits until the test drains it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads_sdk.h"

namespace ads_testing {

struct FakeAd {
  std::string unitId;
  platform::AdEvents events;
  platform::AdRequest request;
  bool loaded = false;
  bool loadCalled = false;
  int shows = 0;
  bool destroyed = false;
  std::function<void()> onReward;
};

class FakeAdsSdk final : public platform::AdsSdk {
 public:
  void SetRequestConfiguration(platform::ChildDirectedTag t) override { tag = t; }
  void SetiOSAppPauseOnBackground(bool) override {}
  void Initialize(std::function<void()> onComplete) override { onInit_ = std::move(onComplete); }
  std::string Version() const override { return "fake 1.0"; }
  void RunOnMainThread(std::function<void()> work) override { main_.push_back(std::move(work)); }

  std::unique_ptr<platform::BannerView> CreateBanner(const std::string& unitId, platform::AdSize size,
                                                     platform::AdPosition) override {
    bannerSizes.push_back(size);
    auto ad = Track(unitId);
    banners.push_back(ad);
    return std::make_unique<Banner>(ad);
  }
  std::unique_ptr<platform::FullScreenAd> CreateInterstitial(const std::string& unitId) override {
    auto ad = Track(unitId);
    interstitials.push_back(ad);
    return std::make_unique<Ad>(ad);
  }
  std::unique_ptr<platform::FullScreenAd> CreateRewarded(const std::string& unitId) override {
    auto ad = Track(unitId);
    rewardeds.push_back(ad);
    return std::make_unique<Ad>(ad);
  }
  void LoadRewardedInterstitial(const std::string& unitId, const platform::AdRequest& request,
                                platform::AdLoadCallback onResult) override {
    rewardedInterstitialLoads.push_back({unitId, request, std::move(onResult)});
  }
  void LoadAppOpen(const std::string& unitId, const platform::AdRequest& request, platform::ScreenOrientation,
                   platform::AdLoadCallback onResult) override {
    appOpenLoads.push_back({unitId, request, std::move(onResult)});
  }
  int ScreenWidthDp() const override { return 360; }

  // ---- What the test does -------------------------------------------------------------
  void CompleteInit() {
    if (onInit_) onInit_();
    Drain();
  }
  // Runs the work handed to the main thread.
  void Drain() {
    auto batch = std::move(main_);
    main_.clear();
    for (auto& work : batch) work();
  }
  // Answers a create-and-load ad.
  static void Fill(const std::shared_ptr<FakeAd>& ad) {
    ad->loaded = true;
    if (ad->events.onLoaded) ad->events.onLoaded();
  }
  static void NoFill(const std::shared_ptr<FakeAd>& ad) {
    if (ad->events.onFailedToLoad) ad->events.onFailedToLoad("No fill");
  }
  struct PendingLoad {
    std::string unitId;
    platform::AdRequest request;
    platform::AdLoadCallback onResult;
  };
  // Answers a one-call load with an ad (whose record is returned) or an error.
  std::shared_ptr<FakeAd> Answer(PendingLoad& load, bool filled) {
    if (!filled) {
      load.onResult(nullptr, "No fill");
      return nullptr;
    }
    auto ad = Track(load.unitId);
    ad->loaded = true;
    load.onResult(std::make_unique<Ad>(ad), "");
    return ad;
  }

  std::vector<std::shared_ptr<FakeAd>> banners, interstitials, rewardeds, all;
  std::vector<platform::AdSize> bannerSizes;
  std::vector<PendingLoad> rewardedInterstitialLoads, appOpenLoads;
  platform::ChildDirectedTag tag = platform::ChildDirectedTag::Unspecified;

 private:
  class Ad final : public platform::FullScreenAd {
   public:
    explicit Ad(std::shared_ptr<FakeAd> ad) : ad_(std::move(ad)) {}
    ~Ad() override { ad_->destroyed = true; }
    void SetEvents(platform::AdEvents events) override { ad_->events = std::move(events); }
    void Load(const platform::AdRequest& request) override {
      ad_->loadCalled = true;
      ad_->request = request;
    }
    bool IsLoaded() const override { return ad_->loaded; }
    void Show(std::function<void()> onReward) override {
      ++ad_->shows;
      ad_->loaded = false;
      ad_->onReward = std::move(onReward);
    }

   private:
    std::shared_ptr<FakeAd> ad_;
  };
  class Banner final : public platform::BannerView {
   public:
    explicit Banner(std::shared_ptr<FakeAd> ad) : ad_(std::move(ad)) {}
    ~Banner() override { ad_->destroyed = true; }
    void SetEvents(platform::AdEvents events) override { ad_->events = std::move(events); }
    void Load(const platform::AdRequest& request) override {
      ad_->loadCalled = true;
      ad_->request = request;
    }
    void Show() override { ++ad_->shows; }
    void Hide() override {}

   private:
    std::shared_ptr<FakeAd> ad_;
  };

  std::shared_ptr<FakeAd> Track(const std::string& unitId) {
    auto ad = std::make_shared<FakeAd>();
    ad->unitId = unitId;
    all.push_back(ad);
    return ad;
  }

  std::function<void()> onInit_;
  std::vector<std::function<void()>> main_;
};

}  // namespace ads_testing
