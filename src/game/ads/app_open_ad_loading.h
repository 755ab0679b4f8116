#pragma once
// The launch screen: on every launch it covers the game for a moment; on every n-th launch
// (the ad manager's app-open frequency) it waits up to two seconds for an app-open ad,
// shows it if it comes in time, and starts the game when the ad is dismissed.
//
// It always ends: after the wait when no ad came, at once when the ad cannot be shown
// (refused, or failed to show), and when the ad on screen is dismissed.

#include <functional>
#include <vector>

#include "engine/scheduler.h"
#include "game/ads/ad_event.h"
#include "game/economy/saved_state.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class AdmobAdsManager;

class AppOpenAdLoading {
 public:
  // Launches since the app-open ad was last due: the saved state's key.
  static constexpr const char* PP_TIMES_OPENED = SavedKeys::PP_TIMES_OPENED.name;
  static constexpr double kWaitSeconds = 2;
  static constexpr float kFadeSeconds = 0.25f;

  // `ads` may be null (a game without advertising): the game then starts at once. The
  // launches are counted in `saved`.
  AppOpenAdLoading(engine::Engine& engine, AdmobAdsManager* ads, SavedState& saved, engine::Node& parent);
  ~AppOpenAdLoading();
  AppOpenAdLoading(const AppOpenAdLoading&) = delete;
  AppOpenAdLoading& operator=(const AppOpenAdLoading&) = delete;

  // Run to hold the game back, and to start it (set up before Start).
  std::vector<std::function<void()>> m_StopApp;
  std::vector<std::function<void()>> m_InitApp;

  // Once, when the launch screen starts.
  void Start();
  void StopApp();
  void InitApp();
  void Show();
  void Hide();
  void WaitAndHide(bool isFake, bool appOpenAdLoaded);
  void OnAppOpenAdLoaded();
  void OnAppOpenAdClosed();

  // Holding the game back (its fade-out after Hide no longer counts).
  bool IsShowing() const;
  engine::Node* Overlay() const { return overlay_; }
  // The game has been started.
  bool Started() const { return started_; }

 private:
  // Asks for the ad; ends the launch screen at once when it cannot show, and watches for
  // an ad that fails to show after it was asked for.
  void ShowAdOrEnd();
  void FadeOut();

  engine::Engine& engine_;
  AdmobAdsManager* ads_;
  SavedState& saved_;
  engine::Node* overlay_ = nullptr;
  engine::SequenceId m_waitForAppOpenAdCR = 0;
  engine::SequenceId watch_ = 0;
  AdEvent<>::Subscription loaded_, closed_;
  bool started_ = false;
  bool showing_ = false;
};

}  // namespace Marivo
