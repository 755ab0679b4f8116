#include "game/game_manager.h"

#include "engine/engine.h"
#include "game/ads/ad_manager.h"
#include "game/ads/ad_settings.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/app_open_ad_loading.h"
#include "game/analytics/consent_window.h"
#include "game/analytics/firebase_manager.h"
#include "game/audio/audio_manager.h"
#include "game/diagnostics/debug_controls.h"
#include "game/diagnostics/debug_system.h"
#include "game/diagnostics/internal_test.h"
#include "game/economy/coin_text_updater.h"
#include "game/economy/economy.h"
#include "game/frontend/front_end.h"
#include "game/frontend/store_popups.h"
#include "game/match/match_engine.h"
#include "game/online/online_play.h"
#include "game/placement/pre_match_screen.h"
#include "game/powerups/power_up_store.h"
#include "game/text/set_text.h"
#include "platform/ads_sdk.h"

namespace Marivo {

namespace {

// The live analytics manager: the controller's own, unless one was made before it.
FirebaseManager* LiveAnalytics() { return FirebaseManager::Instance; }

// Every analytics event of the game goes to the live analytics manager.
void ReportEvent(const std::string& name, const std::string& value) {
  if (FirebaseManager* analytics = LiveAnalytics()) analytics->FirebaseEvent("Marivo", name, value);
}

}  // namespace

GameManager::GameManager(engine::Engine& engine)
    : engine_(engine),
      economy_(std::make_unique<Marivo::Economy>(engine)),
      match_(std::make_unique<Marivo::MatchEngine>(engine, *economy_)) {
  economy_->SetEventReport(ReportEvent);
  match_->SetEventReport(ReportEvent);
  if (Instance != nullptr) return;
  Instance = this;
  // The labels bound to a text key or to the balance read this controller's economy.
  SetText::SetSource(economy_.get());
  CoinTextUpdater::SetEconomy(economy_.get());
}

GameManager::~GameManager() {
  *alive_ = false;
  engine_.updates.RemoveAll(this);
  adListeners_.clear();
  launch_.reset();
  consent_.reset();
  if (infoMessage_) infoMessage_->Destroy();
  debugControls_.reset();
  adManager_ = nullptr;
  ads_.reset();
  engine_.scheduler.StopAll(this);
  if (match_) match_->SetScreenChanges(nullptr);
  online_.reset();
  preMatchScreen_.reset();
  preMatch_.reset();
  powerUpStore_.reset();
  frontEnd_.reset();
  // The match goes first: its sounds and its reads of the economy end with it.
  match_.reset();
  if (audioManager_ && audioManager_->IsInstance()) economy_->SetSoundSwitch(nullptr);
  if (Instance == this) {
    SetText::SetSource(nullptr);
    CoinTextUpdater::SetEconomy(nullptr);
    Instance = nullptr;
  }
}

std::string GameManager::StartUp() {
  // A second controller stays inert: the first one keeps the game.
  if (!IsInstance()) return {};
  // Analytics first: whatever start-up reports waits in its queue until the client is ready.
  if (!LiveAnalytics()) {
    analytics_ = clients_.analytics ? std::make_unique<FirebaseManager>(*clients_.analytics, engine_.mainThread)
                                    : std::make_unique<FirebaseManager>();
  }
  if (std::string fatal = economy_->LoadCatalogues(); !fatal.empty()) return fatal;
  audioManager_ = std::make_unique<AudioManager>(*engine_.audio, *engine_.clock, economy_->Saved());
  if (audioManager_->IsInstance()) economy_->SetSoundSwitch(audioManager_.get());
  // The live audio manager (this one, unless one came first) plays for every subsystem.
  audio_ = AudioManager::Instance;
  if (std::string fatal = economy_->CreateTextsContainer(); !fatal.empty()) return fatal;
  if (match_->userName.empty()) match_->userName = economy_->Text("default_username");
  ApplyInternalTestSwitches();
  if (economy_->IsFirstLaunch()) economy_->ResetPreferences();
  // The default name was read before the saved language was known.
  FollowLanguage([this] { economy_->LoadDataFromPreferences(); });
  match_->StartUp(audio_);
  engine_.updates.Add(this, 5, [this](float) { audioManager_->Update(); });
  frontEnd_ = std::make_unique<Marivo::FrontEnd>(engine_, *economy_, *this, audio_, [this] { return adManager_; });
  frontEnd_->Flow().layers.Game = match_->Screen() ? match_->Screen()->LayerNode() : nullptr;
  match_->SetScreenChanges(&frontEnd_->Flow());
  StartPreMatch();
  coachMarks_ = std::make_unique<CoachMarks>(economy_->Saved());
  coachView_ = std::make_unique<CoachMarkView>(engine_, *coachMarks_, *match_);
  // A calm first match: the turn timer waits while one of its tips is up.
  match_->turnTimerHeld = [this] { return coachView_ && coachView_->ShowsMatchTip(); };
  coachView_->preMatchHintWarns = [this] { return preMatch_ && preMatch_->HintWarns(); };
  // The back key is looked at once per frame, before the match tick.
  engine_.updates.Add(this, -1, [this](float) { frontEnd_->Flow().CheckBackKey(); });
  StartOnlinePlay();
  InitMainMenu();
  StartServices();
  return {};
}

void GameManager::StartOnlinePlay() {
  online_ = std::make_unique<Marivo::OnlinePlay>(engine_, *match_, *economy_, *frontEnd_, clients_.gameServices);
  online_->onlineMatchVariant = match_->INTERNAL_TEST ? 511 : onlineMatchVariant_;
  // The debug console is the program's (made before the controller); its switch decides.
  const DebugSystem* console = DebugSystem::Instance;
  if (!match_->INTERNAL_TEST || console == nullptr || !console->activate) return;
  OnlinePlay& online = *online_;
  debugControls_ = std::make_unique<DebugControls>(
      engine_, engine_.scene.Root(),
      std::vector<DebugControls::Action>{{"ATTACK", [&online] { online.FakeReceiveAttackInfo(); }},
                                         {"MATCH INFO", [&online] { online.FakeReceiveMatchInfo(); }},
                                         {"GOT INFO", [&online] { online.FakeReceiveGotMatchInfo(); }},
                                         {"ACK", [&online] { online.FakeReceiveACK(); }}},
      [this] { return match_->CurrentMatch() != nullptr && ActiveLayer() == Marivo_Layer::Game; });
}

void GameManager::StartPreMatch() {
  powerUpStore_ = std::make_unique<Marivo::PowerUpStore>(
      engine_, *economy_, audio_, [this] { OpenShop(); }, [this] { preMatch_->PressPlayButton(); });
  preMatch_ = std::make_unique<PreMatchPanel>(engine_, *economy_, audio_, *powerUpStore_, *this);
  preMatchScreen_ = std::make_unique<PreMatchScreen>(engine_, *this, *preMatch_, *powerUpStore_, *economy_,
                                                    engine_.scene.Root());
  frontEnd_->Flow().layers.PreMatch = &preMatchScreen_->Root();
  frontEnd_->Flow().layers.powerUpWindow = preMatchScreen_->Window();
  // The pictures follow a choice made in the stores opened from the pre-match screen.
  frontEnd_->Stores().PopUp_Avatars.onSelectionChanged = [this] { preMatch_->UpdateAvatarImage(); };
  frontEnd_->Stores().PopUp_Ships.onSelectionChanged = [this] { preMatch_->UpdateShipImage(); };
}

void GameManager::SetInternalTestSwitches(bool internalTest, bool testShoot) {
  match_->INTERNAL_TEST = internalTest;
  match_->TEST_SHOOT_ACTIVATED = testShoot;
}

void GameManager::ApplyInternalTestSwitches() {
  Marivo::MatchEngine& m = *match_;
  if (!kInternalTestAllowed) m.INTERNAL_TEST = false;
  if (!m.INTERNAL_TEST) {
    // No test behaviour remains, whatever the scene set.
    m.TEST_SHOOT_ACTIVATED = false;
    return;
  }
  economy_->initialDefaultCoins = 1000000;
  if (m.TEST_SHOOT_ACTIVATED) m.turnTime = 0.1f;
  engine::Node* info = engine_.scene.Root().CreateChild("InfoMessage");
  info->rect = engine::RectTransform::At({0.5f, 0}, {0, 212}, {560, 48});
  info->overrideSorting = true;
  info->sortingOrder = 950;
  auto& label = info->GetLabel();
  label.text = "INTERNAL TEST BUILD";
  label.fontSize = 24;
  label.bold = true;
  label.color = engine::Color::Hex("#FFC53D");
  info->Add<Internaltest>(*engine_.clock);
  infoMessage_ = info;
}

#ifndef MARIVO_PRIVACY_POLICY_URL
#define MARIVO_PRIVACY_POLICY_URL ""
#endif

void GameManager::StartServices() {
  // The consent answer is known before the first ad request goes out: where the notice
  // asks, requests stay non-personalised until the player accepts.
  consent_ = std::make_unique<GDPR>(engine_.scene.Root(), economy_->Saved(), *engine_.system,
                                    MARIVO_PRIVACY_POLICY_URL, ReportEvent);
  consent_->onAnswer = [this](bool personalised) {
    if (ads_) ads_->SetPersonalisedAds(personalised);
  };
  if (clients_.ads) {
    ads_ = std::make_unique<AdmobAdsManager>(*clients_.ads, *engine_.clock, *engine_.system);
    if (ads_->IsInstance()) adManager_ = ads_.get();
    ApplyGameAdSettings(*ads_);
    ads_->SetPersonalisedAds(consent_->PersonalisedAdsAllowed());
    // Desktop systems send no resume at launch: the first resume is a real return.
    ads_->m_appJustLaunchedPause = false;
    // The ad manager's lines go to the debug log.
    adListeners_.push_back(std::make_shared<AdEvent<const std::string&, AdmobAdsManager::AdLogContext>::Subscription>(
        AdmobAdsManager::OnLogSent.Add([](const std::string& line, AdmobAdsManager::AdLogContext) { Log(line); })));
    ads_->Start();
    engine_.updates.Add(this, 10, [this](float) {
      ads_->Update();
      FitGameScreenAboveBanner();
    });
    std::weak_ptr<bool> alive = alive_;
    engine_.input.onPause.push_back([this, alive](bool paused) {
      if (auto a = alive.lock(); a && *a && ads_) ads_->OnApplicationPause(paused);
    });
  }
  adListeners_.push_back(
      std::make_shared<AdEvent<>::Subscription>(AdmobAdsManager::OnRewardEarned.Add([this] { OnRewardEarned(); })));
  // The ad pauses the app while it shows: coming back from it is no leaving.
  adListeners_.push_back(std::make_shared<AdEvent<>::Subscription>(AdmobAdsManager::OnFullScreenAdShowing.Add([this] {
    if (online_) online_->FullScreenAdShowed = true;
  })));
  launch_ = std::make_unique<AppOpenAdLoading>(engine_, ads_.get(), economy_->Saved(), engine_.scene.Root());
  // The consent question waits until the launch screen has gone.
  launch_->m_InitApp.push_back([this] { consent_->Start(Language()); });
  launch_->Start();
}

// The banner takes a band along the bottom of the canvas: while it shows, the game screen
// shrinks (about its top edge) to the height above it, so nothing of the match lies under
// the advertisement.
void GameManager::FitGameScreenAboveBanner() {
  const bool shown = ads_->ShouldShowBanner() && ads_->m_isBannerLoaded;
  const float band = shown ? static_cast<float>(ads_->GetBannerSize().height) * engine::Scene::kWidth /
                                 static_cast<float>(clients_.ads->ScreenWidthDp())
                           : 0.0f;
  engine::Node* layer = match_->Screen() ? match_->Screen()->LayerNode() : nullptr;
  if (!layer || band == bannerBand_) return;
  bannerBand_ = band;
  const float scale = (engine::Scene::kHeight - band) / engine::Scene::kHeight;
  layer->rect.pivot = {0.5f, 0};
  layer->rect.scale = {scale, scale};
}

void GameManager::SetScreen(MatchScreen* screen) {
  match_->SetScreen(screen);
  if (frontEnd_) frontEnd_->Flow().layers.Game = screen ? screen->LayerNode() : nullptr;
}

void GameManager::SetGameMode(GameMode mode) { match_->SetGameMode(mode); }
void GameManager::EnterMatch() { match_->EnterMatch(); }
void GameManager::PlayPractice() { match_->PlayPractice(); }
void GameManager::PlayFakeOnline() { match_->PlayFakeOnline(); }
void GameManager::PlayOnline() {
  if (online_) online_->PlayOnline();
}
void GameManager::ShowGameLayer() {
  if (powerUpStore_) powerUpStore_->Hide();
  match_->ShowGameLayer();
}
void GameManager::DeleteGrids() { match_->DeleteGrids(); }
void GameManager::PressPlayAgain() { match_->PressPlayAgain(); }

void GameManager::AddCoins(int32_t amountAdded, bool save) { economy_->AddCoins(amountAdded, save); }
std::string GameManager::CoinsToString(int32_t coinAmount) { return Economy::CoinsToString(coinAmount); }
void GameManager::OnRewardEarned() { economy_->OnRewardEarned(); }

void GameManager::ShowRewardedVideo(Marivos_Rewards reward) {
  engine_.scheduler.StopAll(this);
  economy_->SetNextReward(reward);
  if (frontEnd_) {
    frontEnd_->Flow().ADS_ShowRewarded();
  } else {
    Log("REWARDED NOT SHOWN: NO AD MANAGER");
  }
}

void GameManager::PressRewardedVideoWin() { ShowRewardedVideo(Marivos_Rewards::DOUBLE_POINTS_WIN); }
void GameManager::PressRewardedVideoButtonInShop() { ShowRewardedVideo(Marivos_Rewards::COINS); }

bool GameManager::AgainstTheComputer() const {
  return match_->Mode() == GameMode::PRACTICE || match_->Mode() == GameMode::FAKE_ONLINE;
}

}  // namespace Marivo
