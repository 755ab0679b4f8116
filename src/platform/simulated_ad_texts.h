#pragma once
// The simulated advertising network's words in the player's language, as a real network
// shows its ads in the viewer's: the made-up advertisers' lines, the buttons, the sponsor
// line and the rewarded video's notes. The yellow "Ad" tag stays "Ad" everywhere.

#include <array>
#include <string>

namespace platform {

struct SimulatedAdTexts {
  std::string testAd;     // beside the tag on a test unit's ad
  std::array<std::string, 3> taglines;  // one per made-up advertiser
  std::string playFree;   // the full-screen ad's button
  std::string sponsor;    // the full-screen ad's foot line
  std::string sponsored;  // the banner's second line
  std::string open;       // the banner's button
  std::string rewardWait;  // "%s" stands for the seconds left
  std::string rewardDone;
};

// By language code as the game stores it ("EN", "ES", "FR", "PT", "RU", "DE", "IT", "ID");
// English for any other.
const SimulatedAdTexts& SimulatedAdTextsFor(const std::string& language);

}  // namespace platform
