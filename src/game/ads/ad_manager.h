#pragma once
// What the front end asks of the ad manager. The manager itself (its request scheduler,
// its show rules and the advertising client behind it) comes with the advertising
// subsystem; the controller hands the live one to the front end, and while there is none
// every request is refused and nothing shows.

namespace Marivo {

class AdManager {
 public:
  virtual ~AdManager() = default;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  // Shows an interstitial when one is loaded and its minimum interval has passed.
  virtual void ShowInterstitialAd() = 0;
  // Shows a rewarded video; the reward arrives later as the reward event.
  virtual void ShowRewarded() = 0;
  virtual bool IsRewardedAdLoaded() const = 0;
};

}  // namespace Marivo
