// Advertising in the whole game, on the simulated ad network: the coin shop's video pays
// when watched, an interstitial covers the way out of an offline match, the banner sits
// under the match, and the consent window over the menu. Screenshots for docs/screens.

#include <gtest/gtest.h>

#include "game/ads/admob_ads_manager.h"
#include "game/ads/app_open_ad_loading.h"
#include "game/analytics/consent_window.h"
#include "game/analytics/firebase_manager.h"
#include "game/economy/economy.h"
#include "game/frontend/front_end.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/warning_dialog.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"
#include "platform/simulated_ads_sdk.h"
#include "support/world.h"

namespace Marivo {
namespace {

platform::SimulatedAdsConfig Network() {
  platform::SimulatedAdsConfig c;
  c.fillRate = 1;
  c.loadLatencyMin = c.loadLatencyMax = 0.5;
  c.seed = 3;
  return c;
}

std::unique_ptr<engine::PreferencesStore> ReturningPlayer(
    const std::function<void(engine::PreferencesStore&)>& saved = {}) {
  auto prefs = std::make_unique<engine::MemoryPreferences>();
  prefs->SetInt("Launched", 1);
  prefs->SetString("Language", "EN");
  if (saved) saved(*prefs);
  return prefs;
}

bool NonPersonalised(const platform::AdRequest& request) {
  const auto it = request.extras.find("npa");
  return it != request.extras.end() && it->second == "1";
}

class AdsInGameTest : public ::testing::Test {
 protected:
  // `settle`: seconds run after start-up; by default the launch screen has gone.
  // `saved`: what the player's preferences held before this start.
  explicit AdsInGameTest(const std::string& country = "US", double settle = AppOpenAdLoading::kWaitSeconds + 0.2,
                         const std::function<void(engine::PreferencesStore&)>& saved = {})
      : world_(11, ReturningPlayer(saved)) {
    static_cast<engine::FixedSystemInfo&>(*world_.Engine().system).countryCode = country;
    game_ = std::make_unique<GameManager>(world_.Engine());
    screen_ = std::make_unique<GameScreen>(world_.Engine(), *game_, world_.Root());
    game_->SetScreen(screen_.get());
    game_->SetClients({&sdk_, nullptr});
    EXPECT_EQ(game_->StartUp(), "");
    // The launch screen's two seconds, then the main menu.
    world_.Advance(settle);
  }
  ~AdsInGameTest() override {
    game_->SetScreen(nullptr);
    screen_.reset();
    game_.reset();
  }
  AdmobAdsManager& Ads() { return *game_->Ads(); }
  bool AdOnScreen() const { return sdk_.FullScreenOverlay() != nullptr; }
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& e : FirebaseManager::Instance->eventList) names.push_back(e.eventName_ + "/" + e.eventValue_);
    return names;
  }
  void EnterPractice() {
    world_.Press("FrontEnd/MainMenu/Buttons/Practice");
    world_.Advance(0.5);
    game_->PressLastPlayButton();
    ASSERT_TRUE(world_.AdvanceUntil(
        [&] {
          const MarivoMatch* match = game_->MatchEngine().CurrentMatch();
          return match && (match->status_ == MatchStatus::MY_TURN || match->status_ == MatchStatus::OTHERS_TURN);
        },
        10));
  }

  testing_support::World world_;
  platform::SimulatedAdsSdk sdk_{world_.Engine(), Network()};
  std::unique_ptr<GameManager> game_;
  std::unique_ptr<GameScreen> screen_;
};

