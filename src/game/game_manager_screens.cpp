// The controller's front-end entry points: the change of screen, the warning dialogs, the
// leave button, the menu's ways into a match and the rate window. Each hands the work to
// the front end's own classes.

#include "engine/engine.h"
#include "game/ads/app_open_ad_loading.h"
#include "game/analytics/consent_window.h"
#include "game/diagnostics/debug_system.h"
#include "game/frontend/front_end.h"
#include "game/frontend/rate_window.h"
#include "game/frontend/store_popups.h"
#include "game/economy/economy.h"
#include "game/game_manager.h"
#include "game/match/match_engine.h"
#include "game/online/online_play.h"
#include "game/powerups/power_up_store.h"
#include "platform/game_services.h"

namespace Marivo {

// Until StartUp has built the front end this answers MainMenu, so the layer checks below behave as
// if the menu were showing. A method that passes such a check still has to test the subsystem it
// uses.
Marivo_Layer GameManager::ActiveLayer() const {
  return frontEnd_ ? frontEnd_->Flow().activeLayer_ : Marivo_Layer::MainMenu;
}

// A request made before the front end exists is dropped, not queued. The forwarding methods below
// keep the same rule.
void GameManager::FadeToChangeLayer(Marivo_Action action, bool isOnline) {
  if (frontEnd_) frontEnd_->Flow().FadeToChangeLayer(action, isOnline);
}

void GameManager::ChangeLayerFromFade() {
  if (frontEnd_) frontEnd_->Flow().ChangeLayerFromFade();
}

void GameManager::InitMainMenu() {
  if (frontEnd_) frontEnd_->Flow().InitMainMenu();
}

void GameManager::ADS_ShowInterstitial(AfterInterstitial nextAction) {
  if (frontEnd_) frontEnd_->Flow().ADS_ShowInterstitial(nextAction);
}

bool GameManager::PopupOpened() const { return frontEnd_ && frontEnd_->Dialog().popupOpened; }

// ---- The change of screen, as the controller carries it out ------------------------------

void GameManager::OpenEndWindow(bool won) {
  match_->OpenEndWindow(won);
  // The end window opens in any case; the rating prompt follows only a win, and only while the
  // saved state says it has not been shown.
  if (!won || !frontEnd_ || economy_->Saved().RateWindowShown()) return;
  // Owned by the rate window, so stopping this controller's sequences (a tap on double
  // coins) does not cancel it; shown only over the win window it belongs to.
  RateWindow& rate = frontEnd_->Rate();
  // The conditions are read when the second is over, not when it is scheduled, because the player
  // may have left the win window or started a fade in the meantime.
  engine_.scheduler.Invoke(&rate, 1.0, [this] {
    const bool onWinWindow = ActiveLayer() == Marivo_Layer::Game && !frontEnd_->Flow().FadeRunning() &&
                             match_->WinWindow().shown;
    if (onWinWindow) ShowRateWindow();
  });
}

void GameManager::ResetForMainMenu() {
  match_->ResetForMainMenu();
  if (online_) online_->ResetForMainMenu();
  if (powerUpStore_) powerUpStore_->Hide();
  // Closes one popup per pass until none is active, so the loop relies on each ClosePopUp call
  // bringing that nearer.
  if (frontEnd_)
    while (frontEnd_->PopUps().AreActivePopUps()) frontEnd_->PopUps().ClosePopUp();
  if (frontEnd_) {
    // Cancels the prompt that OpenEndWindow may have scheduled. It was registered under the rate
    // window, so stopping this controller's own sequences would not reach it.
    engine_.scheduler.StopAll(&frontEnd_->Rate());
    frontEnd_->Rate().Hide();
  }
}

void GameManager::InitPreMatchPanel() {
  match_->PrepareForPreMatch();
  // The mode was stored by OpenPreMatch before the fade began, and the panel is laid out for it
  // once the match has been prepared.
  if (preMatch_) preMatch_->InitPreMatchPanel(match_->Mode());
}

void GameManager::PressClosePreMatch() {
  // A press that arrives on another layer is ignored before the click sounds.
  if (ActiveLayer() != Marivo_Layer::PreMatch) return;
  match_->PlaySound("click");
  FadeToChangeLayer(Marivo_Action::Open_MainMenu, false);
}

void GameManager::OpenAvatarStorePopUp() {
  if (frontEnd_) frontEnd_->PopUps().OpenPopUp(PopUpType::AVATARS, 0);
}

void GameManager::OpenShipStorePopUp() {
  if (frontEnd_) frontEnd_->PopUps().OpenPopUp(PopUpType::SHIPS, 0);
}

void GameManager::StartFindingMatch() {
  if (online_) {
    online_->StartFindingMatch();
  } else {
    // Without online play the match is still put into its finding-match state, but no search
    // starts.
    match_->PrepareForFindingMatch();
  }
}

void GameManager::DeleteWinLoseMusic() { match_->DeleteWinLoseMusic(); }

LanguageCode GameManager::Language() const { return economy_->Language(); }
void GameManager::SetLanguage(LanguageCode language) {
  FollowLanguage([&] { economy_->SetLanguage(language); });
}

void GameManager::FollowLanguage(const std::function<void()>& changeLanguage) {
  // Both texts are read before the change because the table answers in the new language
  // afterwards. The match needs the old wording to find the names that came from the table. During
  // StartUp the consent window does not exist yet, so that step is skipped.
  const std::string defaultName = economy_->Text("default_username"), bot = economy_->Text("bot");
  changeLanguage();
  match_->FollowLanguage(defaultName, bot);
  if (consent_) consent_->FollowLanguage(Language());
}
bool GameManager::CameraPan() const { return economy_->CameraPan(); }
void GameManager::SetCameraPan(bool on) { economy_->SetCameraPan(on); }
bool GameManager::FastAnimations() const { return economy_->FastAnimations(); }
void GameManager::SetFastAnimations(bool on) { economy_->SetFastAnimations(on); }

// ---- The menus ---------------------------------------------------------------------------

void GameManager::OpenPreMatch(GameMode gameMode) {
  match_->PlaySound("click");
  // Set before the fade, since InitPreMatchPanel and PressLastPlayButton both read the mode back
  // from the match.
  match_->SetGameMode(gameMode);
  FadeToChangeLayer(Marivo_Action::Open_PreMatch, false);
}

void GameManager::PressLastPlayButton() {
  switch (match_->Mode()) {
    case GameMode::PRACTICE: PlayPractice(); break;
    case GameMode::FAKE_ONLINE: PlayFakeOnline(); break;
    case GameMode::ONLINE: PlayOnline(); break;
  }
}

void GameManager::PressButtonPlayOnline() {
  if (!online_ || ActiveLayer() != Marivo_Layer::MainMenu) return;
  // Signed in, the press leads to the pre-match screen, and the search waits for the play button
  // there.
  if (online_->ServicesInitialized()) {
    OpenPreMatch(GameMode::ONLINE);
  } else {
    // Signed out: sign in first; the player presses again once it has worked. Meanwhile
    // the player hears why nothing opens.
    online_->Services().LogIn();
    // Played only in this branch; OpenPreMatch plays its own click in the other.
    match_->PlaySound("click");
    if (frontEnd_)
      frontEnd_->Dialog().OpenWithKey("online_unavailable", {{"ok", [this] { frontEnd_->Dialog().Close(); }, true}},
                                      false);
  }
}

void GameManager::PressLeaderboard() {
  if (!online_ || ActiveLayer() != Marivo_Layer::MainMenu) return;
  online_->PressShowScoreboard();
}
std::string GameManager::SignedInName() const {
  // StartUp fills an empty userName with the default text, so the name counts as a signed-in one
  // only when the services say so.
  const bool signedIn = clients_.gameServices != nullptr && clients_.gameServices->IsInitialized();
  return signedIn ? match_->userName : std::string();
}

bool GameManager::ConsentApplies() const { return consent_ && consent_->Applies(); }

void GameManager::OpenConsent() {
  if (consent_) consent_->Reopen(Language());
}

void GameManager::ShowTipsAgain() {
  if (coachMarks_) coachMarks_->ShowAgain();
}

void GameManager::PressCloseSettingsButton() {
  if (frontEnd_) frontEnd_->Menu().PressCloseSettingsButton();
}

void GameManager::OpenShop() {
  const Marivo_Layer layer = ActiveLayer();
  // The shop opens over the menu or the pre-match screen only; a call during a match or a search
  // does nothing.
  if (layer != Marivo_Layer::MainMenu && layer != Marivo_Layer::PreMatch) return;
  if (frontEnd_) frontEnd_->PopUps().OpenPopUp(PopUpType::COIN_SHOP, 0);
}

void GameManager::ShowRateWindow() {
  if (frontEnd_) frontEnd_->Rate().Show();
}

// ---- Dialogs and leaving -----------------------------------------------------------------

bool GameManager::BackKeyTakenInFront() {
  // The first check that answers true ends the chain, so later ones, which may close something as
  // they answer, are not run for the same key press.
  if (launch_ && launch_->IsShowing()) return true;
  if (frontEnd_ && frontEnd_->Menu().BackOutOfPastMatches()) return true;
  // The consent notice waits for its answer; the screens under it see no back key.
  if (consent_ && consent_->IsShowing()) return true;
  return clients_.gameServices != nullptr && clients_.gameServices->CloseLeaderboard();
}

std::vector<StoredMatch> GameManager::PastMatches() const {
  const MatchRecordStore* store = match_->RecordStore();
  return store ? store->Recent() : std::vector<StoredMatch>{};
}

std::string GameManager::Text(const std::string& key) const { return economy_->Text(key); }

std::string GameManager::PlayerAvatarSprite() const { return economy_->AvatarSprite(economy_->PlayerAvatarIndex()); }

void GameManager::OpenWarningExitAppPopup() {
  // "Yes" only raises a flag, which the program's loop reads through QuitRequested.
  if (frontEnd_) frontEnd_->Dialog().OpenQuestion("warning_exit_app", [this] { quitRequested_ = true; }, true, false);
}

void GameManager::OpenWarningExitMatchPopoup() {
  if (!frontEnd_) return;
  WarningDialog& dialog = frontEnd_->Dialog();
  // The last two arguments steer the player towards staying ("yes" is not the primary button) and
  // sound the alert.
  dialog.OpenQuestion(
      "warning_exit",
      [this, &dialog] {
        // Leaving the room brings the menu back; the change of screen that follows hides
        // the dialog.
        for (engine::Node* button : dialog.Buttons()) ScreenFlow::SetButtonInteraction(button, false);
        if (online_) online_->ConfirmExitOnlineMatch();
      },
      false, true);
}

void GameManager::OpenWarningExitMatchPopoupOffline() {
  if (!frontEnd_) return;
  WarningDialog& dialog = frontEnd_->Dialog();
  dialog.OpenQuestion(
      "warning_exit",
      [this, &dialog] {
        // Unlike the online question, this one closes itself before the advertisement step that
        // leads to the menu.
        dialog.Close();
        ADS_ShowInterstitial(AfterInterstitial::OPEN_MAIN_MENU);
      },
      false, true);
}

void GameManager::PressExitOnlineMatch() {
  if (ActiveLayer() != Marivo_Layer::Game) return;
  match_->PlaySound("click");
  const MarivoMatch* match = match_->CurrentMatch();
  if (match == nullptr) {
    // The rival has gone: leaving the room brings the menu back.
    if (online_) online_->LeaveRoom();
    return;
  }
  // A finished match has nothing left to lose, so leaving it skips the question. Online that
  // cancels the match directly; offline it goes through the interstitial to the main menu. An
  // unfinished match asks first in both cases.
  const bool finished = match_->IsMatchFinished();
  if (match->isOnline_) {
    if (finished) {
      if (online_) online_->CancelOnlineMatch();
    } else {
      OpenWarningExitMatchPopoup();
    }
    return;
  }
  if (finished) {
    ADS_ShowInterstitial(AfterInterstitial::OPEN_MAIN_MENU);
  } else {
    OpenWarningExitMatchPopoupOffline();
  }
}

void GameManager::PressCancelMatchmaking() {
  if (online_) online_->PressCancelMatchmaking();
}

}  // namespace Marivo
