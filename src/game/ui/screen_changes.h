#pragma once
// What the match asks of the front end's screen flow: which screen is in front, and a
// change of screen (through the fade, or at once for an online match and the result
// windows). The screen flow implements it; the match is handed the interface.

#include "game/ui/layers.h"

namespace Marivo {

class ScreenChanges {
 public:
  virtual ~ScreenChanges() = default;
  virtual Marivo_Layer ActiveLayer() const = 0;
  virtual void FadeToChangeLayer(Marivo_Action action, bool isOnline) = 0;
  // Stores the change and switches the fade on (the requesters that skip the rules of
  // FadeToChangeLayer).
  virtual void SetActionAndFade(Marivo_Action action) = 0;
  // An interstitial, when one is ready, covers the change that follows it.
  virtual void ADS_ShowInterstitial(AfterInterstitial nextAction) = 0;
  // The game screen comes to the front: the screens around it go.
  virtual void GameLayerShown() = 0;
  // The banner shows (both players' information is in).
  virtual void ShowBanner() = 0;
};

}  // namespace Marivo