TEST_F(AdsInGameTest, TheCoinShopsVideoPaysOnlyWhenWatchedToTheEnd) {
  ASSERT_FALSE(game_->LaunchScreen()->IsShowing());
  ASSERT_TRUE(Ads().IsRewardedAdLoaded());
  const int32_t before = game_->Economy().CoinAmount();
  game_->OpenShop();
  world_.Advance(0.5);
  world_.Press("FrontEnd/CoinShop/Panel/RewardedButton");
  world_.Step();
  ASSERT_TRUE(AdOnScreen());
  // The back key belongs to the ad while it shows: nothing opens behind it.
  world_.Engine().input.BackKey();
  world_.Step();
  EXPECT_TRUE(AdOnScreen());
  EXPECT_FALSE(game_->PopupOpened());
  // Closed early: nothing is paid.
  world_.Advance(3);
  world_.Press("AdOverlay/Close");
  world_.Advance(0.2);
  EXPECT_FALSE(AdOnScreen());
  EXPECT_EQ(game_->Economy().CoinAmount(), before);

  // The next video is there at once, and this one is watched to the end.
  world_.Advance(1);
  ASSERT_TRUE(Ads().IsRewardedAdLoaded());
  world_.Press("FrontEnd/CoinShop/Panel/RewardedButton");
  world_.Advance(4);
  EXPECT_FALSE(world_.Screenshot("ad_rewarded").empty());
  world_.Advance(4.5);
  world_.Press("AdOverlay/Close");
  world_.Advance(0.2);
  EXPECT_EQ(game_->Economy().CoinAmount(), before + game_->Economy().coinsForRewarded);
  const auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "REWARDED_TIENDA/OK"), 1);
}

TEST_F(AdsInGameTest, TheBannerShowsUnderTheMatchAndAnInterstitialCoversTheWayOut) {
  EnterPractice();
  world_.Advance(1);
  ASSERT_NE(sdk_.BannerStrip(), nullptr);
  EXPECT_TRUE(Ads().ShouldShowBanner());
  EXPECT_FALSE(world_.Screenshot("ad_banner_game").empty());

  // Nothing of the match lies under the banner: its leave button stays reachable.
  const engine::Node& leave = world_.Get("GameScreen/Leave");
  const float bannerTop = engine::Scene::kHeight - sdk_.BannerStrip()->ComputedSize().y;
  EXPECT_LT(leave.WorldCenter().y + 50 * world_.Get("GameScreen").rect.scale.y, bannerTop);

  // Leaving the unfinished match: "yes" shows the interstitial over the fade to the menu.
  ASSERT_TRUE(Ads().IsInterstitialAdLoaded());
  world_.Press("GameScreen/Leave");
  ASSERT_TRUE(game_->PopupOpened());
  const auto buttons = game_->FrontEnd().Dialog().Buttons();
  ASSERT_EQ(buttons.size(), 2u);
  world_.ClickAt(buttons[1]->WorldCenter());
  world_.Step();
  ASSERT_TRUE(AdOnScreen());
  world_.Advance(1.5);
  EXPECT_FALSE(world_.Screenshot("ad_interstitial").empty());
  EXPECT_EQ(game_->ActiveLayer(), Marivo_Layer::MainMenu);
  EXPECT_EQ(sdk_.BannerStrip(), nullptr);  // the menu hides the banner
  world_.Advance(4);
  world_.Press("AdOverlay/Close");
  world_.Advance(0.2);
  EXPECT_FALSE(AdOnScreen());
  // The ad sent the app away and back: that return shows no app-open ad.
  EXPECT_FALSE(Ads().IsAppOpenAdShowing());
  EXPECT_FALSE(Ads().m_appPausedInternally);
}

class LaunchScreenTest : public AdsInGameTest {
 protected:
  LaunchScreenTest() : AdsInGameTest("US", 0.5) {}
};

TEST_F(LaunchScreenTest, TheBackKeyUnderTheLaunchScreenLeavesNothingWaitingOnTheMenu) {
  ASSERT_TRUE(game_->LaunchScreen()->IsShowing());
  world_.Engine().input.BackKey();
  world_.Step();
  EXPECT_FALSE(game_->PopupOpened());
  world_.Advance(AppOpenAdLoading::kWaitSeconds);
  ASSERT_FALSE(AdOnScreen()) << "a returning player's launch shows no app-open ad here";
  ASSERT_FALSE(game_->LaunchScreen()->IsShowing());
  EXPECT_FALSE(game_->PopupOpened());
  // Once the menu is in front the key is its own again.
  world_.Engine().input.BackKey();
  world_.Step();
  EXPECT_TRUE(game_->PopupOpened());
}

