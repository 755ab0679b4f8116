#pragma once
// The game controller: one object for the whole run. It owns one object per subsystem,
// makes them in the order below (each is handed, at construction or start-up, the
// interfaces it needs of the ones made before it), and keeps the entry points that the
// screens, the scene and the platform call; those forward to the subsystem that does
// the work. No subsystem's state is declared here: each one's lives in its own folder.
//
//   economy/    Economy       catalogues, saved state, coins, rewarded videos
//   audio/      AudioManager  effects, manual sounds, the music and the sound switch
//   match/      MatchEngine   the match, its turn flow, the computer's turn, the HUDs
//   frontend/   FrontEnd      the screens and the fade, the dialogs, the menus, the
//                             store popups, the rate window
//   placement/  PreMatchPanel the pre-match screen: the placement board, Random, Ready
//   powerups/   PowerUpStore  the power-up window: the loadout of the coming match
//   analytics/  FirebaseManager  analytics events;  GDPR  the consent window
//   ads/        AdmobAdsManager  the ad manager;  AppOpenAdLoading  the launch screen
//   online/     OnlinePlay    the game services, matchmaking and the room, the match's
//                             messages, leaving and the app's pause and focus
//
// Subsystems still to come take their place in the same list (docs/architecture.md):
// (none now).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/economy/economy_links.h"
#include "game/frontend/coach_marks.h"
#include "game/frontend/front_end.h"
#include "game/match/game_screen_host.h"
#include "game/placement/pre_match_panel.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine
namespace platform {
class AdsSdk;
class AnalyticsClient;
class GameServicesClient;
}  // namespace platform

namespace Marivo {

class AdManager;
class AdmobAdsManager;
class AppOpenAdLoading;
class AudioManager;
class DebugControls;
class Economy;
class FirebaseManager;
class GDPR;
class FrontEnd;
class MatchEngine;
class MatchScreen;
class OnlinePlay;
class PowerUpStore;
class PreMatchScreen;
enum class GameMode : int32_t;

class GameManager final : public FrontEndHost, public PreMatchHost, public GameScreenHost {
 public:
  // The one live controller; null when there is none. A second controller made while one
  // exists stays inert (IsInstance() false) and does nothing.
  static inline GameManager* Instance = nullptr;

  explicit GameManager(engine::Engine& engine);
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  bool IsInstance() const { return Instance == this; }
  engine::Engine& Engine() { return engine_; }

  // ---- The subsystems --------------------------------------------------------------------
  Marivo::Economy& Economy() { return *economy_; }
  Marivo::MatchEngine& MatchEngine() override { return *match_; }
  // Made at start-up, once the text table is loaded.
  Marivo::FrontEnd& FrontEnd() { return *frontEnd_; }
  bool HasFrontEnd() const { return frontEnd_ != nullptr; }
  // Made at start-up, after the front end.
  PreMatchPanel& PreMatch() { return *preMatch_; }
  Marivo::PowerUpStore& PowerUpStore() { return *powerUpStore_; }
  PreMatchScreen& PreMatchView() { return *preMatchScreen_; }
  // Made at start-up, after the front end.
  Marivo::OnlinePlay& Online() { return *online_; }

  // The outside services the game talks to, set before StartUp. Either may be missing (a
  // test, a game without advertising): analytics then keeps its events queued.
  struct Clients {
    platform::AdsSdk* ads = nullptr;
    platform::AnalyticsClient* analytics = nullptr;
    // Sign-in, the leaderboard and rooms; without it online play stays signed out.
    platform::GameServicesClient* gameServices = nullptr;
  };
  void SetClients(Clients clients) { clients_ = clients; }
  // The internal test switches as the scene sets them (INTERNAL_TEST, TEST_SHOOT_ACTIVATED);
  // read at start-up, and of no effect in a release build.
  void SetInternalTestSwitches(bool internalTest, bool testShoot);
  // The quick-match variant as the scene sets it (0-511), before StartUp; internal test
  // builds search with 511 whatever it is, so test devices meet only each other.
  void SetOnlineMatchVariant(uint32_t variant) { onlineMatchVariant_ = variant; }
  // Null until start-up made them (and without an advertising SDK, for the ad manager).
  AdmobAdsManager* Ads() const { return ads_.get(); }
  // The ad manager the front end asks (for the match too): the controller's own once start-up
  // made it (none without advertising). A test may put its own in place, and must take it
  // back (null) before it goes.
  void SetAdManager(AdManager* ads) { adManager_ = ads; }
  GDPR* Consent() const { return consent_.get(); }
  AppOpenAdLoading* LaunchScreen() const { return launch_.get(); }

  // ---- Entry points ----------------------------------------------------------------------
  // Start-up of the controller, once when it first becomes active. Empty on success;
  // otherwise the message (naming the broken data file) that must stop the game.
  std::string StartUp();
  // The screen the match plays on; none in tests that drive the callbacks themselves.
  void SetScreen(MatchScreen* screen);

