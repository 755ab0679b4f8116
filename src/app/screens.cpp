#include "app/screens.h"

#include <map>

#include "app/autoplay.h"
#include "app/review_sample.h"
#include "app/scoreboard_texts.h"
#include "engine/engine.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/app_open_ad_loading.h"
#include "game/analytics/consent_window.h"
#include "game/analytics/firebase_manager.h"
#include "game/board/ship_geometry.h"
#include "game/frontend/coach_marks.h"
#include "game/economy/economy.h"
#include "game/frontend/front_end.h"
#include "game/frontend/link_dialog.h"
#include "game/frontend/loading_screen.h"
#include "game/frontend/rate_window.h"
#include "game/frontend/splash_screen.h"
#include "game/frontend/store_popups.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"
#include "game/online/codec/packets.h"
#include "game/online/online_play.h"
#include "game/placement/pre_match_panel.h"
#include "game/fairness/fleet_seal.h"
#include "game/model/record_store.h"
#include "game/review/past_matches_screen.h"
#include "game/review/review_screen.h"
#include "platform/leaderboard_overlay.h"
#include "platform/loopback_game_services.h"
#include "platform/simulated_ads_sdk.h"

namespace app {

using Marivo::AfterInterstitial;
using Marivo::Marivo_Action;
using Marivo::Marivo_Layer;
using Marivo::PopUpType;

const std::vector<std::string>& ScreenNames() {
  static const std::vector<std::string> names = {
      "splash",         "loading",       "main-menu",         "settings",          "settings-tips-done", "pre-match",
      "pre-match-touch", "pre-match-ready-greyed", "power-up-window", "finding-match",
      "game",           "win",           "lose",              "coin-shop",         "avatar-store",
      "ship-store",     "confirm-avatar", "confirm-ship",     "exit-app-dialog",   "exit-match-dialog",
      "exit-online-dialog", "online-unavailable", "rate",
      "opponent-found", "opponent-left", "you-left", "leaderboard", "leaderboard-empty", "link-not-opened",
      "consent",        "settings-privacy", "ad-interstitial", "ad-rewarded", "ad-app-open", "ad-banner",
      "rival-late", "match-void", "connection-lost", "reconnecting", "rival-reconnecting",
      "review", "review-heat-you", "review-heat-rival", "review-fleet", "past-matches", "past-matches-empty",
  };
  return names;
}

ScreenStage::ScreenStage(const std::filesystem::path& assets, Marivo::LanguageCode language, uint64_t seed)
    : language_(language) {
  auto prefs = std::make_unique<engine::MemoryPreferences>();
  // A player some matches in: the stores show owned and locked entries side by side.
  using Keys = Marivo::SavedKeys;
  prefs->SetInt(Keys::PP_gameLaunched.name, 1);
  prefs->SetInt(Keys::PP_audioOnOff.name, 1);
  prefs->SetString(Keys::PP_language.name, Marivo::LanguageCodeName(language));
  prefs->SetInt(Keys::PP_Coins.name, 1250);
  prefs->SetInt(Keys::PP_Avatar.name, 1);
  prefs->SetInt(Keys::PP_Avatar_Prefix.At(4), 1);
  prefs->SetInt(Keys::PP_Ship_Prefix.At(1), 1);
  prefs->SetInt(Keys::PP_Ship_Prefix.At(3), 1);
  prefs->SetInt(Keys::PP_rateWindowShown.name, 1);  // asked already: the win window shows alone
  engine_ = MakeHeadlessEngine(seed, assets, std::move(prefs));
  runner_ = std::make_unique<HeadlessRunner>(*engine_);
  analytics_ = std::make_unique<Marivo::FirebaseManager>();
}

namespace {

// Past matches as a store lists them.
class SampleStore final : public Marivo::MatchRecordStore {
 public:
  explicit SampleStore(std::vector<Marivo::StoredMatch> matches) : matches_(std::move(matches)) {}
  std::optional<std::string> Keep(const Marivo::MatchRecord&) override { return "a sample keeps nothing"; }
  std::vector<Marivo::StoredMatch> Recent() const override { return matches_; }

