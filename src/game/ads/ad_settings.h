#pragma once
// The advertising settings of the game's scene: which formats the game uses, and the
// settings of the build (the ad units, the ad network's test mode).

#include "game/ads/admob_ads_manager.h"

#ifndef MARIVO_ADS_TEST_MODE
#define MARIVO_ADS_TEST_MODE 0
#endif
#ifndef MARIVO_AD_UNIT_BANNER
#define MARIVO_AD_UNIT_BANNER "marivo-android/banner"
#define MARIVO_AD_UNIT_INTERSTITIAL "marivo-android/interstitial"
#define MARIVO_AD_UNIT_REWARDED "marivo-android/rewarded"
#define MARIVO_AD_UNIT_REWARDED_INTERSTITIAL "marivo-android/rewarded-interstitial"
#define MARIVO_AD_UNIT_APP_OPEN "marivo-android/app-open"
#endif

namespace Marivo {

inline void ApplyGameAdSettings(AdmobAdsManager& ads) {
  ads.m_testMode = MARIVO_ADS_TEST_MODE != 0;
  ads.m_useBanner = true;
  ads.m_useInterstitial = true;
  ads.m_useRewarded = true;
  ads.m_useAppOpenAd = true;
  ads.m_useRewardedInterstitial = false;  // the game has no place for one
  ads.m_androidBannerID = MARIVO_AD_UNIT_BANNER;
  ads.m_androidInterstitialID = MARIVO_AD_UNIT_INTERSTITIAL;
  ads.m_androidRewardedID = MARIVO_AD_UNIT_REWARDED;
  ads.m_androidRewardedInterstitialID = MARIVO_AD_UNIT_REWARDED_INTERSTITIAL;
  ads.m_androidAppOpenAdID = MARIVO_AD_UNIT_APP_OPEN;
}

}  // namespace Marivo
