/*
 * Builds the main menu and the settings panel as node trees and answers their buttons. Each press
 * handler first checks the flow's active layer, then acts through the host, the saved state or the
 * sound switch. Those that change a setting repaint its marks from the value read back, so the
 * nodes hold no setting of their own. Opening the settings notes the current values, and closing
 * them hands saved_ only those that differ. The past matches are a screen of their own, which this
 * class makes and opens.
 */
#include "game/frontend/main_menu.h"

#include <optional>

#include "engine/engine.h"
#include "game/ai/levels.h"
#include "game/audio/sounds.h"
#include "game/economy/economy_links.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/saved_state.h"
#include "game/frontend/screen_flow.h"
#include "game/frontend/splash_screen.h"
#include "game/match/game_mode.h"
#include "game/review/past_matches_screen.h"
#include "game/review/review_screen.h"
#include "game/text/set_text.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

using engine::Node;

std::string RateLink() { return std::string(MARIVO_STORE_PAGE_PREFIX) + MARIVO_APP_ID; }
std::string MoreGamesLink() { return MARIVO_MORE_GAMES_PAGE; }

namespace {

// A choice button of the settings: a navy plate whose check mark ("Selector") is the
// selection marker.
Node* Choice(Node& parent, const std::string& name, engine::Vec2 centre, const std::string& key,
             std::function<void()> onClick) {
  // The button gets no label key; its text is a separate node centred at 160 instead of the
  // plate's middle at 136, which leaves room for the mark on the left.
  Node* button = ui::Button(parent, name, "button_secondary", centre, {272, 100}, "", std::move(onClick));
  ui::Image(*button, "Selector", "icon_check", {42, 46}, {46, 46});
  ui::BoundText(*button, "Text", key, {160, 45}, {208, 72}, 28, true);
  return button;
}

// The box of an on-off switch, dark in the button's plate.
const engine::Color kSwitchBox{0.03f, 0.08f, 0.16f, 1};

// The plate that the tips button becomes once pressed.
const engine::Color kConfirmPlate{0.02f, 0.05f, 0.1f, 0.45f};

// Moves a button made by ui::Button, its label with it.
void PlaceButton(Node* button, engine::Vec2 centre, engine::Vec2 size) {
  // The label's box does not follow the button's size, so it is worked out again: a 272 by 100
  // button gives a label of 224 by 76 centred at 136, 45.
  button->rect = engine::RectTransform::At({0, 0}, centre, size);
  if (Node* text = button->Find("Text"))
    text->rect = engine::RectTransform::At({0, 0}, {size.x / 2, size.y / 2 - 5}, {size.x - 48, size.y - 24});
}

}  // namespace

void MainMenu::Click() {
  if (sounds_) sounds_->PlaySound("click", 1);
}

void MainMenu::PlayClose() {
  if (sounds_) sounds_->PlaySound("popup_close", 1);
}

// Without a sound switch the sound counts as on, and the settings mark On.
bool MainMenu::SoundOn() const { return soundSwitch_ == nullptr || soundSwitch_->IsOn(); }

MainMenu::MainMenu(engine::Engine& engine, ScreenFlow& flow, MainMenuHost& host, SavedState& saved, Sounds* sounds,
                   SoundSwitch* soundSwitch, Node& parent)
    : engine_(engine), flow_(flow), host_(host), saved_(saved), sounds_(sounds), soundSwitch_(soundSwitch) {
  BuildMainMenu(parent);
  BuildSettings(parent);
  pastMatches_ = std::make_unique<PastMatchesScreen>(
      parent, [this](const std::string& key) { return host_.Text(key); }, [this] { return host_.PlayerAvatarSprite(); },
      [this] { PlayClose(); });
  pastMatches_->Review().UseScheduler(&engine_.scheduler);
  pastMatches_->Review().SetCopy(
      [this](const std::string& text) { return engine_.system && engine_.system->SetClipboardText(text); });
  SetLinks();
}

// Defined here because destroying pastMatches_ needs the whole type of PastMatchesScreen, which is
// included above.
MainMenu::~MainMenu() = default;

