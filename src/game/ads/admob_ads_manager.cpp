#include "game/ads/admob_ads_manager.h"

#include <chrono>

#include "engine/clock.h"
#include "platform/simulated_ads_sdk.h"

namespace Marivo {

using TestUnits = platform::SimulatedTestUnits;
const std::string AdmobAdsManager::m_testAndroidInterstitialID = TestUnits::kInterstitial;
const std::string AdmobAdsManager::m_testAndroidBannerID = TestUnits::kBanner;
const std::string AdmobAdsManager::m_testAndroidRewardedID = TestUnits::kRewarded;
const std::string AdmobAdsManager::m_testAndroidRewardedInterstitialID = TestUnits::kRewardedInterstitial;
const std::string AdmobAdsManager::m_testAndroidAppOpenAdID = TestUnits::kAppOpen;
const std::string AdmobAdsManager::m_testIOSInterstitialID = TestUnits::kInterstitial;
const std::string AdmobAdsManager::m_testIOSBannerID = TestUnits::kBanner;
const std::string AdmobAdsManager::m_testIOSRewardedID = TestUnits::kRewarded;
const std::string AdmobAdsManager::m_testIOSRewardedInterstitialID = TestUnits::kRewardedInterstitial;
const std::string AdmobAdsManager::m_testIOSAppOpenAdID = TestUnits::kAppOpen;

// ---- Metrics ----------------------------------------------------------------------------

void AdmobAdsManager::Metrics::AddMetric(AdMetric metric) {
  ++m_values[static_cast<size_t>(metric)];
  BalanceRequests();
}

void AdmobAdsManager::Metrics::BalanceRequests() {
  const int32_t answers = GetValue(AdMetric::FILL) + GetValue(AdMetric::NOFILL);
  if (GetValue(AdMetric::REQUEST) < answers) m_values[static_cast<size_t>(AdMetric::REQUEST)] = answers;
}

// ---- Creation and start-up --------------------------------------------------------------

AdmobAdsManager::AdmobAdsManager(platform::AdsSdk& sdk, const engine::Clock& clock, const engine::SystemInfo& system,
                                 std::function<int64_t()> utcNow)
    : sdk_(sdk), clock_(clock), system_(system), utcNow_(std::move(utcNow)) {
  if (!utcNow_) {
    utcNow_ = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  if (Instance) return;
  Instance = this;
}

AdmobAdsManager::~AdmobAdsManager() {
  *alive_ = false;
  if (Instance == this) {
    Instance = nullptr;
  }
}

double AdmobAdsManager::Now() const { return clock_.Now(); }

std::function<void()> AdmobAdsManager::OnMain(std::function<void()> work) {
  std::weak_ptr<bool> alive = alive_;
  // The SDK outlives the manager; the manager itself may be gone when the SDK calls.
  return [sdk = &sdk_, alive, work = std::move(work)] {
    sdk->RunOnMainThread([alive, work] {
      if (auto a = alive.lock(); a && *a) work();
    });
  };
}

void AdmobAdsManager::Start() {
  if (!IsInstance()) return;
  sdk_.SetRequestConfiguration(static_cast<platform::ChildDirectedTag>(m_tagForChildDirectedTreatment));
  m_canCollectDataGDPR = m_tagForChildDirectedTreatment != 1 && m_personalisedAdsAllowed;
  sdk_.SetiOSAppPauseOnBackground(true);
  if (m_testMode) {
    m_interstitialID = m_testAndroidInterstitialID;
    m_bannerID = m_testAndroidBannerID;
    m_rewardedID = m_testAndroidRewardedID;
    m_rewardedInterstitialID = m_testAndroidRewardedInterstitialID;
    m_appOpenAdID = m_testAndroidAppOpenAdID;
  } else {
    m_interstitialID = m_androidInterstitialID;
    m_bannerID = m_androidBannerID;
    m_rewardedID = m_androidRewardedID;
    m_rewardedInterstitialID = m_androidRewardedInterstitialID;
    m_appOpenAdID = m_androidAppOpenAdID;
  }
  // So that the first request of every format, and the first interstitial, may go at once.
  m_lastTimeInterAdRequested = -m_timeBetweenInterAdRequests;
  m_lastTimeRewardedAdRequested = -m_timeBetweenRewardedAdRequests;
  m_lastTimeRewardedInterstitialAdRequested = -m_timeBetweenRewardedInterstitialAdRequests;
  m_lastTimeAppOpenAdRequested = -m_timeBetweenAppOpenAdRequests;
  m_lastTimeFullScreenAdShown = -m_timeBetweenFullScreenAdShow;
  for (int format = 0; format < kFormatCount; ++format) RaiseState(static_cast<AdFormat>(format), false);
  Log("Initializing Admob SDK...", AdLogContext::GENERAL);
  sdk_.Initialize(OnMain([this] {
    Log("Admob SDK initialized. Version: " + sdk_.Version(), AdLogContext::GENERAL);
    m_isSDKInitialized = true;
    // No request goes out before this point; from here the log tells each change of kind.
    m_started = true;
    LogRequestKind();
    if (m_showBanner) ShowBanner();
  }));
}

// ---- The request scheduler ----------------------------------------------------------------

void AdmobAdsManager::Update() {
  if (!IsInstance() || !m_isSDKInitialized) return;
  const double now = Now();
  if (m_AutoRequest) {
    if (m_useInterstitial && now - m_lastTimeInterAdRequested > m_timeBetweenInterAdRequests &&
        !m_interstitialRequested && !IsInterstitialAdLoaded() && !m_interstitialShowing)
      RequestInterstitial();
    if (m_useAppOpenAd && now - m_lastTimeAppOpenAdRequested > m_timeBetweenAppOpenAdRequests &&
        !m_appOpenAdRequested && !IsAppOpenAdLoaded() && !m_appOpenShowing)
      RequestAppOpenAd();
  }
  if (m_useRewarded && now - m_lastTimeRewardedAdRequested > m_timeBetweenRewardedAdRequests &&
      !m_rewardedRequested && !IsRewardedAdLoaded() && !m_rewardedShowing)
    RequestRewardedAd();
  if (m_useRewardedInterstitial &&
      now - m_lastTimeRewardedInterstitialAdRequested > m_timeBetweenRewardedInterstitialAdRequests &&
      !m_rewardedInterstitialRequested && !m_rewardedInterstitialAd && !m_rewardedInterstitialShowing)
    RequestRewardedInterstitialAd();
}

// ---- Returning to the app -------------------------------------------------------------------

void AdmobAdsManager::OnApplicationPause(bool paused) {
  if (paused || !m_useAppOpenAd || !IsInstance()) return;
  if (m_appJustLaunchedPause) {
    // The resume that belongs to the launch itself.
    m_appJustLaunchedPause = false;
    return;
  }
  ShowAppOpenAd();
}

// ---- Shared pieces ----------------------------------------------------------------------------

bool AdmobAdsManager::IsUsingAdFormat(AdFormat adFormat) const {
  switch (adFormat) {
    case AdFormat::INTERSTITIAL: return m_useInterstitial;
    case AdFormat::REWARDED: return m_useRewarded;
    case AdFormat::REWARDED_INTERSTITIAL: return m_useRewardedInterstitial;
    case AdFormat::APP_OPEN_AD: return m_useAppOpenAd;
    default: return m_useBanner;
  }
}

void AdmobAdsManager::SetPersonalisedAds(bool allowed) {
  m_personalisedAdsAllowed = allowed;
  const bool before = m_canCollectDataGDPR;
  m_canCollectDataGDPR = m_tagForChildDirectedTreatment != 1 && allowed;
  if (m_started && before != m_canCollectDataGDPR) LogRequestKind();
}

void AdmobAdsManager::LogRequestKind() const {
  Log(m_canCollectDataGDPR ? "Ad requests from now on: personalised" : "Ad requests from now on: non-personalised (npa=1)",
      AdLogContext::GENERAL);
}

platform::AdRequest AdmobAdsManager::RequestBuilder() const {
  platform::AdRequest request;
  if (!m_canCollectDataGDPR) request.extras["npa"] = "1";
  return request;
}

void AdmobAdsManager::AddMetric(AdFormat format, AdMetric metric) {
  Metrics& metrics = m_metrics[static_cast<size_t>(format)];
  metrics.AddMetric(metric);
  if (OnMetricsUpdated.HasListeners())
    OnMetricsUpdated.Raise(format, metrics.GetValue(AdMetric::REQUEST), metrics.GetValue(AdMetric::FILL),
                           metrics.GetValue(AdMetric::NOFILL));
}

void AdmobAdsManager::Log(const std::string& text, AdLogContext context) const { OnLogSent.Raise(text, context); }

void AdmobAdsManager::RaiseState(AdFormat format, bool loaded) const { OnAdStateChanged.Raise(format, loaded); }

void AdmobAdsManager::FullScreenAdEnded() { m_lastTimeFullScreenAdShown = Now(); }

}  // namespace Marivo
