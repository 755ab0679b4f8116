#pragma once
// The screen in front and the pending change of screen, which the fade carries out once
// the screen is covered.

#include <cstdint>

namespace Marivo {

enum class Marivo_Layer : int32_t { MainMenu = 0, Settings = 1, PreMatch = 2, FindingMatch = 3, Game = 4 };

enum class Marivo_Action : int32_t {
  Open_MainMenu = 0,
  Open_PreMatch = 1,
  Open_FindingMatch = 2,
  Close_FindingMatch = 3,
  Open_Match = 4,
  Open_WinWindow = 5,
  Open_LoseWindow = 6,
};

// What follows an interstitial request.
enum class AfterInterstitial : int32_t { NOTHING = 0, OPEN_MAIN_MENU = 1, OPEN_PREMATCH = 2 };

const char* LayerName(Marivo_Layer layer);
const char* ActionName(Marivo_Action action);

}  // namespace Marivo