void MainMenu::BuildMainMenu(Node& parent) {
  mainMenu_ = ui::Group(parent, "MainMenu");
  Node* background = ui::Group(*mainMenu_, "Background");
  background->GetImage().sprite = "background_menu";
  background->GetImage().raycastTarget = false;
  ui::Image(*mainMenu_, "Logo", "logo", kLaunchLogoCentre, kLaunchLogoSize);
  ui::BoundText(*mainMenu_, "Tagline", "menu_tagline", {360, 515}, {660, 60}, 36, true, ui::kFoam);
  ui::CoinBalance(*mainMenu_, "Coins", {556, 84});

  Node* buttons = ui::Group(*mainMenu_, "Buttons");
  ui::IconButton(*buttons, "Settings", "icon_settings", {84, 84}, 112, [this] { PressSettingsButton(); });
  ui::Button(*buttons, "JustPlay", "button_primary", {360, 636}, {540, 120}, "menu_play",
             [this] { PressButtonJustPlay(); }, 44);
  ui::Button(*buttons, "Practice", "button_secondary", {360, 768}, {540, 112}, "menu_practice",
             [this] { PressButtonPractice(); }, 40);
  ui::Button(*buttons, "Online", "button_secondary", {360, 894}, {540, 112}, "menu_online",
             [this] { PressButtonPlayOnline(); }, 40);
  // Tall enough for a label on two lines ("Papan Peringkat").
  ui::Button(*buttons, "Leaderboard", "button_secondary", {204, 1034}, {312, 116}, "menu_leaderboard",
             [this] { PressLeaderboard(); }, 30);
  ui::Button(*buttons, "Shop", "button_secondary", {516, 1034}, {312, 116}, "menu_shop", [this] { PressShop(); },
             30);
  ui::Button(*buttons, "PastMatches", "button_secondary", {360, 1166}, {624, 96}, "menu_past",
             [this] { PressPastMatches(); }, 30);
}

void MainMenu::BuildSettings(Node& parent) {
  settings_ = ui::Group(parent, "Settings");
  settings_->overrideSorting = true;
  // Over the main menu and under the link dialog, which sorts at 82.
  settings_->sortingOrder = 50;
  ui::Curtain(*settings_, "Curtain");
  Node* panel = ui::Image(*settings_, "Panel", "popup_panel", {360, 640}, {640, 1200});
  settingsPanel_ = panel;
  ui::BoundText(*panel, "Title", "settings_title", {320, 78}, {560, 72}, 48, true);

  // The rows sit close enough that the rate and more-games buttons have room for two lines
  // (most languages need them at 30 px).
  ui::BoundText(*panel, "LanguageTitle", "settings_language", {320, 190}, {560, 48}, 32, true, ui::kSky,
           engine::HAlign::Left);
  settingsFlagsContainer = panel->CreateChild("Flags");
  // The container covers the whole panel, so the flags' positions below are in panel coordinates.
  settingsFlagsContainer->rect = engine::RectTransform::Stretch();
  // The eight flags in one row, each a touch target a full row tall, so the switches
  // below have room for the fast animations.
  for (size_t i = 0; i < kAllLanguages.size(); ++i) {
    // The flag's node is named after its language code; PressLanguageButton and
    // SetSettingsLanguageStatus parse that name to learn which language it stands for.
    const std::string code = LanguageCodeName(kAllLanguages[i]);
    // Eight centres from 75 to 75 + 70 * 7 = 565; at 68 wide, neighbours stay 2 apart.
    const engine::Vec2 centre{75 + 70.0f * static_cast<float>(i), 262};
    // Alpha 0 makes this plate invisible, yet it takes the touches, so the target is larger than
    // the 58 by 41 picture on it.
    Node* flag = ui::Image(*settingsFlagsContainer, code, "", centre, {68, 100}, {1, 1, 1, 0});
    flag->GetImage().raycastTarget = true;
    flag->GetButton().onClick = [this, flag] { PressLanguageButton(flag); };
    ui::Image(*flag, "Flag", "flag_" + code, {34, 50}, {58, 41});
    ui::Image(*flag, "Image", "flag_marker", {34, 49}, {68, 56});
  }

  ui::BoundText(*panel, "SoundTitle", "settings_sound", {320, 336}, {560, 48}, 32, true, ui::kSky, engine::HAlign::Left);
  // Only the Selector nodes are kept: the status methods show a choice by painting its mark.
  settingsAudioOnSelector = Choice(*panel, "SoundOn", {176, 406}, "settings_on", [this] { PressEnableAudio(); })
                                ->Find("Selector");
  settingsAudioOffSelector = Choice(*panel, "SoundOff", {464, 406}, "settings_off", [this] { PressDisableAudio(); })
                                 ->Find("Selector");
  ui::BoundText(*panel, "CameraTitle", "settings_camera", {320, 490}, {560, 48}, 32, true, ui::kSky, engine::HAlign::Left);
  settingsPanOnSelector = Choice(*panel, "PanOn", {176, 562}, "settings_on", [this] { PressEnableCameraPan(); })
                              ->Find("Selector");
  settingsPanOffSelector = Choice(*panel, "PanOff", {464, 562}, "settings_off", [this] { PressDisableCameraPan(); })
                               ->Find("Selector");
  // A switch of its own: a box that carries the check mark while it is on.
  Node* fast = ui::Button(*panel, "FastAnimations", "button_secondary", {320, 676}, {560, 96}, "",
                          [this] { PressFastAnimations(); });
  ui::Image(*fast, "Frame", "", {52, 46}, {48, 48}, ui::kSky.WithAlpha(0.7f));
  ui::Image(*fast, "Box", "", {52, 46}, {42, 42}, kSwitchBox);
  settingsFastAnimationsSelector = ui::Image(*fast, "Selector", "icon_check", {52, 44}, {46, 46});
  ui::BoundText(*fast, "Text", "settings_fast_animations", {300, 45}, {400, 72}, 30, true);

  // One line in every language (the longest, "Valorar el juego", is 254 px at 28 px): a
  // label that wraps runs its first line into the button's shine.
  for (Node* link : {ui::Button(*panel, "Rate", "button_secondary", {176, 798}, {272, 108}, "settings_rate",
                                [this] { PressRate(); }, 28),
                     ui::Button(*panel, "MoreGames", "button_secondary", {464, 798}, {272, 108},
                                "settings_more_games", [this] { PressMoreGames(); }, 28)})
    link->Find("Text")->rect.size.x = 260;
  // The rows below the camera's sit closer, each one touch target tall, so the
  // computer's level has a row of its own.
  ui::Button(*panel, "Tips", "button_secondary", {320, 910}, {560, 96}, "settings_tips",
             [this] { PressShowTipsAgain(); }, 30);
  // This is only the starting label; SetLevelLabel puts in the stored level when the settings
  // open.
  ui::Button(*panel, "Level", "button_secondary", {320, 1018}, {560, 96}, "settings_level_normal",
             [this] { PressComputerLevel(); }, 30);
  ui::Button(*panel, "Privacy", "button_secondary", {176, 1126}, {272, 100}, "settings_privacy",
             [this] { PressPrivacy(); }, 30);
  // At this size Close spans x 130 to 510 and would cover part of Privacy, which ends at 312.
  // SetSettingsPrivacyRow hides Privacy or narrows Close before the panel shows.
  ui::Button(*panel, "Close", "button_primary", {320, 1126}, {380, 100}, "close",
             [this] { PressCloseSettingsButton(); }, 38);
  ui::AddEnterAnimation(*panel, "SettingsEnter");
  settings_->SetActive(false);
}