class ConsentInGameTest : public AdsInGameTest {
 protected:
  ConsentInGameTest() : AdsInGameTest("ES") {}
};

TEST_F(ConsentInGameTest, APlayerInSpainIsAskedOverTheMenuOnceTheLaunchScreenHasGone) {
  ASSERT_TRUE(game_->Consent()->IsShowing());
  EXPECT_FALSE(world_.Screenshot("consent_menu").empty());
  world_.Press("GDPR/Window/Accept");
  EXPECT_FALSE(game_->Consent()->IsShowing());
  EXPECT_EQ(world_.Engine().preferences->GetInt("GDPR_SHOWN"), 1);
}

// One start of the game for a table case.
class ConsentRun : public AdsInGameTest {
 public:
  ConsentRun(const std::string& country, const std::function<void(engine::PreferencesStore&)>& saved)
      : AdsInGameTest(country, AppOpenAdLoading::kWaitSeconds + 0.2, saved) {}
  void TestBody() override {}
  using AdsInGameTest::Ads;
  using AdsInGameTest::game_;
  using AdsInGameTest::sdk_;
  using AdsInGameTest::world_;
  // Watches the coin shop's video for a moment: a fresh request follows its close.
  void UseUpTheRewardedAd() {
    game_->OpenShop();
    world_.Advance(0.5);
    world_.Press("FrontEnd/CoinShop/Panel/RewardedButton");
    world_.Advance(1);
    world_.Press("AdOverlay/Close");
    world_.Advance(1.5);
  }
};

// Where the notice asks, every request is non-personalised until the player accepts, and
// closing the notice is a refusal that stays; elsewhere nothing changes.
TEST(ConsentAndAds, RequestsArePersonalisedOnlyWithConsentWhereTheNoticeAsks) {
  enum class Answer { None, Accept, Close };
  struct Case {
    const char* country;
    int savedAnswer;  // GDPR_ACCEPTED before the start: -1 absent
    Answer answer;
    bool npaBefore, npaAfter;
    int stored;  // GDPR_ACCEPTED afterwards: -1 absent
  };
  const Case cases[] = {
      {"US", -1, Answer::None, false, false, -1},  {"CZ", -1, Answer::None, false, false, -1},
      {"ES", -1, Answer::Accept, true, false, 1},  {"ES", -1, Answer::Close, true, true, 0},
      {"DE", 1, Answer::None, false, false, 1},    {"DE", 0, Answer::None, true, true, 0},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.country) + " saved " + std::to_string(c.savedAnswer);
    ConsentRun run(c.country, [&](engine::PreferencesStore& p) {
      if (c.savedAnswer < 0) return;
      p.SetInt("GDPR_SHOWN", 1);
      p.SetInt("GDPR_ACCEPTED", c.savedAnswer);
    });
    const auto& before = run.sdk_.Requests();
    ASSERT_FALSE(before.empty()) << name;
    for (const auto& r : before) EXPECT_EQ(NonPersonalised(r.request), c.npaBefore) << name << " " << r.unitId;
    const size_t seen = before.size();
    ASSERT_EQ(run.game_->Consent()->IsShowing(), c.answer != Answer::None) << name;
    if (c.answer == Answer::Accept) run.world_.Press("GDPR/Window/Accept");
    if (c.answer == Answer::Close) run.world_.Press("GDPR/Window/Close");
    EXPECT_FALSE(run.game_->Consent()->IsShowing()) << name;
    run.UseUpTheRewardedAd();
    const auto& after = run.sdk_.Requests();
    ASSERT_GT(after.size(), seen) << name;
    for (size_t i = seen; i < after.size(); ++i) EXPECT_EQ(NonPersonalised(after[i].request), c.npaAfter) << name;
    EXPECT_EQ(run.world_.Engine().preferences->GetInt("GDPR_ACCEPTED", -1), c.stored) << name;
  }
}

