#include "game/frontend/screen_flow.h"

#include "engine/animator.h"
#include "engine/engine.h"
#include "game/ads/ad_manager.h"
#include "game/audio/sounds.h"
#include "game/diagnostics/debug_system.h"
#include "game/frontend/popup_manager.h"
#include "game/frontend/warning_dialog.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

namespace {

// The fade: in 0.12 s, covered at 0.13 s, out by 0.3 s.
constexpr float kFadeIn = 0.12f, kCovered = 0.13f, kFadeLength = 0.3f;

}  // namespace

ScreenFlow::ScreenFlow(engine::Engine& engine, ScreenFlowHost& host, WarningDialog& dialog, engine::Node& parent,
                       Sounds* sounds, std::function<AdManager*()> ads)
    : engine_(engine), host_(host), dialog_(dialog), sounds_(sounds), ads_(std::move(ads)) {
  fade_ = ui::Group(parent, "ChangeLayerFade");
  fade_->overrideSorting = true;
  fade_->sortingOrder = 200;
  fade_->GetImage().color = {0.02f, 0.05f, 0.1f, 0};  // swallows taps while it covers
  fade_->spansCanvas = true;  // a wide game screen fades whole
  using engine::Ease;
  using engine::Property;
  auto& animator = fade_->GetAnimator();
  engine::Clip fade;
  fade.length = kFadeLength;
  fade.tracks.push_back({"", Property::Alpha, {{0, 0}, {kFadeIn, 1, Ease::Out}, {0.15f, 1}, {kFadeLength, 0, Ease::In}}, nullptr});
  fade.events.push_back({kCovered, "ChangeLayer"});
  fade.events.push_back({kFadeLength, "Disable"});
  animator.AddState("Fade", fade);
  // A change requested after the covered moment: cover again at once and apply it.
  engine::Clip again;
  again.length = kFadeLength - kCovered;
  again.tracks.push_back({"", Property::Alpha, {{0, 1}, {0.02f, 1}, {again.length, 0, Ease::In}}, nullptr});
  again.events.push_back({0.01f, "ChangeLayer"});
  again.events.push_back({again.length, "Disable"});
  animator.AddState("Again", again);
  animator.On("ChangeLayer", [this] { FadeChangeLayer(); });
  animator.On("Disable", [this] { FadeDisable(); });
  fade_->SetActive(false);
}

ScreenFlow::~ScreenFlow() = default;

bool ScreenFlow::FadeRunning() const { return fade_->ActiveSelf(); }

void ScreenFlow::SetActionAndFade(Marivo_Action action) {
  action_ = action;
  if (!fade_->ActiveSelf()) {
    covered_ = false;
    // Switching the overlay on starts the fade. Played here rather than when the node
    // notices it is active again: an overlay switched off and on within one frame would
    // otherwise stay on, invisible, swallowing every tap.
    fade_->SetActive(true);
    fade_->GetAnimator().Play("Fade");
  } else if (covered_) {
    covered_ = false;
    fade_->GetAnimator().Play("Again");
  }
  // Before the covered moment the running fade applies whatever is stored then.
}

void ScreenFlow::FadeChangeLayer() {
  covered_ = true;
  ++fadesCovered;
  ChangeLayerFromFade();
}

void ScreenFlow::FadeDisable() {
  fade_->SetActive(false);
  covered_ = false;
}

void ScreenFlow::FadeToChangeLayer(Marivo_Action action, bool isOnline) {
  action_ = action;
  if (action == Marivo_Action::Open_Match && isOnline) {
    SetButtonInteraction(cancelMatchmakingButton, false);
    host_.ShowGameLayer();
    return;
  }
  if (action != Marivo_Action::Open_WinWindow && action != Marivo_Action::Open_LoseWindow) {
    SetActionAndFade(action);
    return;
  }
  host_.OpenEndWindow(action == Marivo_Action::Open_WinWindow);
  ADS_HideBanner();
}

void ScreenFlow::Show(engine::Node* layer, bool on) {
  if (layer != nullptr) layer->SetActive(on);
}