void MainMenu::SetLinks() {
  rateAndroid = RateLink();
  moreGamesAndroid = MoreGamesLink();
}

bool MainMenu::OnSettings() const { return flow_.activeLayer_ == Marivo_Layer::Settings; }

// Works both ways: "settings_tips_done" turns the button into the confirmation, and any other key
// restores its sprite, colours, sizes and the press. PressSettingsButton relies on that to reset
// it at each opening.
void MainMenu::SetTipsLabel(const std::string& key) {
  Node* tips = settingsPanel_->Find("Tips");
  Node* text = tips->Find("Text");
  // The key lives in the SetText binding, so the binding is changed and told to refresh; writing
  // the label alone would leave the old key in place.
  if (SetText* binding = text ? text->Get<SetText>() : nullptr; binding && binding->textCode != key) {
    binding->textCode = key;
    binding->CheckAndChangeText();
  }
  // Once pressed, the button becomes the confirmation: a flat plate without the button's
  // shine, its two lines in the middle of it, no longer pressable.
  const bool done = key == "settings_tips_done";
  tips->GetImage().sprite = done ? "" : "button_secondary";
  tips->GetImage().color = done ? kConfirmPlate : ui::kWhite;
  tips->GetButton().interactable = !done;
  if (text) {
    text->GetLabel().fontSize = done ? 28 : 30;
    text->GetLabel().color = done ? ui::kSky : ui::kWhite;
    text->rect.position = {280, done ? 50.0f : 45.0f};
    text->rect.size = {done ? 528.0f : 512.0f, done ? 88.0f : 76.0f};
  }
}