 private:
  std::vector<Marivo::StoredMatch> matches_;
};

}  // namespace

std::unique_ptr<Marivo::MatchRecordStore> ScreenStage::SampleRecords() {
  const struct {
    const char* mode;
    const char* rival;
  } kinds[] = {{"PRACTICE", "Computer"}, {"FAKE_ONLINE", "Admiral Ottoline Waterhouse"}, {"ONLINE", "Юлия"},
               {"PRACTICE", "Computer"}, {"ONLINE_EMULATED", "Lucía"}};
  std::vector<Marivo::StoredMatch> matches;
  std::time_t when = 1830461400;  // 2028-01-02 21:30 UTC, then a match every 40 minutes back
  for (uint64_t i = 0; i < 11; ++i, when -= 2400) {
    Marivo::StoredMatch match;
    match.when = when;
    match.name = "sample-" + std::to_string(i) + ".match";
    if (i == 2) {
      match.error = "line 14: a fleet that breaks the rules";
    } else {
      const auto& kind = kinds[i % std::size(kinds)];
      match.record = RecordOfComputersMatch(PlayComputersMatch(3 + i), kind.mode, kind.rival);
    }
    matches.push_back(std::move(match));
  }
  return std::make_unique<SampleStore>(std::move(matches));
}

ScreenStage::~ScreenStage() {
  review_.reset();
  autoplay_.reset();
  if (player_) player_->SetLeaderboardView(nullptr);
  leaderboard_.reset();
  captains_.clear();
  rival_.reset();
  loading_.reset();
  splash_.reset();
  if (gm_) gm_->SetScreen(nullptr);
  screen_.reset();
  gm_.reset();
  ads_.reset();
}

bool ScreenStage::StartGame(bool online, std::string& error, bool ads) {
  gm_ = std::make_unique<Marivo::GameManager>(*engine_);
  if (ads) {
    platform::SimulatedAdsConfig network;
    network.fillRate = 1;
    network.loadLatencyMin = network.loadLatencyMax = 0.2;
    network.seed = 3;
    network.language = [this] { return Marivo::LanguageCodeName(language_); };
    ads_ = std::make_unique<platform::SimulatedAdsSdk>(*engine_, network);
    gm_->SetClients({ads_.get(), nullptr});
  }
  if (online) {
    services_ = std::make_unique<platform::LoopbackServices>();
    player_ = std::make_unique<platform::LoopbackGameServices>(*services_, engine_->mainThread, "Ana");
    gm_->SetClients({nullptr, nullptr, player_.get()});
  }
  screen_ = std::make_unique<Marivo::GameScreen>(*engine_, *gm_, engine_->scene.Root());
  gm_->SetScreen(screen_.get());
  error = gm_->StartUp();
  // The language as the settings' flag sets it: Russian and Indonesian do not survive a
  // restart, so they are chosen again as a player would.
  gm_->SetLanguage(language_);
  runner_->Advance(0.5);
  return error.empty();
}

void ScreenStage::EnterPractice() {
  gm_->FrontEnd().Flow().activeLayer_ = Marivo_Layer::PreMatch;
  gm_->SetGameMode(Marivo::GameMode::PRACTICE);
  gm_->EnterMatch();
  autoplay_ = std::make_unique<Autoplay>(*engine_, *gm_, *screen_, 0.3);
  runner_->Advance(14);
  autoplay_.reset();
  runner_->AdvanceUntil([&] { return gm_->MatchEngine().CurrentMatch()->status_ == Marivo::MatchStatus::MY_TURN; },
                        20);
  runner_->Advance(0.3);
}

Marivo::ReviewScreen* ScreenStage::ShowReview(Marivo::ReviewStory story, double seconds, std::string& error) {
  if (!StartGame(false, error)) return nullptr;
  Marivo::GameManager& gm = *gm_;
  runner_->AdvanceUntil([&] { return gm.LaunchScreen() == nullptr || !gm.LaunchScreen()->IsShowing(); }, 5);
  review_ = std::make_unique<Marivo::ReviewScreen>(
      engine_->scene.Root(), [&gm](const std::string& key) { return gm.Economy().Text(key); }, nullptr);
  const std::string avatar = gm.Economy().AvatarSprite(gm.Economy().PlayerAvatarIndex());
  review_->Show(std::move(story), avatar, "", seconds);
  runner_->Advance(0.3);
  return review_.get();
}

bool ScreenStage::Show(const std::string& screen, std::string& error) {
  if (screen == "splash") {
    splash_ = std::make_unique<Marivo::SplashAnimFunctions>(*engine_, engine_->scene.Root(), nullptr);
    runner_->Advance(1.0);
    return true;
  }
  if (screen == "loading") {
    loading_ = std::make_unique<Marivo::LoadingScene>(*engine_, engine_->scene.Root(), nullptr);
    loading_->simulateLoading = true;  // a bar caught part way
    loading_->Start();
    runner_->Advance(4.2);
    return true;
  }
  bool known = false;
  for (const auto& name : ScreenNames()) known = known || name == screen;
  if (!known) {
    error = "no screen named '" + screen + "'";
    return false;
  }
  if (screen.rfind("ad-", 0) == 0) return ShowAd(screen, error);
  if (screen == "consent" || screen == "settings-privacy") {
    // A device in Spain: the notice asks there. For the settings it has been answered.
    static_cast<engine::FixedSystemInfo&>(*engine_->system).countryCode = "ES";
    if (screen == "settings-privacy") {
      engine_->preferences->SetInt(Marivo::SavedKeys::GDPR_SHOWN.name, 1);
      engine_->preferences->SetInt(Marivo::SavedKeys::GDPR_ACCEPTED.name, 1);
    }
    if (!StartGame(false, error)) return false;
    // The notice comes once the launch screen has gone.
    runner_->AdvanceUntil([&] { return gm_->LaunchScreen() == nullptr || !gm_->LaunchScreen()->IsShowing(); }, 5);
    if (screen == "settings-privacy") gm_->FrontEnd().Menu().PressSettingsButton();
    runner_->Advance(0.6);
    return true;
  }
  const bool leaderboard = screen == "leaderboard" || screen == "leaderboard-empty";
  // The rival's turn under way, then late, or a device of the match away from the room.
  const bool rivalLate = screen == "rival-late" || screen == "reconnecting" || screen == "rival-reconnecting";
  if (!StartGame(screen == "opponent-found" || rivalLate || leaderboard, error)) return false;
  Marivo::GameManager& gm = *gm_;
  Marivo::PopUpManager& popups = gm.FrontEnd().PopUps();
  auto settle = [&](double seconds = 0.6) { runner_->Advance(seconds); };
  if (screen == "main-menu") {
  } else if (screen == "settings" || screen == "settings-tips-done") {
    gm.FrontEnd().Menu().PressSettingsButton();
    if (screen == "settings-tips-done") {
      settle();
      gm.FrontEnd().Menu().PressShowTipsAgain();
    }
  } else if (screen == "pre-match" || screen == "power-up-window") {
    gm.OpenPreMatch(Marivo::GameMode::PRACTICE);
    settle(2.0);  // the fleet comes onto the board
    if (screen == "power-up-window") {
      gm.PreMatch().PressReadyButton();
      settle(2.5);  // the gate opens
    }
  } else if (screen == "pre-match-touch" || screen == "pre-match-ready-greyed") {
    gm.OpenPreMatch(Marivo::GameMode::PRACTICE);
    settle(2.0);
    gm.Coach().Skip(Marivo::CoachTip::Drag);  // the hint line in view, no tip over it
    // The last single dropped corner to corner with the four-square ship.
    Marivo::PreMatchPanel& panel = gm.PreMatch();
    Marivo::PlacementBoard& board = panel.board;
    const Marivo::Ship single = board.strategyShipInfo[9];
    bool touching = false;
    for (const Marivo::RowCol& cell : Marivo::GetShipSquaresCoords(board.strategyShipInfo[0]))
      for (const int dr : {-1, 1})
        for (const int dc : {-1, 1}) {
          const Marivo::RowCol at(cell.row_ + dr, cell.col_ + dc);
          if (touching || !at.IsOnBoard()) continue;
          board.strategyShipInfo[9].originSquare_ = at;
          touching = board.Fault() == Marivo::PlacementFault::Touch;
          if (!touching) board.strategyShipInfo[9] = single;
        }
    panel.SetReadyButtonEnabled(board.PlaceFleetInStrategyGrid());
    settle(0.3);
    if (screen == "pre-match-ready-greyed") {
      panel.PressGreyedReady();
      settle(0.4);
    }
  } else if (screen == "link-not-opened") {
    gm.FrontEnd().Menu().PressSettingsButton();
    settle();
    gm.FrontEnd().Links().Show(Marivo::RateLink());
  } else if (screen == "finding-match") {
    gm.FadeToChangeLayer(Marivo_Action::Open_FindingMatch, false);
  } else if (screen == "game") {
    EnterPractice();
  } else if (screen == "win" || screen == "lose") {
    EnterPractice();
    gm.MatchEngine().EndMatch(screen == "win");
    gm.FadeToChangeLayer(screen == "win" ? Marivo_Action::Open_WinWindow : Marivo_Action::Open_LoseWindow, false);
    settle(0.5);
  } else if (screen == "coin-shop") {
    gm.OpenShop();
  } else if (screen == "avatar-store" || screen == "confirm-avatar") {
    popups.OpenPopUp(PopUpType::AVATARS, 0);
    if (screen == "confirm-avatar") popups.OpenPopUp(PopUpType::CONFIRM_AVATAR, 7);
  } else if (screen == "ship-store" || screen == "confirm-ship") {
    popups.OpenPopUp(PopUpType::SHIPS, 0);
    if (screen == "confirm-ship") popups.OpenPopUp(PopUpType::CONFIRM_SHIP, 6);
  } else if (screen == "exit-app-dialog") {
    gm.OpenWarningExitAppPopup();
  } else if (screen == "exit-match-dialog" || screen == "exit-online-dialog") {
    EnterPractice();
    if (screen == "exit-match-dialog") {
      gm.OpenWarningExitMatchPopoupOffline();
    } else {
      gm.OpenWarningExitMatchPopoup();
    }
  } else if (screen == "online-unavailable") {
    gm.PressButtonPlayOnline();
  } else if (screen == "opponent-found" || rivalLate) {
    // A rival who joins the search and then says nothing: the match waits for its
    // information on the finding-match screen.
    runner_->AdvanceUntil([&] { return gm.Online().userScoreRetrieved; }, 2);
    gm.OpenPreMatch(Marivo::GameMode::ONLINE);
    settle(2.0);
    gm.PressLastPlayButton();
    settle(1.0);
    rival_ = std::make_unique<platform::LoopbackGameServices>(*services_, rivalQueue_, "Ben");
    rival_->Initialize();
    rivalQueue_.Drain();
    rival_->CreateQuickMatch({}, nullptr);
    if (rivalLate) {
      // The rival plays its part of the handshake, takes the player's first shot (a
      // miss) and then says nothing: its turn runs far past its own timer.
      runner_->AdvanceUntil([&] { return gm.MatchEngine().CurrentMatch() != nullptr; }, 3);
      rivalQueue_.Drain();
      if (!gm.MatchEngine().CurrentMatch() || rival_->GetConnectedParticipants().empty()) {
        error = "the rival's room did not connect";
        return false;
      }
      const std::string me = rival_->GetConnectedParticipants().front().participantId;
      const std::vector<int32_t> fleet = {2466, 3331, 4344, 2201, 1295, 4215, 2178, 3192, 3199, 1170};
      const std::vector<Marivo::PacketData> part = {
          Marivo::PacketData(Marivo::MatchInfo_Packet(
              3, 1, std::vector<Marivo::Marivo_AttackType>{Marivo::Marivo_AttackType::ATOMIC}, fleet)),
          Marivo::PacketData(Marivo::Marivo_MessageType::GotMatchInfo, std::nullopt),
          Marivo::PacketData(Marivo::Marivo_MessageType::ACK, std::nullopt)};
      Marivo::MatchEngine& match = gm.MatchEngine();
      // Sent again, as a rival's device does, until the game screen here takes them; the
      // ACK answers this device's GotMatchInfo, so it comes once that was sent.
      for (int i = 0; i < 10 && match.CurrentMatch() &&
                      match.CurrentMatch()->status_ == Marivo::MatchStatus::WAITING_FOR_MATCH_INFO;
           ++i) {
        const Marivo::OnlineInfoValidator* handshake = Marivo::RealHandshake(*match.CurrentMatch());
        const size_t count = handshake && handshake->gotMatchInfoSent ? 3 : 2;
        for (size_t p = 0; p < count; ++p) rival_->SendMessage(true, me, part[p].ToByteArray());
        settle(0.5);
      }
      // The player's turn ends in a miss (a click on open water, or the timer's own shot).
      runner_->AdvanceUntil(
          [&] {
            Marivo::MarivoMatch* m = match.CurrentMatch();
            if (!m || m->status_ == Marivo::MatchStatus::OTHERS_TURN) return true;
            if (m->status_ == Marivo::MatchStatus::MY_TURN && m->clickTime_)
              for (int at = 0; at < 100; ++at)
                if (m->rivalsGrid_->At(at / 10, at % 10).isEmpty_ && !m->rivalsGrid_->At(at / 10, at % 10).isRevealed) {
                  match.ClickOnSquare(at / 10, at % 10, false);
                  break;
                }
            return false;
          },
          60);
      if (!match.CurrentMatch() || match.CurrentMatch()->status_ != Marivo::MatchStatus::OTHERS_TURN) {
        error = std::string("the match did not reach the rival's turn: ") +
                (match.CurrentMatch() ? Marivo::MatchStatusName(match.CurrentMatch()->status_) : "no match");
        return false;
      }
      if (screen == "reconnecting") {
        gm.Online().SelfReconnecting(true);
        settle(1.0);
      } else if (screen == "rival-reconnecting") {
        gm.Online().RivalAway(30);
        settle(5.2);
      } else {
        settle(14.2);
      }
    }
  } else if (screen == "match-void" || screen == "connection-lost") {
    EnterPractice();
    if (screen == "match-void") {
      gm.Online().OpenMatchVoid();
    } else {
      gm.Online().OpenConnectionLost();
    }
  } else if (screen == "opponent-left" || screen == "you-left") {
    EnterPractice();
    if (screen == "opponent-left") {
      gm.Online().OpenWarningMatchClosedYouWin();
    } else {
      gm.Online().OpenYouLeftRoomYouLost();
    }
  } else if (leaderboard) {
    // The game's own board as the menu's button opens it: empty, or a few captains who
    // played before the player, one with a name too long for its row.
    runner_->AdvanceUntil([&] { return gm.Online().userScoreRetrieved; }, 2);
    if (screen == "leaderboard") {
      const std::vector<std::pair<std::string, int64_t>> captains = {
          {"Ben", 1240}, {"Admiral Ottoline Waterhouse", 960}, {"Lucía", 610}, {"Юлия", 385}};
      for (const auto& captain : captains) {
        captains_.push_back(std::make_unique<platform::LoopbackGameServices>(*services_, rivalQueue_, captain.first));
        captains_.back()->Initialize();
      }
      rivalQueue_.Drain();  // signed in: now their scores count
      for (size_t i = 0; i < captains.size(); ++i) captains_[i]->ReportScore(captains[i].second, "Scoreboard");
      player_->ReportScore(455, "Scoreboard");
    }
    leaderboard_ = std::make_unique<platform::LeaderboardOverlay>(engine_->scene.Root(), ScoreboardTexts(gm));
    player_->SetLeaderboardView(leaderboard_.get());
    gm.Online().PressShowScoreboard();
    runner_->AdvanceUntil([&] { return leaderboard_->IsShown(); }, 2);
  } else if (screen == "review" || screen == "review-heat-you" || screen == "review-heat-rival" ||
             screen == "review-fleet") {
    // A whole match between two computers, part-way through its replay.
    const ComputersMatch match = PlayComputersMatch(3);
    auto story = Marivo::ReviewStory::Replay(match.playerFleet, match.rivalFleet, match.attacks);
    if (!story) {
      error = "the sample match does not replay";
      return false;
    }
    // Sealed as a practice match seals the computer's fleet, with a salt of 00 11 22 ...
    Marivo::SealSalt salt{};
    for (size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<uint8_t>(0x11 * i);
    story->SetRivalSeal(Marivo::FleetSeal(match.rivalFleet, salt), Marivo::SaltHex(salt));
    review_ = std::make_unique<Marivo::ReviewScreen>(
        engine_->scene.Root(), [&gm](const std::string& key) { return gm.Economy().Text(key); }, nullptr);
    review_->Show(std::move(*story), "avatar_1", "avatar_6", 263);
    review_->GoTo(review_->Story().Steps() * 2 / 3);
    if (screen == "review-fleet")
      review_->ShowPage(Marivo::ReviewScreen::Page::FleetCheck);
    else if (screen != "review")
      review_->ShowPage(screen == "review-heat-you" ? Marivo::ReviewScreen::Page::PlayerHeatMap
                                                    : Marivo::ReviewScreen::Page::RivalHeatMap);
  } else if (screen == "past-matches" || screen == "past-matches-empty") {
    // A player some matches in: more than the screen holds, one of them unreadable.
    records_ = screen == "past-matches" ? SampleRecords() : std::make_unique<Marivo::MemoryRecordStore>();
    gm.MatchEngine().SetRecordStore(records_.get());
    gm.FrontEnd().Menu().PressPastMatches();
  } else if (screen == "rate") {
    gm.ShowRateWindow();
    settle(1.0);
  }
  settle();
  return true;
}

bool ScreenStage::ShowAd(const std::string& screen, std::string& error) {
  if (!StartGame(false, error, true)) return false;
  Marivo::GameManager& gm = *gm_;
  runner_->AdvanceUntil([&] { return !gm.LaunchScreen()->IsShowing(); }, 5);
  Marivo::AdmobAdsManager& ads = *gm.Ads();
  if (screen == "ad-banner") {
    // The banner under a match, the game screen above it.
    EnterPractice();
    runner_->AdvanceUntil([&] { return ads_->BannerStrip() != nullptr; }, 5);
    runner_->Advance(0.6);
    if (ads_->BannerStrip() == nullptr) error = "the banner did not show";
    return error.empty();
  }
  runner_->AdvanceUntil([&] { return ads.IsInterstitialAdLoaded() && ads.IsRewardedAdLoaded() && ads.IsAppOpenAdLoaded(); },
                        10);
  if (screen == "ad-interstitial") {
    ads.ShowInterstitialAd();
  } else if (screen == "ad-rewarded") {
    ads.ShowRewarded();
  } else if (screen == "ad-app-open") {
    ads.ShowAppOpenAd();
  } else {
    error = "no screen named '" + screen + "'";
    return false;
  }
  // Part way through: the countdown runs, the close button not yet there.
  runner_->Advance(1.5);
  if (ads_->FullScreenOverlay() == nullptr) error = screen + ": the advertisement did not show";
  return error.empty();
}

}  // namespace app
