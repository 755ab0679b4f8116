#pragma once
// The front end of a run: the screens around the match (main menu, settings, finding a
// match), the warning dialog, the store popups and the fade that changes screens. The
// controller owns one and is its host; everything here reaches the match only through
// the hosts' operations.

#include <memory>

#include "game/frontend/finding_match_screen.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/popup_manager.h"
#include "game/frontend/screen_flow.h"
#include "game/frontend/warning_dialog.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class GameManager;
class StorePopups;
class RateWindow;

class FrontEnd {
 public:
  FrontEnd(engine::Engine& engine, GameManager& gm);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  engine::Node& Root() { return *root_; }
  WarningDialog& Dialog() { return *dialog_; }
  ScreenFlow& Flow() { return *flow_; }
  MainMenu& Menu() { return *menu_; }
  PopUpManager& PopUps() { return *popUpManager_; }
  StorePopups& Stores() { return *stores_; }
  RateWindow& Rate() { return *rate_; }
  FindingMatchScreen& FindingMatch() { return *findingMatch_; }

 private:
  engine::Engine& engine_;
  GameManager& gm_;
  engine::Node* root_ = nullptr;
  std::unique_ptr<WarningDialog> dialog_;
  std::unique_ptr<ScreenFlow> flow_;
  std::unique_ptr<MainMenu> menu_;
  std::unique_ptr<FindingMatchScreen> findingMatch_;
  std::unique_ptr<StorePopups> stores_;
  std::unique_ptr<PopUpManager> popUpManager_;
  std::unique_ptr<RateWindow> rate_;
};

}  // namespace Marivo
