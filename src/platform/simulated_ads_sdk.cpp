#include "platform/simulated_ads_sdk.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/engine.h"
#include "engine/threads.h"
#include "platform/simulated_ad_views.h"

namespace platform {

AdSize AdSize::AnchoredAdaptive(ScreenOrientation orientation, int widthDp) {
  // Landscape screens get a flatter strip for the same width.
  const double share = orientation == ScreenOrientation::Portrait ? 0.15625 : 0.1;
  const int height = std::clamp(static_cast<int>(std::lround(widthDp * share)), 50, 90);
  return {widthDp, height, true};
}

// The SDK's own thread. RunAll hands it a batch and waits until every job has run, so
// the jobs really run off the main thread while the order of answers stays exact. In a
// build without threads the batch runs on the caller's thread, in the same order.
class SimulatedAdsSdk::Thread {
 public:
  Thread() {
    if constexpr (engine::kHasThreads) worker_ = std::thread([this] { Loop(); });
  }
  ~Thread() {
    if (!worker_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }

  void RunAll(std::vector<std::function<void()>> jobs) {
    if (!worker_.joinable()) {
      inline_ = std::this_thread::get_id();
      for (auto& job : jobs) job();
      inline_ = {};
      return;
    }
    std::unique_lock lock(mutex_);
    jobs_ = std::move(jobs);
    done_ = false;
    wake_.notify_all();
    wake_.wait(lock, [this] { return done_; });
  }

  // The thread the jobs run on (while they run, without threads).
  std::thread::id Id() const { return worker_.joinable() ? worker_.get_id() : inline_; }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      auto batch = std::move(jobs_);
      jobs_.clear();
      lock.unlock();
      for (auto& job : batch) job();
      lock.lock();
      done_ = true;
      wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::function<void()>> jobs_;
  bool done_ = true;
  bool stop_ = false;
  std::thread::id inline_;
  std::thread worker_;  // last: it starts running once the rest exists
};

struct SimulatedAdsSdk::Ad {
  Kind kind;
  std::string unitId;
  AdEvents events;
  bool alive = true;  // false once its handle is gone: it raises nothing more
  bool orphaned = false;  // its handle went while it showed: it ends when it closes
  bool loaded = false;
  bool shown = false;
  bool test = false;
  int creative = 0;
  AdSize size;
};

namespace {

bool IsTestUnit(const std::string& unit) { return unit.rfind("sim-test/", 0) == 0; }

void Call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

// ---- Handles --------------------------------------------------------------------------

// What a view's load reports: loaded, or the reason it failed.
std::function<void(bool)> LoadAnswer(std::shared_ptr<SimulatedAdsSdk::Ad> ad) {
  return [ad = std::move(ad)](bool filled) {
    if (filled) {
      ad->loaded = true;
      Call(ad->events.onLoaded);
    } else if (ad->events.onFailedToLoad) {
      ad->events.onFailedToLoad(ad->unitId.empty() ? "Invalid ad unit id" : "No fill");
    }
  };
}

class SimFullScreenAd final : public FullScreenAd {
 public:
  SimFullScreenAd(SimulatedAdsSdk& sdk, std::shared_ptr<SimulatedAdsSdk::Ad> ad) : sdk_(sdk), ad_(std::move(ad)) {}
  // An ad on screen stays there until its viewer closes it, and still says so then.
  ~SimFullScreenAd() override {
    if (!(sdk_.showing_ && sdk_.showing_->ad == ad_)) ad_->alive = false;
    else ad_->orphaned = true;
  }
  void SetEvents(AdEvents events) override { ad_->events = std::move(events); }
  void Load(const AdRequest& request) override {
    sdk_.StartLoad(ad_, request, LoadAnswer(ad_));
  }
  bool IsLoaded() const override { return ad_->loaded && !ad_->shown; }
  void Show(std::function<void()> onReward) override { sdk_.ShowFullScreen(ad_, std::move(onReward)); }

 private:
  SimulatedAdsSdk& sdk_;
  std::shared_ptr<SimulatedAdsSdk::Ad> ad_;
};

class SimBanner final : public BannerView {
 public:
  SimBanner(SimulatedAdsSdk& sdk, std::shared_ptr<SimulatedAdsSdk::Ad> ad) : sdk_(sdk), ad_(std::move(ad)) {}
  ~SimBanner() override {
    ad_->alive = false;
    Hide();
  }
  void SetEvents(AdEvents events) override { ad_->events = std::move(events); }
  void Load(const AdRequest& request) override {
    sdk_.StartLoad(ad_, request, LoadAnswer(ad_));
  }
  void Show() override {
    if (!ad_->loaded || shown_) return;
    // The strip covers the bottom of the canvas: dp at the simulated screen's scale.
    const float height = static_cast<float>(ad_->size.height) * engine::Scene::kWidth / sdk_.ScreenWidthDp();
    Hide();
    sdk_.banner_ = BuildBannerStrip(sdk_.engine_.scene.Root(), height, ad_->test, ad_->creative, sdk_.Texts());
    shown_ = true;
    if (!impression_) {
      impression_ = true;
      auto ad = ad_;
      sdk_.Raise([ad] {
        if (ad->events.onPaid) ad->events.onPaid(1200, "EUR");
      });
    }
  }
  void Hide() override {
    if (!shown_) return;
    shown_ = false;
    if (sdk_.banner_) sdk_.banner_->Destroy();
    sdk_.banner_ = nullptr;
  }