TEST_F(ConsentInGameTest, TheLogTellsNonPersonalisedRequestsUntilAcceptedThenPersonalised) {
  const std::string log = world_.Log().Text();
  const size_t npa = log.find("Ad requests from now on: non-personalised (npa=1)");
  ASSERT_NE(npa, std::string::npos) << log;
  EXPECT_LT(npa, log.find("Requesting interstitial..."));
  EXPECT_EQ(log.find("Ad requests from now on: personalised"), std::string::npos);
  world_.Press("GDPR/Window/Accept");
  EXPECT_NE(world_.Log().Text().find("Ad requests from now on: personalised", npa), std::string::npos);
}

TEST_F(ConsentInGameTest, TheBackKeyUnderTheNoticeOpensNothingBehindIt) {
  ASSERT_TRUE(game_->Consent()->IsShowing());
  world_.Engine().input.BackKey();
  world_.Step();
  EXPECT_TRUE(game_->Consent()->IsShowing());
  world_.Press("GDPR/Window/Accept");
  world_.Advance(0.5);
  EXPECT_FALSE(game_->PopupOpened()) << "no leave-the-app question waited behind the notice";
  world_.Engine().input.BackKey();
  world_.Step();
  EXPECT_TRUE(game_->PopupOpened());
}

// The settings bring the notice back, and its answer there counts as at the start.
TEST_F(ConsentInGameTest, TheSettingsChangeTheAnswerLater) {
  world_.Press("GDPR/Window/Accept");
  ASSERT_TRUE(Ads().PersonalisedAds());
  world_.Press("FrontEnd/MainMenu/Buttons/Settings");
  world_.Advance(0.5);
  engine::Node& privacy = world_.Get("FrontEnd/Settings/Panel/Privacy");
  ASSERT_TRUE(privacy.ActiveInHierarchy());
  EXPECT_FALSE(world_.Screenshot("settings_privacy").empty());
  world_.Press("FrontEnd/Settings/Panel/Privacy");
  ASSERT_TRUE(game_->Consent()->IsShowing());
  world_.Press("GDPR/Window/Close");
  EXPECT_FALSE(game_->Consent()->IsShowing());
  EXPECT_FALSE(Ads().PersonalisedAds());
  EXPECT_TRUE(NonPersonalised(Ads().RequestBuilder()));
  EXPECT_EQ(world_.Engine().preferences->GetInt("GDPR_ACCEPTED", -1), 0);
  EXPECT_EQ(game_->ActiveLayer(), Marivo_Layer::Settings) << "the settings stay in front";
  world_.Press("FrontEnd/Settings/Panel/Privacy");
  world_.Press("GDPR/Window/Accept");
  EXPECT_TRUE(Ads().PersonalisedAds());
  EXPECT_EQ(world_.Engine().preferences->GetInt("GDPR_ACCEPTED", -1), 1);
}

TEST_F(AdsInGameTest, OutsideTheNoticesCountriesTheSettingsHaveNoPrivacyEntry) {
  world_.Press("FrontEnd/MainMenu/Buttons/Settings");
  world_.Advance(0.5);
  EXPECT_FALSE(world_.Get("FrontEnd/Settings/Panel/Privacy").ActiveInHierarchy());
  EXPECT_FLOAT_EQ(world_.Get("FrontEnd/Settings/Panel/Close").WorldCenter().x, world_.Get("FrontEnd/Settings/Panel").WorldCenter().x);
  game_->FrontEnd().Menu().PressPrivacy();  // as if the hidden entry were pressed
  EXPECT_FALSE(game_->Consent()->IsShowing());
}

}  // namespace
}  // namespace Marivo
