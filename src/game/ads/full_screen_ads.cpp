// The full-screen formats: interstitials, rewarded videos, rewarded interstitials and
// app-open ads. Each follows one pattern: request (with its refusals), the SDK's answer
// (loaded or not), show (with its refusals), and the ad's own events while it shows.

#include "game/ads/admob_ads_manager.h"

namespace Marivo {

namespace {

using Ctx = AdmobAdsManager::AdLogContext;
using Format = AdmobAdsManager::AdFormat;
using Metric = AdmobAdsManager::AdMetric;

constexpr int64_t kAppOpenAdLifetime = 4 * 3600;  // seconds an app-open ad stays usable

}  // namespace

// ---- Interstitial -----------------------------------------------------------------------

// Thirty seconds after a video ended, an interstitial may show: the interval counts whole.
bool AdmobAdsManager::IntervalSinceFullScreenAdPassed() const {
  return Now() - m_lastTimeFullScreenAdShown >= m_timeBetweenFullScreenAdShow;
}

bool AdmobAdsManager::IsInterstitialAdLoaded() const { return m_interstitialAd && m_interstitialAd->IsLoaded(); }

void AdmobAdsManager::RequestInterstitial() {
  if (!m_isSDKInitialized) return Log("Admob SDK not initialized. Request interstitial cancelled", Ctx::INTERSTITIAL);
  if (!m_useInterstitial) return Log("Interstitial is not enabled. Request interstitial cancelled", Ctx::INTERSTITIAL);
  if (IsInterstitialAdLoaded()) return Log("Interstitial already loaded. Request interstitial cancelled", Ctx::INTERSTITIAL);
  if (m_interstitialRequested) return Log("Interstitial already requested and waiting for response", Ctx::INTERSTITIAL);
  Log("Requesting interstitial...", Ctx::INTERSTITIAL);
  m_interstitialRequested = true;
  m_lastTimeInterAdRequested = Now();
  m_interstitialAd.reset();
  m_interstitialAd = sdk_.CreateInterstitial(m_interstitialID);
  m_interstitialAd->SetEvents(InterstitialEvents());
  m_interstitialAd->Load(RequestBuilder());
  AddMetric(Format::INTERSTITIAL, Metric::REQUEST);
}

bool AdmobAdsManager::WillInterstitialBeShown() const {
  return m_isSDKInitialized && m_useInterstitial && IntervalSinceFullScreenAdPassed() && IsInterstitialAdLoaded();
}

void AdmobAdsManager::ShowInterstitialAd() {
  if (!m_isSDKInitialized) return Log("Admob SDK not initialized. Show interstitial cancelled", Ctx::INTERSTITIAL);
  if (!m_useInterstitial) return Log("Interstitial is not enabled. Show interstitial cancelled", Ctx::INTERSTITIAL);
  if (!IntervalSinceFullScreenAdPassed())
    return Log("Max interstitial interval has not been reached. Show interstitial cancelled", Ctx::INTERSTITIAL);
  if (!IsInterstitialAdLoaded()) return Log("Interstitial not loaded. Show interstitial cancelled", Ctx::INTERSTITIAL);
  // Coming back from this ad must not bring an app-open ad.
  m_appPausedInternally = true;
  Log("Interstitial is loaded -> Showing interstitial...", Ctx::INTERSTITIAL);
  OnFullScreenAdShowing.Raise();
  m_interstitialShowing = true;
  m_interstitialAd->Show();
}

platform::AdEvents AdmobAdsManager::InterstitialEvents() {
  platform::AdEvents e;
  e.onLoaded = OnMain([this] {
    Log("[Interstitial.OnLoadedEvent]", Ctx::INTERSTITIAL);
    RaiseState(Format::INTERSTITIAL, true);
    AddMetric(Format::INTERSTITIAL, Metric::FILL);
    m_interstitialRequested = false;
  });
  e.onFailedToLoad = [this](const std::string& error) {
    OnMain([this, error] {
      Log("[Interstitial.OnFailedToLoadEvent]: " + error, Ctx::INTERSTITIAL);
      RaiseState(Format::INTERSTITIAL, false);
      AddMetric(Format::INTERSTITIAL, Metric::NOFILL);
      m_interstitialRequested = false;
    })();
  };
  e.onOpening = OnMain([this] {
    Log("[Interstitial.OnOpeningEvent]", Ctx::INTERSTITIAL);
    RaiseState(Format::INTERSTITIAL, false);
  });
  e.onFailedToShow = [this](const std::string&) {
    OnMain([this] {
      m_interstitialShowing = false;
      Log("[Interstitial.OnFailedToShowEvent]", Ctx::INTERSTITIAL);
    })();
  };
  e.onImpression = OnMain([this] { Log("[Interstitial.OnDidRecordImpressionEvent]", Ctx::INTERSTITIAL); });
  e.onClosed = OnMain([this] {
    Log("[Interstitial.OnClosedEvent]", Ctx::INTERSTITIAL);
    FullScreenAdEnded();
    m_interstitialShowing = false;
    OnInterstitialClosed.Raise();
  });
  e.onPaid = [this](long long, const std::string&) {
    OnMain([this] { Log("[Interstitial.OnPaidEvent]", Ctx::INTERSTITIAL); })();
  };
  return e;
}

// ---- Rewarded -----------------------------------------------------------------------------

bool AdmobAdsManager::IsRewardedAdLoaded() const { return m_rewardedAd && m_rewardedAd->IsLoaded(); }

void AdmobAdsManager::RequestRewardedAd() {
  if (!m_isSDKInitialized) return Log("Admob SDK not initialized. Request rewarded ad cancelled", Ctx::REWARDED);
  if (!m_useRewarded) return Log("Rewarded is not enabled. Request rewarded cancelled", Ctx::REWARDED);
  if (m_rewardedRequested) return Log("Rewarded ad already requested and waiting for response", Ctx::REWARDED);
  Log("Requesting rewarded ad...", Ctx::REWARDED);
  m_rewardedRequested = true;
  m_lastTimeRewardedAdRequested = Now();
  m_rewardedAd.reset();
  m_rewardedAd = sdk_.CreateRewarded(m_rewardedID);
  m_rewardedAd->SetEvents(RewardedEvents());
  m_rewardedAd->Load(RequestBuilder());
  AddMetric(Format::REWARDED, Metric::REQUEST);
}

void AdmobAdsManager::ShowRewarded() {
  if (!m_isSDKInitialized) return Log("Admob SDK not initialized. Show rewarded ad cancelled", Ctx::REWARDED);
  if (!m_useRewarded) return Log("Rewarded ad is not enabled. Show rewarded ad cancelled", Ctx::REWARDED);
  if (!IsRewardedAdLoaded()) return Log("Rewarded ad not loaded. Show rewarded ad cancelled", Ctx::REWARDED);
  m_appPausedInternally = true;
  Log("Rewarded ad is loaded -> Showing rewarded ad...", Ctx::REWARDED);
  OnFullScreenAdShowing.Raise();
  m_rewardedShowing = true;
  m_rewardedAd->Show();
}

platform::AdEvents AdmobAdsManager::RewardedEvents() {
  platform::AdEvents e;
  e.onLoaded = OnMain([this] {
    Log("[Rewarded.OnLoadedEvent]", Ctx::REWARDED);
    RaiseState(Format::REWARDED, true);
    OnRewardedLoaded.Raise();
    AddMetric(Format::REWARDED, Metric::FILL);
    m_rewardedRequested = false;
  });
  e.onFailedToLoad = [this](const std::string& error) {
    OnMain([this, error] {
      Log("[Rewarded.OnFailedToLoadEvent]: " + error, Ctx::REWARDED);
      RaiseState(Format::REWARDED, false);
      AddMetric(Format::REWARDED, Metric::NOFILL);
      m_rewardedRequested = false;
    })();
  };
  e.onOpening = OnMain([this] {
    Log("[Rewarded.OnOpeningEvent]", Ctx::REWARDED);
    RaiseState(Format::REWARDED, false);
  });
  e.onFailedToShow = [this](const std::string&) {
    OnMain([this] {
      m_rewardedShowing = false;
      Log("[Rewarded.OnFailedToShowEvent]", Ctx::REWARDED);
    })();
  };
  e.onImpression = OnMain([this] { Log("[Rewarded.OnDidRecordImpressionEvent]", Ctx::REWARDED); });
  e.onPaid = [this](long long, const std::string&) {
    OnMain([this] { Log("[Rewarded.OnPaidEvent]", Ctx::REWARDED); })();
  };
  e.onUserEarnedReward = OnMain([this] {
    m_rewardedShowing = false;
    Log("[Rewarded.OnUserEarnedRewardEvent]", Ctx::REWARDED);
    OnRewardEarned.Raise();
  });
  e.onClosed = OnMain([this] {
    Log("[Rewarded.OnClosedEvent]", Ctx::REWARDED);
    FullScreenAdEnded();
    m_rewardedShowing = false;
    if (m_AutoRequest) RequestRewardedAd();
  });
  return e;
}

// ---- Rewarded interstitial --------------------------------------------------------------

bool AdmobAdsManager::IsRewardedInterstitialAdLoaded() const { return m_rewardedInterstitialAd != nullptr; }

void AdmobAdsManager::RequestRewardedInterstitialAd() {
  if (!m_isSDKInitialized)
    return Log("Admob SDK not initialized. Request rewarded interstitial ad cancelled", Ctx::REWARDED_INTERSTITIAL);
  if (!m_useRewardedInterstitial)
    return Log("Rewarded is not enabled. Request rewarded interstitial cancelled", Ctx::REWARDED_INTERSTITIAL);
  if (m_rewardedInterstitialRequested)
    return Log("Rewarded interstitial ad already requested and waiting for response", Ctx::REWARDED_INTERSTITIAL);
  Log("Requesting rewarded interstitial ad...", Ctx::REWARDED_INTERSTITIAL);
  m_rewardedInterstitialRequested = true;
  m_lastTimeRewardedInterstitialAdRequested = Now();
  m_rewardedInterstitialAd.reset();
  std::weak_ptr<bool> alive = alive_;
  sdk_.LoadRewardedInterstitial(
      m_rewardedInterstitialID, RequestBuilder(),
      [this, alive, sdk = &sdk_](std::unique_ptr<platform::FullScreenAd> ad, const std::string& error) {
        // The ad object moves to the main thread with the answer.
        auto held = std::make_shared<std::unique_ptr<platform::FullScreenAd>>(std::move(ad));
        sdk->RunOnMainThread([this, alive, held, error] {
          if (auto a = alive.lock(); !a || !*a) return;
          m_rewardedInterstitialRequested = false;
          if (!*held) {
            Log("[RewardedInterstitial.OnFailedToLoadEvent]: " + error, Ctx::REWARDED_INTERSTITIAL);
            RaiseState(Format::REWARDED_INTERSTITIAL, false);
            AddMetric(Format::REWARDED_INTERSTITIAL, Metric::NOFILL);
            return;
          }
          m_rewardedInterstitialAd = std::move(*held);
          m_rewardedInterstitialAd->SetEvents(RewardedInterstitialEvents());
          Log("[RewardedInterstitial.OnLoadedEvent]", Ctx::REWARDED_INTERSTITIAL);
          RaiseState(Format::REWARDED_INTERSTITIAL, true);
          OnRewardedInterstitialLoaded.Raise();
          AddMetric(Format::REWARDED_INTERSTITIAL, Metric::FILL);
        });
      });
  AddMetric(Format::REWARDED_INTERSTITIAL, Metric::REQUEST);
}

void AdmobAdsManager::ShowRewardedInterstitial() {
  if (!m_isSDKInitialized)
    return Log("Admob SDK not initialized. Show rewarded interstitial ad cancelled", Ctx::REWARDED_INTERSTITIAL);
  if (!m_useRewardedInterstitial)
    return Log("Rewarded Interstitial ad is not enabled. Show rewarded interstitialad cancelled",
               Ctx::REWARDED_INTERSTITIAL);
  if (!IsRewardedInterstitialAdLoaded())
    return Log("Rewarded Interstitial ad not loaded. Show rewarded interstitial ad cancelled",
               Ctx::REWARDED_INTERSTITIAL);
  m_appPausedInternally = true;
  Log("Rewarded Interstitial ad is loaded -> Showing rewarded interstitial ad...", Ctx::REWARDED_INTERSTITIAL);
  OnFullScreenAdShowing.Raise();
  m_rewardedInterstitialShowing = true;
  m_rewardedInterstitialAd->Show(OnMain([this] { OnRewardedInterstitialReward(); }));
}

void AdmobAdsManager::OnRewardedInterstitialReward() {
  m_rewardedInterstitialShowing = false;
  Log("[RewardedInterstitial.OnUserEarnedRewardEvent]", Ctx::REWARDED_INTERSTITIAL);
  OnRewardEarned.Raise();
}

platform::AdEvents AdmobAdsManager::RewardedInterstitialEvents() {
  platform::AdEvents e;
  e.onOpening = OnMain([this] {
    Log("[RewardedInterstitial.OnOpeningEvent]", Ctx::REWARDED_INTERSTITIAL);
    RaiseState(Format::REWARDED_INTERSTITIAL, false);
  });
  e.onFailedToShow = [this](const std::string&) {
    OnMain([this] {
      m_rewardedInterstitialShowing = false;
      Log("[RewardedInterstitial.OnFailedToShowEvent]", Ctx::REWARDED_INTERSTITIAL);
    })();
  };
  e.onImpression = OnMain([this] { Log("[RewardedInterstitial.OnDidRecordImpressionEvent]", Ctx::REWARDED_INTERSTITIAL); });
  e.onPaid = [this](long long, const std::string&) {
    OnMain([this] { Log("[RewardedInterstitial.OnPaidEvent]", Ctx::REWARDED_INTERSTITIAL); })();
  };
  e.onClosed = OnMain([this] {
    Log("[RewardedInterstitial.OnOnDismissEvent]", Ctx::REWARDED_INTERSTITIAL);
    FullScreenAdEnded();
    m_rewardedInterstitialShowing = false;
    // A shown ad cannot show again: without dropping it, "an ad object is held" would
    // count a spent ad as loaded and the scheduler would never replace it.
    m_rewardedInterstitialAd.reset();
    if (m_AutoRequest) RequestRewardedInterstitialAd();
  });
  return e;
}

// ---- App-open -----------------------------------------------------------------------------

bool AdmobAdsManager::IsAppOpenAdLoaded() const {
  return m_appOpenAd && utcNow_() - m_appOpenAdLoadTime < kAppOpenAdLifetime;
}

void AdmobAdsManager::RequestAppOpenAd() {
  if (!m_useAppOpenAd) return Log("OpenAppAd is not enabled. Request AppOpenAd cancelled", Ctx::APP_OPEN_AD);
  if (IsAppOpenAdLoaded()) return Log("OpenAppAd already loaded. Request AppOpenAd cancelled", Ctx::APP_OPEN_AD);
  if (m_appOpenAdRequested) return Log("AppOpenAd already requested and waiting for response", Ctx::APP_OPEN_AD);
  Log("Requesting App Open Ad...", Ctx::APP_OPEN_AD);
  m_appOpenAdRequested = true;
  m_lastTimeAppOpenAdRequested = Now();
  m_appOpenAd.reset();
  std::weak_ptr<bool> alive = alive_;
  sdk_.LoadAppOpen(m_appOpenAdID, RequestBuilder(), m_appOpenAdOrientation,
                   [this, alive, sdk = &sdk_](std::unique_ptr<platform::FullScreenAd> ad, const std::string& error) {
                     auto held = std::make_shared<std::unique_ptr<platform::FullScreenAd>>(std::move(ad));
                     sdk->RunOnMainThread([this, alive, held, error] {
                       if (auto a = alive.lock(); !a || !*a) return;
                       m_appOpenAdRequested = false;
                       if (!*held) {
                         Log("[AppOpenAd.OnFailedToLoadEvent]: " + error, Ctx::APP_OPEN_AD);
                         RaiseState(Format::APP_OPEN_AD, false);
                         AddMetric(Format::APP_OPEN_AD, Metric::NOFILL);
                         return;
                       }
                       m_appOpenAd = std::move(*held);
                       m_appOpenAd->SetEvents(AppOpenEvents());
                       m_appOpenAdLoadTime = utcNow_();
                       Log("[AppOpenAd.OnLoadedEvent]", Ctx::APP_OPEN_AD);
                       RaiseState(Format::APP_OPEN_AD, true);
                       OnAppOpenAdLoaded.Raise();
                       AddMetric(Format::APP_OPEN_AD, Metric::FILL);
                     });
                   });
  AddMetric(Format::APP_OPEN_AD, Metric::REQUEST);
}

void AdmobAdsManager::ShowAppOpenAd() {
  if (!m_useAppOpenAd) return Log("AppOpenAd is not enabled. Show AppOpenAd cancelled", Ctx::APP_OPEN_AD);
  if (m_isShowingAppOpenAd) return Log("AppOpenAd is already being shown. Show AppOpenAd cancelled", Ctx::APP_OPEN_AD);
  if (m_appPausedInternally) {
    m_appPausedInternally = false;
    return Log("App paused internally/intentionally. Show AppOpenAd cancelled", Ctx::APP_OPEN_AD);
  }
  if (!IsAppOpenAdLoaded()) return Log("AppOpenAd ad not loaded. Show AppOpenAd cancelled", Ctx::APP_OPEN_AD);
  m_checkForAppOpenAdAtStartup = false;
  Log("AppOpenAd is loaded -> Showing AppOpenAd...", Ctx::APP_OPEN_AD);
  m_appOpenShowing = true;
  m_appOpenAd->Show();
}

platform::AdEvents AdmobAdsManager::AppOpenEvents() {
  platform::AdEvents e;
  e.onOpening = OnMain([this] {
    Log("[AppOpenAd.OnOpeningEvent]", Ctx::APP_OPEN_AD);
    m_isShowingAppOpenAd = true;
    RaiseState(Format::APP_OPEN_AD, false);
  });
  e.onFailedToShow = [this](const std::string&) {
    OnMain([this] {
      m_appOpenShowing = false;
      Log("[AppOpenAd.OnFailedToShowEvent]", Ctx::APP_OPEN_AD);
    })();
  };
  e.onImpression = OnMain([this] { Log("[AppOpenAd.OnDidRecordImpressionEvent]", Ctx::APP_OPEN_AD); });
  e.onPaid = [this](long long, const std::string&) {
    OnMain([this] { Log("[AppOpenAd.OnPaidEvent]", Ctx::APP_OPEN_AD); })();
  };
  e.onClosed = OnMain([this] {
    Log("[AppOpenAd.OnOnDismissEvent]", Ctx::APP_OPEN_AD);
    OnAppOpenAdClosed.Raise();
    m_appOpenAd.reset();
    m_isShowingAppOpenAd = false;
    m_appOpenShowing = false;
    if (m_AutoRequest) RequestAppOpenAd();
  });
  return e;
}

}  // namespace Marivo