void MainMenu::SetLevelLabel() {
  // The stored number goes through ComputerLevelFromStored before it becomes a name, and the name
  // completes the text key, as in "settings_level_normal".
  const std::string key =
      "settings_level_" + std::string(ComputerLevelName(ComputerLevelFromStored(saved_.ComputerLevelStored())));
  Node* text = settingsPanel_->Find("Level/Text");
  if (SetText* binding = text ? text->Get<SetText>() : nullptr; binding && binding->textCode != key) {
    binding->textCode = key;
    binding->CheckAndChangeText();
  }
}

void MainMenu::PressComputerLevel() {
  if (!OnSettings()) return;
  Click();
  // Easy, Normal, Hard and round again; kept at once, like the tips.
  const int32_t next = (static_cast<int32_t>(ComputerLevelFromStored(saved_.ComputerLevelStored())) + 1) % 3;
  // Stored before the label is set, since SetLevelLabel reads the level back from saved_.
  saved_.StoreComputerLevel(static_cast<int32_t>(ComputerLevelFromStored(next)));
  SetLevelLabel();
}

void MainMenu::PressShowTipsAgain() {
  if (!OnSettings()) return;
  Click();
  host_.ShowTipsAgain();
  // The button says what happens next, so a second press is not needed.
  SetTipsLabel("settings_tips_done");
}

void MainMenu::PressPrivacy() {
  // Asked again at the press, as the row was laid out when the settings opened.
  if (!OnSettings() || !host_.ConsentApplies()) return;
  Click();
  host_.OpenConsent();
}

void MainMenu::SetSettingsPrivacyRow() {
  const bool asks = host_.ConsentApplies();
  settingsPanel_->Find("Privacy")->SetActive(asks);
  if (asks) {
    // Close takes the right half, x 328 to 600, which is 16 clear of Privacy's right edge at 312.
    PlaceButton(settingsPanel_->Find("Close"), {464, 1126}, {272, 100});
  } else {
    PlaceButton(settingsPanel_->Find("Close"), {320, 1126}, {380, 100});
  }
}

void MainMenu::PressSettingsButton() {
  if (flow_.activeLayer_ != Marivo_Layer::MainMenu) return;
  Click();
  flow_.activeLayer_ = Marivo_Layer::Settings;
  // The values at opening, against which PressCloseSettingsButton compares. They must be taken
  // before a handler can change anything.
  prevLanguage = host_.Language();
  prevVolume = SoundOn();
  prevCameraPan = host_.CameraPan();
  prevFastAnimations = host_.FastAnimations();
  // The same panel is reused at each opening, so its marks and labels are brought up to date
  // before it shows.
  SetSettingsStatus();
  SetSettingsCameraPanStatus();
  SetSettingsFastAnimationsStatus();
  SetTipsLabel("settings_tips");
  SetLevelLabel();
  SetSettingsPrivacyRow();
  settings_->SetActive(true);
  ui::PlayEnter(*settingsPanel_, "SettingsEnter");
}

void MainMenu::PressCloseSettingsButton() {
  if (!OnSettings()) return;
  PlayClose();
  flow_.activeLayer_ = Marivo_Layer::MainMenu;
  // Gives the new value if it differs from the one at opening, else nullopt. A camera pan switched
  // off and on again in one visit counts as unchanged.
  const auto changed = [](auto now, auto before) { return now != before ? std::optional(now) : std::nullopt; };
  saved_.StoreSettings(changed(host_.Language(), prevLanguage), changed(host_.CameraPan(), prevCameraPan),
                       changed(SoundOn(), prevVolume), changed(host_.FastAnimations(), prevFastAnimations));
  settings_->SetActive(false);
}

void MainMenu::PressLanguageButton(Node* buttonObject) {
  if (!OnSettings() || buttonObject == nullptr) return;
  Click();
  // The name comes from BuildSettings; one that is no language code is logged and the language
  // stays.
  const auto code = ParseLanguageCode(buttonObject->Name());
  if (!code) {
    Log("NO LANGUAGE NAMED " + buttonObject->Name());
    return;
  }
  // The language is set first because the repaint asks the host for it.
  host_.SetLanguage(*code);
  SetSettingsLanguageStatus();
}

void MainMenu::PressDisableAudio() {
  if (!OnSettings()) return;
  Click();
  // Without a switch nothing changes, and the repaint leaves the mark at On.
  if (soundSwitch_) soundSwitch_->SetVolume(false);
  SetSettingsAudioStatus();
}

