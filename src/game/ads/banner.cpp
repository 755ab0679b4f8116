// The banner: one view at the bottom of the screen while the game wants it, and the rules
// for its size (which SDK size it asks for, when the device is a tablet, how much of the
// screen's height it covers).

#include <algorithm>
#include <cmath>

#include "engine/scene.h"
#include "engine/system_info.h"
#include "game/ads/admob_ads_manager.h"

namespace Marivo {

namespace {

using Ctx = AdmobAdsManager::AdLogContext;
using Format = AdmobAdsManager::AdFormat;
using Metric = AdmobAdsManager::AdMetric;

constexpr double kTabletDiagonalInches = 6.5;
constexpr float kMaxAdaptiveBannerShare = 0.15f;

}  // namespace

void AdmobAdsManager::ShowBanner() {
  if (!m_useBanner) return Log("Not using banners. Show banner cancelled", Ctx::BANNER);
  if (!m_showBanner) {
    m_showBanner = true;
    Log("Banner ENABLED", Ctx::BANNER);
  }
  // Initialisation ends with another ShowBanner, and so does the banner's load.
  if (!m_isSDKInitialized) return;
  if (!m_isBannerSystemRunning) return RequestBanner();
  if (!m_isBannerLoaded) return;
  Log("Banner is loaded -> Showing banner...", Ctx::BANNER);
  m_bannerAd->Show();
}

void AdmobAdsManager::RequestBanner() {
  if (!m_isSDKInitialized || m_isBannerSystemRunning) return;
  m_isBannerSystemRunning = true;
  Log("Requesting banner...", Ctx::BANNER);
  m_bannerAd = sdk_.CreateBanner(m_bannerID, GetBannerSize(), m_bannerPosition);
  m_bannerAd->SetEvents(BannerEvents());
  m_bannerAd->Load(RequestBuilder());
  AddMetric(Format::BANNER, Metric::REQUEST);
}

void AdmobAdsManager::HideBanner() {
  m_showBanner = false;
  Log("Banner DISABLED", Ctx::BANNER);
  m_isBannerSystemRunning = false;
  m_isBannerLoaded = false;
  RaiseState(Format::BANNER, false);
  if (m_isSDKInitialized) {
    Log("Banner destroyed", Ctx::BANNER);
    m_bannerAd.reset();
  }
}

platform::AdEvents AdmobAdsManager::BannerEvents() {
  platform::AdEvents e;
  e.onLoaded = OnMain([this] {
    Log("[Banner.OnLoadedEvent]", Ctx::BANNER);
    AddMetric(Format::BANNER, Metric::FILL);
    m_isBannerLoaded = true;
    RaiseState(Format::BANNER, true);
    if (m_showBanner) ShowBanner();
  });
  // The banner system stays marked running: no new banner until it is hidden and shown.
  e.onFailedToLoad = [this](const std::string& error) {
    OnMain([this, error] {
      Log("[Banner.OnFailedToLoadEvent]: " + error, Ctx::BANNER);
      AddMetric(Format::BANNER, Metric::NOFILL);
    })();
  };
  e.onOpening = OnMain([this] { Log("[Banner.OnOpeningEvent]", Ctx::BANNER); });
  e.onClosed = OnMain([this] { Log("[Banner.OnClosedEvent]", Ctx::BANNER); });
  e.onPaid = [this](long long, const std::string&) { OnMain([this] { Log("[Banner.OnPaidEvent]", Ctx::BANNER); })(); };
  return e;
}

// ---- Sizing ---------------------------------------------------------------------------------

bool AdmobAdsManager::IsTablet(int widthPx, int heightPx, float dpi) {
  if (dpi <= 0) return false;
  const double w = widthPx / static_cast<double>(dpi);
  const double h = heightPx / static_cast<double>(dpi);
  return std::sqrt(w * w + h * h) >= kTabletDiagonalInches;
}

float AdmobAdsManager::GetBannerHeight(BannerSize size, bool tablet, float dpi, int heightPx) {
  if (heightPx <= 0) return 0;
  const float h = size == BannerSize::ADAPTIVE ? 90.0f : (tablet ? 90.0f : 50.0f);
  const float share = h * (dpi / 160.0f) / static_cast<float>(heightPx);
  return size == BannerSize::ADAPTIVE ? std::min(share, kMaxAdaptiveBannerShare) : share;
}

int32_t AdmobAdsManager::CalculateSmartBannerHeightDP(float dpi, int heightPx) {
  const int d = static_cast<int>(std::lround(dpi / 160.0f));
  if (heightPx <= 400 * d) return 32;
  if (heightPx > 720 * d) return 90;
  return 50;
}

bool AdmobAdsManager::IsTablet() const { return IsTablet(system_.ScreenWidth(), system_.ScreenHeight(), system_.Dpi()); }

float AdmobAdsManager::GetBannerHeight() const {
  return GetBannerHeight(m_bannerSize, IsTablet(), system_.Dpi(), system_.ScreenHeight());
}

int32_t AdmobAdsManager::CalculateSmartBannerHeightDP() const {
  return CalculateSmartBannerHeightDP(system_.Dpi(), system_.ScreenHeight());
}

platform::AdSize AdmobAdsManager::GetBannerSize() const {
  if (m_bannerSize == BannerSize::ADAPTIVE) {
    // The game's own orientation, not the monitor's: the canvas is a portrait phone's on
    // any screen, and the banner sits along its bottom edge.
    const auto orientation = engine::Scene::kHeight >= engine::Scene::kWidth ? platform::ScreenOrientation::Portrait
                                                                            : platform::ScreenOrientation::Landscape;
    return platform::AdSize::AnchoredAdaptive(orientation, sdk_.ScreenWidthDp());
  }
  return IsTablet() ? platform::AdSize::Leaderboard() : platform::AdSize::Banner();
}

}  // namespace Marivo
