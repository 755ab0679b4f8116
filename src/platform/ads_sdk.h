#pragma once
// What the game asks of a mobile advertising SDK: initialisation, request settings,
// banners, interstitial and rewarded ads (create, load, show, destroy), rewarded
// interstitial and app-open ads (one load call answering with an ad or an error), and a
// main-thread executor.
//
// Threads: the SDK raises every callback and ad event on its own threads. Whoever
// listens hands the work to RunOnMainThread before touching its own state. Every other
// call is made on the main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

// The SDK's child-directed tag.
enum class ChildDirectedTag : int { Unspecified = -1, False = 0, True = 1 };
enum class AdPosition { Top, Bottom };
enum class ScreenOrientation { Portrait, Landscape };

// A banner size in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
  bool adaptive = false;
  bool operator==(const AdSize&) const = default;

  static AdSize Banner() { return {320, 50, false}; }
  static AdSize Leaderboard() { return {728, 90, false}; }
  // The anchored adaptive banner for a screen `widthDp` wide: the full width, and a height
  // that grows with it from 50 to 90 (a sixth-and-a-bit of the width).
  static AdSize AnchoredAdaptive(ScreenOrientation orientation, int widthDp);
};

// One ad request: the targeting extras ("npa" = "1" asks for non-personalised ads).
struct AdRequest {
  std::map<std::string, std::string> extras;
};

// The events of one ad. Any may be empty. They run on an SDK thread.
struct AdEvents {
  std::function<void()> onLoaded;
  std::function<void(const std::string& error)> onFailedToLoad;
  std::function<void()> onOpening;
  std::function<void(const std::string& error)> onFailedToShow;
  std::function<void()> onImpression;
  std::function<void()> onClosed;
  // The paid event: the ad's estimated value in micros of `currency`.
  std::function<void(long long valueMicros, const std::string& currency)> onPaid;
  // Rewarded formats: the viewer watched to the end.
  std::function<void()> onUserEarnedReward;
};

// A full-screen ad (interstitial, rewarded, rewarded interstitial, app-open). Destroying
// the handle destroys the ad: it raises no more events.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  // Replaces the ad's handlers.
  virtual void SetEvents(AdEvents events) = 0;
  // Interstitial and rewarded ads load through their own object; the answer is the
  // loaded or failed-to-load event.
  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Puts the ad on screen over the game. `onReward` (rewarded interstitials) is called
  // like the reward event, on an SDK thread.
  virtual void Show(std::function<void()> onReward = {}) = 0;
};

// A banner view at a fixed position of the screen.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void SetEvents(AdEvents events) = 0;
  virtual void Load(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// The answer of the one-call loads: an ad, or null and the error text.
using AdLoadCallback = std::function<void(std::unique_ptr<FullScreenAd> ad, const std::string& error)>;

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  virtual void SetRequestConfiguration(ChildDirectedTag tag) = 0;
  // Whether the app pauses while an ad has it in the background (an iOS setting).
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  // Starts the SDK; `onComplete` runs once, on an SDK thread.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual std::string Version() const = 0;
  // The main-thread executor: runs `work` on the main thread during the next frame.
  virtual void RunOnMainThread(std::function<void()> work) = 0;

  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
  virtual std::unique_ptr<FullScreenAd> CreateInterstitial(const std::string& unitId) = 0;
  virtual std::unique_ptr<FullScreenAd> CreateRewarded(const std::string& unitId) = 0;
  virtual void LoadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                        AdLoadCallback onResult) = 0;
  virtual void LoadAppOpen(const std::string& unitId, const AdRequest& request, ScreenOrientation orientation,
                           AdLoadCallback onResult) = 0;
  // The screen's width in density-independent pixels, for the adaptive banner.
  virtual int ScreenWidthDp() const = 0;
};

}  // namespace platform