void ScreenFlow::ChangeLayerFromFade() {
  switch (action_) {
    case Marivo_Action::Open_MainMenu:
      activeLayer_ = Marivo_Layer::MainMenu;
      Show(layers.MainMenu, true);
      for (engine::Node* off : {layers.Settings, layers.PreMatch, layers.powerUpWindow, layers.FindingMatch, layers.Game})
        Show(off, false);
      dialog_.Hide();
      host_.ResetForMainMenu();
      MenuTail();
      break;
    case Marivo_Action::Open_PreMatch:
      activeLayer_ = Marivo_Layer::PreMatch;
      // The main menu stays on behind the pre-match screen.
      Show(layers.PreMatch, true);
      for (engine::Node* off : {layers.Settings, layers.FindingMatch, layers.Game}) Show(off, false);
      dialog_.Hide();
      Log("OPEN PREMATCH");
      host_.InitPreMatchPanel();
      MenuTail();
      break;
    case Marivo_Action::Open_FindingMatch:
      activeLayer_ = Marivo_Layer::FindingMatch;
      Show(layers.FindingMatch, true);
      for (engine::Node* off : {layers.Settings, layers.PreMatch, layers.Game}) Show(off, false);
      dialog_.Hide();
      Log("OPEN FINDING MATCH");
      host_.StartFindingMatch();
      SetButtonInteraction(cancelMatchmakingButton, true);
      ADS_HideBanner();
      if (sounds_) sounds_->StopMusic(true);
      break;
    case Marivo_Action::Close_FindingMatch: Show(layers.FindingMatch, false); break;
    case Marivo_Action::Open_Match:
      // The finding-match screen stays over the game screen until the match starts
      // (Close_FindingMatch): a real online match first waits for the rival's information,
      // and an empty board would show meanwhile.
      host_.ShowGameLayer();
      break;
    case Marivo_Action::Open_WinWindow:
    case Marivo_Action::Open_LoseWindow: break;  // shown at once, never through the fade
  }
}

void ScreenFlow::MenuTail() {
  ADS_HideBanner();
  if (sounds_) sounds_->PlayMusic(menuMusicClip, 1);
  host_.DeleteWinLoseMusic();
}

void ScreenFlow::InitMainMenu() {
  action_ = Marivo_Action::Open_MainMenu;
  ChangeLayerFromFade();
}

void ScreenFlow::CheckBackKey() {
  if (!engine_.input.BackKeyDown()) return;
  if (host_.BackKeyTakenInFront()) return;
  // A store popup in front takes the back key as its close button: the player backs out of
  // the window they look at, not out of the screen behind it (or the app).
  PopUpManager* popups = popups_;
  if (!dialog_.popupOpened && popups != nullptr && popups->AreActivePopUps()) {
    popups->Front()->ClosePopUp(true);
    return;
  }
  switch (activeLayer_) {
    case Marivo_Layer::MainMenu:
      if (!dialog_.popupOpened) host_.OpenWarningExitAppPopup();
      break;
    case Marivo_Layer::Settings: host_.PressCloseSettingsButton(); break;
    case Marivo_Layer::PreMatch: break;
    case Marivo_Layer::FindingMatch: host_.PressCancelMatchmaking(); break;
    case Marivo_Layer::Game: host_.PressExitOnlineMatch(); break;
  }
}

void ScreenFlow::SetButtonInteraction(engine::Node* button, bool setInteractable) {
  if (button == nullptr) return;
  button->GetButton().interactable = setInteractable;
  for (const auto& child : button->Children())
    if (engine::Label* label = child->label()) label->color.a = setInteractable ? 1.0f : 0.5f;
}

void ScreenFlow::GameLayerShown() {
  activeLayer_ = Marivo_Layer::Game;
  for (engine::Node* off : {layers.MainMenu, layers.Settings, layers.PreMatch}) Show(off, false);
  Show(layers.Game, true);
  dialog_.Hide();
}

void ScreenFlow::ShowBanner() {
  if (AdManager* ads = ads_ ? ads_() : nullptr) ads->ShowBanner();
}

void ScreenFlow::ADS_HideBanner() {
  if (AdManager* ads = ads_ ? ads_() : nullptr) ads->HideBanner();
}

void ScreenFlow::ADS_EnableBanner(bool enable) { enable ? ShowBanner() : ADS_HideBanner(); }

void ScreenFlow::ADS_ShowRewarded() {
  if (AdManager* ads = ads_ ? ads_() : nullptr) {
    ads->ShowRewarded();
  } else {
    Log("REWARDED NOT SHOWN: NO AD MANAGER");
  }
}

void ScreenFlow::ADS_ShowInterstitial(AfterInterstitial nextAction) {
  if (AdManager* ads = ads_ ? ads_() : nullptr) ads->ShowInterstitialAd();
  if (nextAction == AfterInterstitial::OPEN_PREMATCH) SetActionAndFade(Marivo_Action::Open_PreMatch);
  if (nextAction == AfterInterstitial::OPEN_MAIN_MENU) SetActionAndFade(Marivo_Action::Open_MainMenu);
}

}  // namespace Marivo
