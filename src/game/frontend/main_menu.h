#pragma once
// The main menu (practice, just play, online, the leaderboard, the coin shop, the
// settings) and the settings screen over it (a flag per language, sound and camera pan
// on or off, the fast-animations switch, the two outside links, the tips, and where the
// consent notice asks, the way back to it). Each handler acts only while its own screen is in front, so a stray tap on
// a covered screen does nothing.
//
// Node paths: MainMenu/Buttons/{Practice,JustPlay,Online,Leaderboard,Shop,PastMatches,Settings};
// Settings/Panel/Flags/<language>, Settings/Panel/{SoundOn,SoundOff,PanOn,PanOff,
// FastAnimations,Rate,MoreGames,Tips,Level,Privacy,Close}.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/model/record_store.h"
#include "game/text/language_code.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class PastMatchesScreen;
class SavedState;
class ScreenFlow;
class SoundSwitch;
class Sounds;
enum class GameMode : int32_t;

// What the menu asks of the controller.
class MainMenuHost {
 public:
  virtual ~MainMenuHost() = default;
  virtual LanguageCode Language() const = 0;
  virtual void SetLanguage(LanguageCode language) = 0;
  virtual bool CameraPan() const = 0;
  virtual void SetCameraPan(bool on) = 0;
  virtual bool FastAnimations() const { return false; }
  virtual void SetFastAnimations(bool /*on*/) {}
  // The pre-match screen for that mode, behind the fade (with the button sound).
  virtual void OpenPreMatch(GameMode gameMode) = 0;
  virtual void PressButtonPlayOnline() = 0;
  virtual void PressLeaderboard() = 0;
  virtual void OpenShop() = 0;
  // The settings entry that brings the first-match tips back.
  virtual void ShowTipsAgain() {}
  // The consent notice asks on this device, so the settings offer it again.
  virtual bool ConsentApplies() const { return false; }
  // Shows the consent notice over the settings, to change the answer.
  virtual void OpenConsent() {}
  // The kept matches, newest first.
  virtual std::vector<StoredMatch> PastMatches() const { return {}; }
  // A key's text in the language in force.
  virtual std::string Text(const std::string& key) const { return key; }
  // The player's avatar sprite.
  virtual std::string PlayerAvatarSprite() const { return {}; }
};

enum class Marivo_MainMenu_Layer : int32_t { HOME = 0, SETTINGS = 1 };

class MainMenu {
 public:
  // The settings' choices are stored in `saved` when the settings close. The buttons'
  // sounds play on `sounds`; the sound switch is `soundSwitch` (either may be none).
  MainMenu(engine::Engine& engine, ScreenFlow& flow, MainMenuHost& host, SavedState& saved, Sounds* sounds,
           SoundSwitch* soundSwitch, engine::Node& parent);
  ~MainMenu();

  engine::Node* Root() const { return mainMenu_; }
  engine::Node* SettingsRoot() const { return settings_; }
  PastMatchesScreen& PastMatches() { return *pastMatches_; }

  void PressSettingsButton();
  void PressCloseSettingsButton();
  void PressLanguageButton(engine::Node* buttonObject);
  void PressDisableAudio();
  void PressEnableAudio();
  void PressDisableCameraPan();
  void PressEnableCameraPan();
  // The "Fast animations" switch: on and off in turn.
  void PressFastAnimations();
  void PressRate();
  void PressMoreGames();
  void PressShowTipsAgain();
  // The computer level button: Easy, Normal, Hard in turn.
  void PressComputerLevel();
  void PressPrivacy();
  void PressButtonPractice();
  void PressButtonJustPlay();
  void PressButtonPlayOnline();
  void PressLeaderboard();
  void PressShop();
  // The past matches list over the menu.
  void PressPastMatches();
  // The back key while the past matches list (or a review opened from it) is in front:
  // closes the one in front. False when the list is not showing.
  bool BackOutOfPastMatches();

  void SetSettingsStatus();
  void SetSettingsLanguageStatus();
  void SetSettingsAudioStatus();
  void SetSettingsCameraPanStatus();
  void SetSettingsFastAnimationsStatus();
  // The privacy entry beside the close button where the notice asks; a wide close alone
  // elsewhere.
  void SetSettingsPrivacyRow();

  // The two outside links, from the build's settings.
  void SetLinks();
  std::string rateAndroid;
  std::string moreGamesAndroid;

  Marivo_MainMenu_Layer MainMenu_ActiveLayer = Marivo_MainMenu_Layer::HOME;
  LanguageCode prevLanguage = LanguageCode::EN;
  bool prevVolume = true;
  bool prevCameraPan = true;
  bool prevFastAnimations = false;

 private:
  void Click();
  void PlayClose();
  // On while there is no switch.
  bool SoundOn() const;
  void BuildMainMenu(engine::Node& parent);
  void BuildSettings(engine::Node& parent);
  bool OnSettings() const;
  void SetTipsLabel(const std::string& key);
  void SetLevelLabel();
  static void PaintMarker(engine::Node* marker, bool selected);

  engine::Engine& engine_;
  ScreenFlow& flow_;
  MainMenuHost& host_;
  SavedState& saved_;
  Sounds* sounds_;
  SoundSwitch* soundSwitch_;
  engine::Node* mainMenu_ = nullptr;
  engine::Node* settings_ = nullptr;
  engine::Node* settingsPanel_ = nullptr;
  engine::Node* settingsFlagsContainer = nullptr;
  engine::Node* settingsAudioOnSelector = nullptr;
  engine::Node* settingsAudioOffSelector = nullptr;
  engine::Node* settingsPanOnSelector = nullptr;
  engine::Node* settingsPanOffSelector = nullptr;
  engine::Node* settingsFastAnimationsSelector = nullptr;
  std::unique_ptr<PastMatchesScreen> pastMatches_;
};

// The app store's page of this game and the maker's page, as the build sets them.
std::string RateLink();
std::string MoreGamesLink();

}  // namespace Marivo
