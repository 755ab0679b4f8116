#pragma once
// The game's single gateway to the advertising SDK: a banner, interstitials, rewarded
// videos, rewarded interstitials and app-open ads. It keeps one ad of each full-screen
// format loaded (requesting again no sooner than each format's minimum interval), keeps a
// minimum time between full-screen ads, decides when an app-open ad may show on a return
// to the app, counts requests, fills and no-fills, and tells listeners through its events.
//
// Refused requests and shows are logged (OnLogSent) and otherwise ignored; callers that
// must know ask IsRewardedAdLoaded() and the like first. The SDK answers on its own
// threads; every answer is handed to the main thread before the manager's state is
// touched, so the events below are raised on the main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/ads/ad_event.h"
#include "game/ads/ad_manager.h"
#include "platform/ads_sdk.h"

namespace engine {
class Clock;
class SystemInfo;
}  // namespace engine

namespace Marivo {

class AdmobAdsManager final : public AdManager {
 public:
  enum class AdFormat : int32_t { BANNER = 0, INTERSTITIAL = 1, REWARDED = 2, REWARDED_INTERSTITIAL = 3, APP_OPEN_AD = 4 };
  enum class AdLogContext : int32_t {
    GENERAL = 0,
    BANNER = 1,
    INTERSTITIAL = 2,
    REWARDED = 3,
    REWARDED_INTERSTITIAL = 4,
    APP_OPEN_AD = 5
  };
  enum class BannerSize : int32_t { STANDARD = 0, ADAPTIVE = 1 };
  enum class AdMetric : int32_t { REQUEST = 0, FILL = 1, NOFILL = 2 };
  static constexpr int kFormatCount = 5;

  // Requests, fills and no-fills of one format, for the run.
  class Metrics {
   public:
    void AddMetric(AdMetric metric);
    int32_t GetValue(AdMetric metric) const { return m_values[static_cast<size_t>(metric)]; }
    // A request is never counted below the answers it got.
    void BalanceRequests();

   private:
    std::array<int32_t, 3> m_values{};
  };

  // The live manager; null when there is none. A second manager stays inert.
  static inline AdmobAdsManager* Instance = nullptr;

  // ---- Events (any number of listeners; raised only when someone listens) --------------
  static inline AdEvent<const std::string&, AdLogContext> OnLogSent;
  static inline AdEvent<AdFormat, bool> OnAdStateChanged;
  static inline AdEvent<AdFormat, int32_t, int32_t, int32_t> OnMetricsUpdated;
  static inline AdEvent<> OnInterstitialClosed;
  // A full-screen ad is about to show: the pause it brings is the ad's, not the player's.
  static inline AdEvent<> OnFullScreenAdShowing;
  static inline AdEvent<> OnRewardEarned;
  static inline AdEvent<> OnRewardedLoaded;
  static inline AdEvent<> OnRewardedInterstitialLoaded;
  static inline AdEvent<> OnAppOpenAdLoaded;
  static inline AdEvent<> OnAppOpenAdClosed;

  // ---- Settings (the scene's; these are the defaults) -----------------------------------
  bool m_testMode = false;
  bool m_AutoRequest = true;
  int32_t m_tagForChildDirectedTreatment = -1;  // unspecified -1, false 0, true 1
  float m_timeBetweenFullScreenAdShow = 30;
  bool m_useBanner = false;
  bool m_useInterstitial = false;
  bool m_useRewarded = false;
  bool m_useRewardedInterstitial = false;
  bool m_useAppOpenAd = false;
  platform::AdPosition m_bannerPosition = platform::AdPosition::Bottom;
  BannerSize m_bannerSize = BannerSize::ADAPTIVE;
  float m_timeBetweenInterAdRequests = 20;
  float m_timeBetweenRewardedAdRequests = 1;
  float m_timeBetweenRewardedInterstitialAdRequests = 1;
  float m_timeBetweenAppOpenAdRequests = 1;
  platform::ScreenOrientation m_appOpenAdOrientation = platform::ScreenOrientation::Portrait;
  int32_t m_appOpenAdFrequency = 2;
  std::string m_androidInterstitialID, m_androidBannerID, m_androidRewardedID, m_androidRewardedInterstitialID,
      m_androidAppOpenAdID;
  std::string m_iOSInterstitialID, m_iOSBannerID, m_iOSRewardedID, m_iOSRewardedInterstitialID, m_iOSAppOpenAdID;
  // The network's published test units.
  static const std::string m_testAndroidInterstitialID, m_testAndroidBannerID, m_testAndroidRewardedID,
      m_testAndroidRewardedInterstitialID, m_testAndroidAppOpenAdID;
  static const std::string m_testIOSInterstitialID, m_testIOSBannerID, m_testIOSRewardedID,
      m_testIOSRewardedInterstitialID, m_testIOSAppOpenAdID;

  // The ad units in use (chosen at start-up).
  static inline std::string m_interstitialID, m_bannerID, m_rewardedID, m_rewardedInterstitialID, m_appOpenAdID;

  // `utcNow` gives UTC seconds (the app-open ad's age); `system` the screen for the banner.
  AdmobAdsManager(platform::AdsSdk& sdk, const engine::Clock& clock, const engine::SystemInfo& system,
                  std::function<int64_t()> utcNow = {});
  ~AdmobAdsManager() override;
  AdmobAdsManager(const AdmobAdsManager&) = delete;
  AdmobAdsManager& operator=(const AdmobAdsManager&) = delete;
  bool IsInstance() const { return Instance == this; }