 private:
  SimulatedAdsSdk& sdk_;
  std::shared_ptr<SimulatedAdsSdk::Ad> ad_;
  bool shown_ = false;
  bool impression_ = false;
};

// ---- The SDK --------------------------------------------------------------------------

SimulatedAdsSdk::SimulatedAdsSdk(engine::Engine& engine, SimulatedAdsConfig config)
    : engine_(engine),
      config_(config),
      random_(config.seed ? config.seed : std::random_device{}()),
      thread_(std::make_unique<Thread>()) {
  engine_.updates.Add(this, -50, [this](float) { Pump(); });
}

SimulatedAdsSdk::~SimulatedAdsSdk() {
  engine_.updates.RemoveAll(this);
  if (showing_ && showing_->overlay) showing_->overlay->Destroy();
  if (banner_) banner_->Destroy();
}

bool SimulatedAdsSdk::OnSdkThread() const { return std::this_thread::get_id() == thread_->Id(); }

engine::Node* SimulatedAdsSdk::FullScreenOverlay() const { return showing_ ? showing_->overlay : nullptr; }
engine::Node* SimulatedAdsSdk::BannerStrip() const { return banner_; }

void SimulatedAdsSdk::Initialize(std::function<void()> onComplete) {
  Raise([onComplete = std::move(onComplete)] { Call(onComplete); }, config_.initLatency);
}

void SimulatedAdsSdk::RunOnMainThread(std::function<void()> work) { engine_.mainThread.Post(std::move(work)); }

void SimulatedAdsSdk::Raise(std::function<void()> job, double delay) {
  pending_.push_back({engine_.Now() + std::max(0.0, delay), nextOrder_++, std::move(job)});
}

void SimulatedAdsSdk::Pump() {
  UpdateOverlay();
  const double now = engine_.Now();
  auto due = std::stable_partition(pending_.begin(), pending_.end(), [now](const Pending& p) { return p.due > now; });
  if (due == pending_.end()) return;
  std::vector<Pending> ready(std::make_move_iterator(due), std::make_move_iterator(pending_.end()));
  pending_.erase(due, pending_.end());
  std::sort(ready.begin(), ready.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  std::vector<std::function<void()>> jobs;
  jobs.reserve(ready.size());
  for (auto& p : ready) jobs.push_back(std::move(p.job));
  thread_->RunAll(std::move(jobs));
}

std::shared_ptr<SimulatedAdsSdk::Ad> SimulatedAdsSdk::NewAd(Kind kind, const std::string& unitId) {
  auto ad = std::make_shared<Ad>();
  ad->kind = kind;
  ad->unitId = unitId;
  ad->test = IsTestUnit(unitId);
  ad->creative = static_cast<int>(random_() % 3);
  return ad;
}

void SimulatedAdsSdk::StartLoad(const std::shared_ptr<Ad>& ad, const AdRequest& request,
                                std::function<void(bool filled)> answer) {
  requests_.push_back({ad->unitId, request});
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const bool filled = !ad->unitId.empty() && (ad->test || unit(random_) < config_.fillRate);
  const double lo = std::min(config_.loadLatencyMin, config_.loadLatencyMax);
  const double hi = std::max(config_.loadLatencyMin, config_.loadLatencyMax);
  const double latency = lo + (hi - lo) * unit(random_);
  Raise(
      [ad, filled, answer = std::move(answer)] {
        if (ad->alive) answer(filled);
      },
      latency);
}

std::unique_ptr<BannerView> SimulatedAdsSdk::CreateBanner(const std::string& unitId, AdSize size, AdPosition) {
  auto ad = NewAd(Kind::Banner, unitId);
  ad->size = size;
  return std::make_unique<SimBanner>(*this, std::move(ad));
}

std::unique_ptr<FullScreenAd> SimulatedAdsSdk::CreateInterstitial(const std::string& unitId) {
  return std::make_unique<SimFullScreenAd>(*this, NewAd(Kind::Interstitial, unitId));
}

std::unique_ptr<FullScreenAd> SimulatedAdsSdk::CreateRewarded(const std::string& unitId) {
  return std::make_unique<SimFullScreenAd>(*this, NewAd(Kind::Rewarded, unitId));
}

void SimulatedAdsSdk::LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                               AdLoadCallback onResult) {
  auto ad = NewAd(Kind::RewardedInterstitial, unitId);
  StartLoad(ad, request, [this, ad, onResult = std::move(onResult)](bool filled) {
    if (!filled) return onResult(nullptr, ad->unitId.empty() ? "Invalid ad unit id" : "No fill");
    ad->loaded = true;
    onResult(std::make_unique<SimFullScreenAd>(*this, ad), "");
  });
}

void SimulatedAdsSdk::LoadAppOpen(const std::string& unitId, const AdRequest& request, ScreenOrientation,
                                  AdLoadCallback onResult) {
  auto ad = NewAd(Kind::AppOpen, unitId);
  StartLoad(ad, request, [this, ad, onResult = std::move(onResult)](bool filled) {
    if (!filled) return onResult(nullptr, ad->unitId.empty() ? "Invalid ad unit id" : "No fill");
    ad->loaded = true;
    onResult(std::make_unique<SimFullScreenAd>(*this, ad), "");
  });
}

void SimulatedAdsSdk::ShowFullScreen(const std::shared_ptr<Ad>& ad, std::function<void()> onReward) {
  const char* refusal = !ad->loaded ? "The ad is not ready"
                        : ad->shown ? "The ad has already been shown"
                        : showing_  ? "Another ad is being shown"
                                    : nullptr;
  if (refusal) {
    std::string error = refusal;
    Raise([ad, error] {
      if (ad->alive && ad->events.onFailedToShow) ad->events.onFailedToShow(error);
    });
    return;
  }
  ad->shown = true;
  const SimulatedAdLook look = ad->kind == Kind::Rewarded || ad->kind == Kind::RewardedInterstitial
                                   ? SimulatedAdLook::Rewarded
                               : ad->kind == Kind::AppOpen ? SimulatedAdLook::AppOpen
                                                           : SimulatedAdLook::Interstitial;
  showing_ = std::make_unique<Showing>();
  showing_->ad = ad;
  showing_->onReward = std::move(onReward);
  showing_->startedAt = engine_.Now();
  showing_->overlay =
      BuildFullScreenAd(engine_.scene.Root(), look, ad->test, ad->creative, Texts(), [this] { CloseFullScreen(); }).root;
  UpdateOverlay();
  if (config_.pausesApp) engine_.input.Pause(true);
  Raise([ad] {
    if (!ad->alive) return;
    Call(ad->events.onOpening);
    Call(ad->events.onImpression);
    if (ad->events.onPaid) ad->events.onPaid(ad->kind == Kind::Interstitial ? 8000 : 15000, "EUR");
  });
}

void SimulatedAdsSdk::CloseFullScreen() {
  if (!showing_) return;
  auto ad = showing_->ad;
  if (showing_->overlay) showing_->overlay->Destroy();
  showing_.reset();
  if (config_.pausesApp) engine_.input.Pause(false);
  Raise([ad] {
    if (ad->alive) Call(ad->events.onClosed);
    if (ad->orphaned) ad->alive = false;
  });
}

void SimulatedAdsSdk::UpdateOverlay() {
  if (!showing_) return;
  const Kind kind = showing_->ad->kind;
  const bool rewarded = kind == Kind::Rewarded || kind == Kind::RewardedInterstitial;
  const double length = rewarded                 ? config_.rewardedSeconds
                        : kind == Kind::AppOpen ? config_.appOpenSeconds
                                                : config_.interstitialSeconds;
  const double elapsed = engine_.Now() - showing_->startedAt;
  const int remaining = std::max(0, static_cast<int>(std::ceil(length - elapsed - 1e-9)));
  if (rewarded && remaining == 0 && !showing_->rewarded) {
    // Watched to the end: the reward goes out once, whatever the viewer does next.
    showing_->rewarded = true;
    auto ad = showing_->ad;
    auto onReward = showing_->onReward;
    Raise([ad, onReward] {
      if (!ad->alive) return;
      Call(ad->events.onUserEarnedReward);
      Call(onReward);
    });
  }
  const SimulatedAdLook look = rewarded ? SimulatedAdLook::Rewarded
                               : kind == Kind::AppOpen ? SimulatedAdLook::AppOpen
                                                       : SimulatedAdLook::Interstitial;
  // Only the bar moves every frame; the rest changes when the whole seconds do.
  const float progress = length > 0 ? static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0)) : 1.0f;
  UpdateFullScreenAd({showing_->overlay}, look, remaining, progress, Texts());
  showing_->shownSeconds = remaining;
}

const SimulatedAdTexts& SimulatedAdsSdk::Texts() const {
  return SimulatedAdTextsFor(config_.language ? config_.language() : std::string("EN"));
}

}  // namespace platform
