#include "game/ads/app_open_ad_loading.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/ads/admob_ads_manager.h"

namespace Marivo {

AppOpenAdLoading::AppOpenAdLoading(engine::Engine& engine, AdmobAdsManager* ads, SavedState& saved,
                                   engine::Node& parent)
    : engine_(engine), ads_(ads), saved_(saved) {
  overlay_ = parent.CreateChild("AppOpenAdLoading");
  overlay_->rect = engine::RectTransform::Stretch();
  overlay_->overrideSorting = true;
  overlay_->sortingOrder = 850;
  // The overlay takes every touch while it holds the game back.
  overlay_->GetImage().sprite = "background_menu";
  engine::Node* logo = overlay_->CreateChild("Logo");
  // Where the splash leaves the logo and the main menu shows it (360, 330 on the canvas,
  // 600 x 300), so the launch reads as one screen.
  logo->rect = engine::RectTransform::At({0.5f, 0.5f}, {0, -310}, {600, 300});
  logo->GetImage().sprite = "logo";
  logo->GetImage().preserveAspect = true;
  logo->GetImage().raycastTarget = false;
  overlay_->SetActive(false);
}

AppOpenAdLoading::~AppOpenAdLoading() {
  engine_.scheduler.StopAll(this);
  engine_.scheduler.StopAll(&overlay_);
  if (overlay_) overlay_->Destroy();
}

void AppOpenAdLoading::StopApp() {
  for (auto& action : m_StopApp) action();
}

void AppOpenAdLoading::InitApp() {
  if (started_) return;
  started_ = true;
  for (auto& action : m_InitApp) action();
}

void AppOpenAdLoading::Start() {
  StopApp();
  if (!ads_ || !ads_->m_useAppOpenAd || !ads_->CheckForAppOpenAdAtStartup()) return InitApp();
  ads_->SetCheckForAppOpenAdAtStartup(false);
  const int32_t frequency = std::max<int32_t>(1, ads_->GetAppOpenAdFrequency());
  const int32_t count = saved_.LaunchesSinceAppOpenAd() + 1;
  const bool due = count % frequency == 0;
  // Stored before the wait: a launch cut short still counts.
  saved_.StoreLaunchesSinceAppOpenAd(due ? 0 : count);
  bool loaded = false;
  if (due) {
    loaded = ads_->IsAppOpenAdLoaded();
    if (!loaded) loaded_ = AdmobAdsManager::OnAppOpenAdLoaded.Add([this] { OnAppOpenAdLoaded(); });
    closed_ = AdmobAdsManager::OnAppOpenAdClosed.Add([this] { OnAppOpenAdClosed(); });
  }
  WaitAndHide(!due, due && loaded);
}

void AppOpenAdLoading::WaitAndHide(bool isFake, bool appOpenAdLoaded) {
  Show();
  if (!isFake && appOpenAdLoaded) {
    // The ad is already here: it shows now, and the screen stays until it is dismissed.
    ShowAdOrEnd();
    return;
  }
  engine::Sequence wait;
  wait.Wait(kWaitSeconds).Then([this, isFake] {
    m_waitForAppOpenAdCR = 0;
    if (!isFake) loaded_.Reset();
    Hide();
  });
  m_waitForAppOpenAdCR = engine_.scheduler.Start(this, std::move(wait));
}

void AppOpenAdLoading::OnAppOpenAdLoaded() {
  if (m_waitForAppOpenAdCR) engine_.scheduler.Stop(m_waitForAppOpenAdCR);
  m_waitForAppOpenAdCR = 0;
  loaded_.Reset();
  ShowAdOrEnd();
}

void AppOpenAdLoading::ShowAdOrEnd() {
  ads_->ShowAppOpenAd();
  if (!ads_->IsAppOpenAdShowing()) return Hide();
  // An ad that fails to show never sends its dismissal: end when it is no longer showing.
  engine::Sequence watch;
  watch.WaitUntil([this] { return !ads_->IsAppOpenAdShowing(); }).Then([this] {
    watch_ = 0;
    Hide();
  });
  watch_ = engine_.scheduler.Start(this, std::move(watch));
}

void AppOpenAdLoading::OnAppOpenAdClosed() { Hide(); }

void AppOpenAdLoading::Show() {
  showing_ = true;
  overlay_->groupAlpha = 1;
  overlay_->GetImage().raycastTarget = true;
  overlay_->SetActive(true);
}

void AppOpenAdLoading::Hide() {
  closed_.Reset();
  loaded_.Reset();
  engine_.scheduler.StopAll(this);
  m_waitForAppOpenAdCR = watch_ = 0;
  if (showing_) {
    // The game starts at once; the fading overlay no longer takes touches.
    showing_ = false;
    overlay_->GetImage().raycastTarget = false;
    FadeOut();
  }
  InitApp();
}

void AppOpenAdLoading::FadeOut() {
  // Leaving, it fades to the menu below instead of vanishing. The fade has an owner of its
  // own: the waits that Hide stops must not stop it halfway.
  const double start = engine_.Now();
  engine::Sequence fade;
  fade.WaitUntil([this, start] {
        const float t = std::min(1.0f, static_cast<float>((engine_.Now() - start) / kFadeSeconds));
        overlay_->groupAlpha = (1 - t) * (1 - t);
        return t >= 1;
      })
      .Then([this] {
        overlay_->SetActive(false);
        overlay_->groupAlpha = 1;
      });
  engine_.scheduler.Start(&overlay_, std::move(fade));
}

bool AppOpenAdLoading::IsShowing() const { return showing_; }

}  // namespace Marivo