void MainMenu::PressEnableAudio() {
  if (!OnSettings()) return;
  Click();
  if (soundSwitch_) soundSwitch_->SetVolume(true);
  SetSettingsAudioStatus();
}

void MainMenu::PressDisableCameraPan() {
  if (!OnSettings()) return;
  Click();
  host_.SetCameraPan(false);
  SetSettingsCameraPanStatus();
}

void MainMenu::PressEnableCameraPan() {
  if (!OnSettings()) return;
  Click();
  host_.SetCameraPan(true);
  SetSettingsCameraPanStatus();
}

void MainMenu::PressFastAnimations() {
  if (!OnSettings()) return;
  Click();
  // One button serves both states, so the new value is the opposite of the host's current one.
  host_.SetFastAnimations(!host_.FastAnimations());
  SetSettingsFastAnimationsStatus();
}

void MainMenu::PressRate() {
  if (!OnSettings()) return;
  Click();
  // The failure is only logged here; LinkDialog picks failed links up from the system and shows
  // the address.
  if (!engine_.system->OpenLink(rateAndroid)) Log("LINK NOT OPENED: " + rateAndroid);
}

void MainMenu::PressMoreGames() {
  if (!OnSettings()) return;
  Click();
  if (!engine_.system->OpenLink(moreGamesAndroid)) Log("LINK NOT OPENED: " + moreGamesAndroid);
}

void MainMenu::PressButtonPractice() {
  // Two layers have to match: the flow must be on the main menu, and the menu itself on HOME.
  if (flow_.activeLayer_ != Marivo_Layer::MainMenu || MainMenu_ActiveLayer != Marivo_MainMenu_Layer::HOME) return;
  host_.OpenPreMatch(GameMode::PRACTICE);
}

void MainMenu::PressButtonJustPlay() {
  if (flow_.activeLayer_ != Marivo_Layer::MainMenu || MainMenu_ActiveLayer != Marivo_MainMenu_Layer::HOME) return;
  host_.OpenPreMatch(GameMode::FAKE_ONLINE);
}

void MainMenu::PressButtonPlayOnline() {
  if (flow_.activeLayer_ != Marivo_Layer::MainMenu || MainMenu_ActiveLayer != Marivo_MainMenu_Layer::HOME) return;
  host_.PressButtonPlayOnline();
}

void MainMenu::PressLeaderboard() {
  if (flow_.activeLayer_ != Marivo_Layer::MainMenu) return;
  host_.PressLeaderboard();
}

void MainMenu::PressShop() {
  if (flow_.activeLayer_ != Marivo_Layer::MainMenu) return;
  Click();
  host_.OpenShop();
}

void MainMenu::PressPastMatches() {
  // Nothing here changes activeLayer_ for the past matches, so the layer check alone would let a
  // second press open them again.
  if (flow_.activeLayer_ != Marivo_Layer::MainMenu || pastMatches_->IsShowing()) return;
  Click();
  pastMatches_->Open(host_.PastMatches());
}

bool MainMenu::BackOutOfPastMatches() { return pastMatches_->Back(); }

void MainMenu::PaintMarker(Node* marker, bool selected) {
  // A marker comes from Find, which may give null when no node has that name.
  if (marker == nullptr) return;
  // An unselected mark is made transparent, not inactive, so its node stays in place.
  marker->GetImage().color = {1, 1, 1, selected ? 1.0f : 0.0f};
}

void MainMenu::SetSettingsStatus() {
  SetSettingsLanguageStatus();
  SetSettingsAudioStatus();
}

void MainMenu::SetSettingsLanguageStatus() {
  for (const auto& flag : settingsFlagsContainer->Children()) {
    const auto code = ParseLanguageCode(flag->Name());
    // `code` is tested before it is read, so a child whose name is no language code is painted as
    // unselected.
    PaintMarker(flag->Find("Image"), code && *code == host_.Language());
  }
}

void MainMenu::SetSettingsAudioStatus() {
  // Both marks are painted from the same answer, one of them negated, so one shows and not both.
  PaintMarker(settingsAudioOnSelector, SoundOn());
  PaintMarker(settingsAudioOffSelector, !SoundOn());
}

void MainMenu::SetSettingsCameraPanStatus() {
  PaintMarker(settingsPanOnSelector, host_.CameraPan());
  PaintMarker(settingsPanOffSelector, !host_.CameraPan());
}

void MainMenu::SetSettingsFastAnimationsStatus() { PaintMarker(settingsFastAnimationsSelector, host_.FastAnimations()); }

}  // namespace Marivo
