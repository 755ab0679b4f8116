#pragma once
// The front end of a run: the screens around the match (main menu, settings, finding a
// match), the warning dialog, the store popups and the fade that changes screens. The
// controller owns one and is its host; everything here reaches the match only through
// the host's operations, and the economy, the sounds and the ad manager through what the
// controller hands it.

#include <functional>
#include <memory>

#include "game/frontend/finding_match_screen.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/popup_manager.h"
#include "game/frontend/screen_flow.h"
#include "game/frontend/store_popups.h"
#include "game/frontend/warning_dialog.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class AdManager;
class AudioManager;
class Economy;
class RateWindow;
class LinkDialog;

// What the front end asks of the controller: the entry points of a change of screen, of
// the menus and of the stores.
class FrontEndHost : public ScreenFlowHost, public MainMenuHost, public StoreHost {};

class FrontEnd {
 public:
  // `audio` plays the sounds and holds the sound switch (none: silent); `ads` gives the live
  // ad manager (null while there is none).
  FrontEnd(engine::Engine& engine, Economy& economy, FrontEndHost& host, AudioManager* audio,
           std::function<AdManager*()> ads);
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
  LinkDialog& Links() { return *links_; }

 private:
  engine::Engine& engine_;
  FrontEndHost& host_;
  engine::Node* root_ = nullptr;
  std::unique_ptr<WarningDialog> dialog_;
  std::unique_ptr<ScreenFlow> flow_;
  std::unique_ptr<MainMenu> menu_;
  std::unique_ptr<FindingMatchScreen> findingMatch_;
  std::unique_ptr<StorePopups> stores_;
  std::unique_ptr<PopUpManager> popUpManager_;
  std::unique_ptr<RateWindow> rate_;
  std::unique_ptr<LinkDialog> links_;
};

}  // namespace Marivo