  // Start-up, once, after the scene's settings are in place.
  void Start();
  // The request scheduler, once per frame.
  void Update();
  // The app was paused (true) or resumed (false).
  void OnApplicationPause(bool paused);

  // ---- Full-screen formats ---------------------------------------------------------------
  void ShowInterstitialAd() override;
  bool WillInterstitialBeShown() const;
  void ShowRewarded() override;
  bool IsRewardedAdLoaded() const override;
  void ShowRewardedInterstitial();
  bool IsRewardedInterstitialAdLoaded() const;
  void ShowAppOpenAd();
  bool IsAppOpenAdLoaded() const;
  void RequestInterstitial();
  void RequestRewardedAd();
  void RequestRewardedInterstitialAd();
  void RequestAppOpenAd();

  // ---- Banner -----------------------------------------------------------------------------
  void ShowBanner() override;
  void HideBanner() override;
  void RequestBanner();
  bool IsTablet() const;
  platform::AdSize GetBannerSize() const;
  float GetBannerHeight() const;
  int32_t CalculateSmartBannerHeightDP() const;
  // The same rules for a given screen (pixels and dots per inch).
  static bool IsTablet(int widthPx, int heightPx, float dpi);
  static float GetBannerHeight(BannerSize size, bool tablet, float dpi, int heightPx);
  static int32_t CalculateSmartBannerHeightDP(float dpi, int heightPx);

  // ---- Accessors --------------------------------------------------------------------------
  bool IsInterstitialAdLoaded() const;
  bool IsSDKInitialized() const { return m_isSDKInitialized; }
  bool ShouldShowBanner() const { return m_showBanner; }
  bool IsAutoRequestEnabled() const { return m_AutoRequest; }
  bool IsUsingAdFormat(AdFormat adFormat) const;
  int32_t GetAppOpenAdFrequency() const { return m_appOpenAdFrequency; }
  void SetAppPausedInternally() { m_appPausedInternally = true; }
  bool CheckForAppOpenAdAtStartup() const { return m_checkForAppOpenAdAtStartup; }
  void SetCheckForAppOpenAdAtStartup(bool check) { m_checkForAppOpenAdAtStartup = check; }
  // An app-open ad is on screen or about to be (its show went out, its end has not come).
  bool IsAppOpenAdShowing() const { return m_appOpenShowing || m_isShowingAppOpenAd; }
  const Metrics& GetMetrics(AdFormat format) const { return m_metrics[static_cast<size_t>(format)]; }

  // The player's consent to personalised ads (the consent notice's answer, or its absence
  // outside the countries it asks in). Without it every request carries "npa" = "1".
  void SetPersonalisedAds(bool allowed);
  bool PersonalisedAds() const { return m_canCollectDataGDPR; }

  platform::AdRequest RequestBuilder() const;
  void AddMetric(AdFormat format, AdMetric metric);
  void Log(const std::string& text, AdLogContext context) const;

  // ---- State (read by the launch screen and by tests) ------------------------------------
  bool m_canCollectDataGDPR = true;
  bool m_personalisedAdsAllowed = true;
  bool m_started = false;
  bool m_isSDKInitialized = false;
  bool m_showBanner = false;
  bool m_isBannerSystemRunning = false;
  bool m_isBannerLoaded = false;
  double m_lastTimeInterAdRequested = 0, m_lastTimeRewardedAdRequested = 0,
         m_lastTimeRewardedInterstitialAdRequested = 0, m_lastTimeAppOpenAdRequested = 0;
  bool m_interstitialRequested = false, m_rewardedRequested = false, m_rewardedInterstitialRequested = false,
       m_appOpenAdRequested = false;
  bool m_interstitialShowing = false, m_rewardedShowing = false, m_rewardedInterstitialShowing = false,
       m_appOpenShowing = false;
  double m_lastTimeFullScreenAdShown = 0;
  bool m_isShowingAppOpenAd = false;
  int64_t m_appOpenAdLoadTime = 0;
  bool m_appPausedInternally = false;
  bool m_appJustLaunchedPause = true;
  bool m_checkForAppOpenAdAtStartup = true;

 private:
  double Now() const;
  // Wraps an SDK callback: the work runs on the main thread, and not at all once this
  // manager is gone.
  std::function<void()> OnMain(std::function<void()> work);
  void RaiseState(AdFormat format, bool loaded) const;
  // One full-screen ad closed: the minimum interval to the next interstitial starts now.
  void FullScreenAdEnded();
  void LogRequestKind() const;
  bool IntervalSinceFullScreenAdPassed() const;

  platform::AdEvents InterstitialEvents();
  platform::AdEvents RewardedEvents();
  platform::AdEvents RewardedInterstitialEvents();
  platform::AdEvents AppOpenEvents();
  platform::AdEvents BannerEvents();
  void OnRewardedInterstitialReward();

  platform::AdsSdk& sdk_;
  const engine::Clock& clock_;
  const engine::SystemInfo& system_;
  std::function<int64_t()> utcNow_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::unique_ptr<platform::BannerView> m_bannerAd;
  std::unique_ptr<platform::FullScreenAd> m_interstitialAd, m_rewardedAd, m_rewardedInterstitialAd, m_appOpenAd;
  std::array<Metrics, kFormatCount> m_metrics{};
};

}  // namespace Marivo