  // The match (match/).
  void SetGameMode(GameMode mode);
  void EnterMatch();
  void PlayPractice();
  void PlayFakeOnline();
  void PlayOnline();
  void ShowGameLayer() override;
  void DeleteGrids();
  void PressPlayAgain();
  // The pre-match screen's play button: the match of the chosen mode.
  void PressLastPlayButton() override;
  // The pre-match screen's close button: back to the main menu.
  void PressClosePreMatch() override;
  // PreMatchHost: the avatar and ship-skin stores from the pre-match screen.
  void OpenAvatarStorePopUp() override;
  void OpenShipStorePopUp() override;

  // The change of screen (frontend/).
  Marivo_Layer ActiveLayer() const override;
  void FadeToChangeLayer(Marivo_Action action, bool isOnline);
  // The fade's covered moment: applies the pending change now.
  void ChangeLayerFromFade();
  void InitMainMenu();
  void ADS_ShowInterstitial(AfterInterstitial nextAction);
  // The warning dialogs; PopupOpened() while one shows.
  void OpenWarningExitAppPopup() override;
  bool BackKeyTakenInFront() override;
  void OpenWarningExitMatchPopoup();
  void OpenWarningExitMatchPopoupOffline();
  bool PopupOpened() const;
  // The in-game leave button (and the back key in a match), the finding-match cancel.
  void PressExitOnlineMatch() override;
  void PressCancelMatchmaking() override;
  void PressCloseSettingsButton() override;
  // The coin shop, from the main menu, the pre-match screen or a store short of coins.
  void OpenShop() override;
  void CloseShop() {}
  void ShowRateWindow();
  // Set by "yes" in the leave-the-app dialog; the program's loop ends on it.
  bool QuitRequested() const { return quitRequested_; }

  // Coins and rewarded videos (economy/).
  void AddCoins(int32_t amountAdded, bool save);
  static std::string CoinsToString(int32_t coinAmount);
  void OnRewardEarned();
  void ShowRewardedVideo(Marivos_Rewards reward);
  void PressRewardedVideoWin() override;
  void PressRewardedVideoButtonInShop() override;

  // ScreenFlowHost: what a change of screen does to the match.
  void OpenEndWindow(bool won) override;
  void ResetForMainMenu() override;
  void InitPreMatchPanel() override;
  void StartFindingMatch() override;
  void DeleteWinLoseMusic() override;
  // MainMenuHost.
  LanguageCode Language() const override;
  void SetLanguage(LanguageCode language) override;
  bool CameraPan() const override;
  void SetCameraPan(bool on) override;
  bool FastAnimations() const override;
  void SetFastAnimations(bool on) override;
  void OpenPreMatch(GameMode gameMode) override;
  void PressButtonPlayOnline() override;
  void PressLeaderboard() override;
  void ShowTipsAgain() override;
  bool ConsentApplies() const override;
  std::vector<StoredMatch> PastMatches() const override;
  std::string Text(const std::string& key) const override;
  std::string PlayerAvatarSprite() const override;
  std::string SignedInName() const override;
  bool AgainstTheComputer() const override;
  void OpenConsent() override;
  CoachMarks& Coach() { return *coachMarks_; }

 private:
  // The pre-match screen, its power-up window and their view (start-up).
  void StartPreMatch();
  // Runs a change that may switch the language, then lets the names that are texts of
  // the table follow it.
  void FollowLanguage(const std::function<void()>& changeLanguage);

  engine::Engine& engine_;
  std::unique_ptr<Marivo::Economy> economy_;
  std::unique_ptr<AudioManager> audioManager_;  // made at start-up
  AudioManager* audio_ = nullptr;               // the live one, handed to the subsystems
  std::unique_ptr<Marivo::MatchEngine> match_;
  std::unique_ptr<Marivo::FrontEnd> frontEnd_;  // made at start-up
  std::unique_ptr<Marivo::PowerUpStore> powerUpStore_;  // made at start-up
  std::unique_ptr<PreMatchPanel> preMatch_;             // made at start-up
  std::unique_ptr<PreMatchScreen> preMatchScreen_;      // made at start-up
  std::unique_ptr<CoachMarks> coachMarks_;              // made at start-up
  std::unique_ptr<CoachMarkView> coachView_;
  Clients clients_;
  std::unique_ptr<FirebaseManager> analytics_;  // unless another one came first
  std::unique_ptr<AdmobAdsManager> ads_;
  AdManager* adManager_ = nullptr;
  std::unique_ptr<GDPR> consent_;
  std::unique_ptr<AppOpenAdLoading> launch_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Listeners on the ad manager's events, dropped with the controller.
  std::vector<std::shared_ptr<void>> adListeners_;
  std::unique_ptr<Marivo::OnlinePlay> online_;  // made at start-up
  uint32_t onlineMatchVariant_ = 0;
  // The online injection controls: internal test builds with the debug console on.
  std::unique_ptr<DebugControls> debugControls_;
  bool quitRequested_ = false;

  // Start-up of analytics, the ad manager, the launch screen and the consent window.
  void StartServices();
  void FitGameScreenAboveBanner();
  void ApplyInternalTestSwitches();
  // Online play's start-up values, and the debug controls that go with it.
  void StartOnlinePlay();
  engine::Node* infoMessage_ = nullptr;  // the test build's mark, when it is one
  float bannerBand_ = 0;  // canvas pixels the game screen leaves to the banner
};

}  // namespace Marivo
