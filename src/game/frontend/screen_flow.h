#pragma once
// Which screen is in front, and every change of screen. A requester stores the change in
// `action_` and switches the fade overlay on; when the fade has covered the screen it
// calls back and the change is applied behind it (ChangeLayerFromFade). Also the back key
// and the front end's requests to the ad manager around changes of screen.

#include <functional>

#include "game/ui/layers.h"
#include "game/ui/screen_changes.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class AdManager;
class PopUpManager;
class Sounds;
class WarningDialog;

// What a change of screen asks of the controller that owns the match.
class ScreenFlowHost {
 public:
  virtual ~ScreenFlowHost() = default;
  // Open_Match: the game screen opens and the match's first frame is prepared.
  virtual void ShowGameLayer() = 0;
  // Open_WinWindow / Open_LoseWindow: the result window opens over the game screen.
  virtual void OpenEndWindow(bool won) = 0;
  // Open_MainMenu: the boards go, the match flags reset, the room is forgotten, the match
  // is dropped.
  virtual void ResetForMainMenu() = 0;
  // Open_PreMatch: the pre-match screen starts over for the chosen game mode.
  virtual void InitPreMatchPanel() = 0;
  // Open_FindingMatch: the matchmaking countdown starts now.
  virtual void StartFindingMatch() = 0;
  // The win or lose music, if it still exists, goes.
  virtual void DeleteWinLoseMusic() = 0;
  // The back key, by screen. A screen in front of the game takes it first: the launch
  // screen keeps it, the platform's leaderboard closes. True when one took it.
  virtual bool BackKeyTakenInFront() = 0;
  virtual void OpenWarningExitAppPopup() = 0;
  virtual void PressCloseSettingsButton() = 0;
  virtual void PressCancelMatchmaking() = 0;
  virtual void PressExitOnlineMatch() = 0;
};

class ScreenFlow final : public ScreenChanges {
 public:
  // The screen groups the flow switches; any may be missing (null) in a test.
  struct Layers {
    engine::Node* MainMenu = nullptr;
    engine::Node* Settings = nullptr;
    engine::Node* PreMatch = nullptr;
    engine::Node* powerUpWindow = nullptr;  // the pre-match screen's loadout window
    engine::Node* FindingMatch = nullptr;
    engine::Node* Game = nullptr;
  };

  // Builds the fade overlay (drawn over everything) under `parent`. The music plays on
  // `sounds` (none: silent); `ads` gives the live ad manager (null while there is none).
  ScreenFlow(engine::Engine& engine, ScreenFlowHost& host, WarningDialog& dialog, engine::Node& parent,
             Sounds* sounds, std::function<AdManager*()> ads);
  ~ScreenFlow() override;
  ScreenFlow(const ScreenFlow&) = delete;
  ScreenFlow& operator=(const ScreenFlow&) = delete;

  Layers layers;
  // The cancel button of the finding-match screen.
  engine::Node* cancelMatchmakingButton = nullptr;
  // The menu music, played by the menu tail.
  const char* menuMusicClip = "music_menu";

  // Requests a change: the fade, except an online match's start (at once) and the result
  // windows (at once, over the game screen).
  void FadeToChangeLayer(Marivo_Action action, bool isOnline) override;
  // The first step of FadeToChangeLayer alone: stores the change and switches the fade on.
  void SetActionAndFade(Marivo_Action action) override;
  // Applies `action_` now.
  void ChangeLayerFromFade();
  // The main menu at once, without a fade (the controller's start-up).
  void InitMainMenu();
  // Once per frame, before the match tick: the back key, by the screen in front.
  void CheckBackKey();

  // The fade overlay's two callbacks: the screen is covered; the fade is over.
  void FadeChangeLayer();
  void FadeDisable();
  bool FadeRunning() const;
  engine::Node* changeLayerFade() const { return fade_; }

  // The store popups, whose front one takes the back key.
  void SetPopUps(PopUpManager* popups) { popups_ = popups; }

  // A button's interactable state, its direct labels at full or half opacity.
  static void SetButtonInteraction(engine::Node* button, bool setInteractable);

  // The front end's requests to the ad manager; nothing shows while there is none.
  void ShowBanner() override;
  void ADS_HideBanner();
  void ADS_EnableBanner(bool enable);
  void ADS_ShowRewarded();
  void ADS_ShowInterstitial(AfterInterstitial nextAction) override;
  Marivo_Layer ActiveLayer() const override { return activeLayer_; }
  void GameLayerShown() override;

  Marivo_Layer activeLayer_ = Marivo_Layer::MainMenu;
  Marivo_Action action_ = Marivo_Action::Open_MainMenu;
  // How many times the fade has covered the screen (the debug log and tests read it).
  int fadesCovered = 0;

 private:
  void Show(engine::Node* layer, bool on);
  void MenuTail();

  engine::Engine& engine_;
  ScreenFlowHost& host_;
  WarningDialog& dialog_;
  Sounds* sounds_;
  std::function<AdManager*()> ads_;
  PopUpManager* popups_ = nullptr;
  engine::Node* fade_ = nullptr;
  bool covered_ = false;  // the running fade has passed its covered moment
};

}  // namespace Marivo
