#pragma once
// The pictures the simulated advertising network puts on screen: a full-screen
// placeholder advertisement (a made-up game's poster with a countdown and a close button)
// and a banner strip. Their words come in the viewer's language (SimulatedAdTexts).

#include <functional>

#include "platform/simulated_ad_texts.h"

namespace engine {
class Node;
}

namespace platform {

enum class SimulatedAdLook { Interstitial, Rewarded, AppOpen };

struct FullScreenAdView {
  engine::Node* root = nullptr;
};

// Builds the overlay under `parent`; `creative` picks one of the made-up advertisers.
// The close button calls `onClose` once it is shown.
FullScreenAdView BuildFullScreenAd(engine::Node& parent, SimulatedAdLook look, bool testAd, int creative,
                                   const SimulatedAdTexts& texts, std::function<void()> onClose);
// Shows the countdown state: `remaining` whole seconds left (0: over), `progress` 0..1.
void UpdateFullScreenAd(const FullScreenAdView& view, SimulatedAdLook look, int remaining, float progress,
                        const SimulatedAdTexts& texts);

// A banner strip `height` canvas pixels tall along the bottom edge of `parent`.
engine::Node* BuildBannerStrip(engine::Node& parent, float height, bool testAd, int creative,
                               const SimulatedAdTexts& texts);

}  // namespace platform
