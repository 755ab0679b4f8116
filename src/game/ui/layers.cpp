/*
 * Gives each screen and each pending action a fixed string spelled like its enumerator.
 */
#include "game/ui/layers.h"

namespace Marivo {

const char* LayerName(Marivo_Layer layer) {
  switch (layer) {
    case Marivo_Layer::MainMenu: return "MainMenu";
    case Marivo_Layer::Settings: return "Settings";
    case Marivo_Layer::PreMatch: return "PreMatch";
    case Marivo_Layer::FindingMatch: return "FindingMatch";
    case Marivo_Layer::Game: return "Game";
  }
  // Reached only by a value outside the enumeration, such as 9 cast to it. With no default case
  // above, compilers can warn when a new enumerator has no name here.
  return "?";
}

const char* ActionName(Marivo_Action action) {
  switch (action) {
    case Marivo_Action::Open_MainMenu: return "Open_MainMenu";
    case Marivo_Action::Open_PreMatch: return "Open_PreMatch";
    case Marivo_Action::Open_FindingMatch: return "Open_FindingMatch";
    case Marivo_Action::Close_FindingMatch: return "Close_FindingMatch";
    case Marivo_Action::Open_Match: return "Open_Match";
    case Marivo_Action::Open_WinWindow: return "Open_WinWindow";
    case Marivo_Action::Open_LoseWindow: return "Open_LoseWindow";
  }
  return "?";
}

}  // namespace Marivo
