// Online play through the whole game, against a rival the test plays by hand: a second
// client of the same in-process game services that sends the messages a rival's device
// would (and some no honest device sends).

#include "game/online/online_play.h"

#include <gtest/gtest.h>

#include "game/ads/admob_ads_manager.h"
#include "game/board/fleet_codes.h"
#include "game/diagnostics/internal_test.h"
#include "game/economy/economy.h"
#include "game/frontend/front_end.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"
#include "game/online/marivo_multiplayer_listener.h"
#include "game/online/silent_rival.h"
#include "game/powerups/power_up_store.h"
#include "platform/leaderboard_overlay.h"
#include "platform/loopback_game_services.h"
#include "platform/simulated_ads_sdk.h"
#include "support/world.h"

namespace Marivo {
namespace {

// The rival's side of the room: every message it got, in order.
struct RivalListener final : platform::RealTimeMultiplayerListener {
  void OnRoomSetupProgress(float) override {}
  void OnRoomConnected(bool success) override { connected = success; }
  void OnLeftRoom() override {}
  void OnParticipantLeft(const platform::Participant&) override {}
  void OnPeersConnected(const std::vector<std::string>&) override {}
  void OnPeersDisconnected(const std::vector<std::string>&) override {}
  void OnRealTimeMessageReceived(const std::string&, const std::vector<uint8_t>& data) override {
    received.push_back(data);
  }
  bool ShouldReinviteDisconnectedPlayer(const platform::Participant&) override { return false; }
  int Count(Marivo_MessageType type) const {
    int n = 0;
    for (const auto& bytes : received) {
      const auto packet = PacketData::FromByteArray(bytes);
      n += packet && packet.Value().type_ == type ? 1 : 0;
    }
    return n;
  }
  bool connected = false;
  std::vector<std::vector<uint8_t>> received;
};

// A legal fleet in fleet order (the one the local injection sends).
const std::vector<int32_t> kRivalFleet = {2466, 3331, 4344, 2201, 1295, 4215, 2178, 3192, 3199, 1170};

class OnlinePlayTest : public ::testing::Test {
 protected:
  // `internalTest`: the game of an internal test build; `withAds`: full-screen ads from the
  // simulated ad network, which pause the app while they show.
  explicit OnlinePlayTest(bool internalTest = false, bool withAds = false)
      : world_(8),
        me_(services_, world_.Engine().mainThread, "Me"),
        ads_(withAds ? std::make_unique<platform::SimulatedAdsSdk>(world_.Engine(), AdNetwork()) : nullptr),
        game_(world_.Engine()),
        screen_(world_.Engine(), game_, world_.Root()) {
    game_.SetScreen(&screen_);
    game_.SetClients({ads_.get(), nullptr, &me_});
    game_.SetInternalTestSwitches(internalTest, false);
    game_.SetOnlineMatchVariant(21);
    EXPECT_EQ(game_.StartUp(), "");
    EXPECT_TRUE(Until([&] { return online().userScoreRetrieved; }, 2)) << "the game did not sign in";
  }
  ~OnlinePlayTest() override { game_.SetScreen(nullptr); }

  OnlinePlay& online() { return game_.Online(); }
  MatchEngine& gm() { return game_.MatchEngine(); }
  MarivoMatch* match() { return gm().CurrentMatch(); }
  const std::string& LogText() { return world_.Log().Text(); }

  // Frames, the rival's device answering in between, until `done` or `seconds` pass.
  bool Until(const std::function<bool()>& done, double seconds) {
    const double end = world_.Now() + seconds;
    while (world_.Now() < end) {
      rivalQueue_.Drain();
      world_.Step();
      if (done()) return true;
    }
    return false;
  }
  void Run(double seconds) {
    Until([] { return false; }, seconds);
  }

  // From the main menu to the finding-match screen, as the online button and Play do.
  void Search() {
    game_.OpenPreMatch(GameMode::ONLINE);
    ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::PreMatch; }, 2));
    online().PlayOnline();
    ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::FindingMatch; }, 2));
  }
  // A rival who searches too: the room connects and the real match waits for its information.
  void MeetRival() {
    Search();
    RivalJoins();
  }
  void RivalJoins() {
    rival_ = std::make_unique<platform::LoopbackGameServices>(services_, rivalQueue_, "Rival");
    rival_->Initialize();
    ASSERT_TRUE(Until([&] { return rival_->IsInitialized(); }, 1));
    rival_->CreateQuickMatch({2, 2, online().onlineMatchVariant, 0}, rivalListener_);
    ASSERT_TRUE(Until([&] { return match() && game_.ActiveLayer() == Marivo_Layer::Game; }, 2));
    ASSERT_TRUE(match()->isOnline_ && !match()->isFakeOnline_);
    EXPECT_EQ(match()->rivalDisplayName_, "Rival");
    EXPECT_TRUE(match()->youAreFirstPlayer_) << "the one who searched first starts";
  }
  void RivalSends(const PacketData& packet) { RivalSendsBytes(packet.ToByteArray()); }
  void RivalSendsBytes(const std::vector<uint8_t>& bytes) {
    rival_->SendMessage(true, rival_->GetConnectedParticipants().front().participantId, bytes);
  }
  void RivalInfo(int avatar, std::vector<int32_t> fleet) {
    const std::vector<Marivo_AttackType> loadout = {Marivo_AttackType::ATOMIC};
    RivalSends(PacketData(MatchInfo_Packet(avatar, 0, loadout, std::move(fleet))));
  }
  // The whole handshake from the rival's side; the match then opens on the first turn.
  void Handshake() {
    // As a rival's device would: it confirms what it got.
    ASSERT_TRUE(Until([&] { return rivalListener_->Count(Marivo_MessageType::MatchInfo) >= 1; }, 1));
    RivalInfo(2, kRivalFleet);
    RivalSends(PacketData(Marivo_MessageType::GotMatchInfo, std::nullopt));
    ASSERT_TRUE(Until([&] { return rivalListener_->Count(Marivo_MessageType::GotMatchInfo) >= 1; }, 1));
    RivalSends(PacketData(Marivo_MessageType::ACK, std::nullopt));
    ASSERT_TRUE(Until([&] { return match() && match()->status_ == MatchStatus::MY_TURN; }, 5));
  }
  int64_t StoredScore() {
    std::optional<int64_t> score;
    me_.LoadLocalUserScore("Scoreboard", [&](const std::string&, int64_t s) { score = s; });
    Until([&] { return score.has_value(); }, 1);
    return score.value_or(-1);
  }

  static platform::SimulatedAdsConfig AdNetwork() {
    platform::SimulatedAdsConfig c;
    c.fillRate = 1;
    c.loadLatencyMin = c.loadLatencyMax = 0.5;
    c.seed = 3;
    return c;
  }
  void PauseAndComeBack() {
    world_.Engine().input.Pause(true);
    world_.Engine().input.Pause(false);
    world_.Engine().input.Focus(true);
  }
  void PressDialogOk() {
    const std::vector<engine::Node*> buttons = game_.FrontEnd().Dialog().Buttons();
    ASSERT_EQ(buttons.size(), 1u);
    world_.ClickAt(buttons.front()->WorldCenter());
  }
  std::string DialogText() { return game_.FrontEnd().Dialog().popupText()->GetLabel().text; }
  // Until the search has given way to the emulated rival and a turn has begun.
  void PlayTheEmulatedRival() {
    Search();
    ASSERT_TRUE(Until([&] { return match() && match()->isFakeOnline_ && game_.ActiveLayer() == Marivo_Layer::Game; },
                      gm().maxTimeToFindOnlineMatch + 3));
    ASSERT_TRUE(Until(
        [&] { return match()->status_ == MatchStatus::MY_TURN || match()->status_ == MatchStatus::OTHERS_TURN; }, 5));
  }
  // Sinks the rival's fleet, one ship square a click whenever the player may fire.
  void WinTheMatch() {
    ASSERT_TRUE(Until(
        [&] {
          if (!match() || gm().IsMatchFinished()) return true;
          if (match()->status_ == MatchStatus::MY_TURN && match()->clickTime_)
            for (int at = 0; at < 100; ++at) {
              const Square& square = match()->rivalsGrid_->At(at / 10, at % 10);
              if (!square.isEmpty_ && !square.isRevealed) {
                gm().ClickOnSquare(at / 10, at % 10, false);
                break;
              }
            }
          return false;
        },
        600));
    ASSERT_TRUE(gm().IsMatchFinished());
    ASSERT_TRUE(gm().YouWon());
  }

  testing_support::World world_;
  platform::LoopbackServices services_;
  platform::LoopbackGameServices me_;
  engine::MainThreadQueue rivalQueue_;
  std::unique_ptr<platform::LoopbackGameServices> rival_;
  std::shared_ptr<RivalListener> rivalListener_ = std::make_shared<RivalListener>();
  std::unique_ptr<platform::SimulatedAdsSdk> ads_;
  GameManager game_;
  GameScreen screen_;
};

TEST_F(OnlinePlayTest, TheBackKeyClosesTheLeaderboardBeforeAskingAboutLeavingTheApp) {
  platform::LeaderboardOverlay overlay(world_.Root());
  me_.SetLeaderboardView(&overlay);
  world_.Press("FrontEnd/MainMenu/Buttons/Leaderboard");
  ASSERT_TRUE(Until([&] { return overlay.IsShown(); }, 2));
  world_.Engine().input.BackKey();
  world_.Step();
  EXPECT_FALSE(overlay.IsShown());
  EXPECT_FALSE(game_.PopupOpened());  // no dialog left waiting behind the closed board
  world_.Engine().input.BackKey();
  world_.Step();
  EXPECT_TRUE(game_.PopupOpened());
  me_.SetLeaderboardView(nullptr);
}

TEST_F(OnlinePlayTest, TheHandshakeWaitsForAGoodFleetAndKeepsTheFirstInformation) {
  MeetRival();
  ASSERT_TRUE(Until([&] { return rivalListener_->Count(Marivo_MessageType::MatchInfo) >= 1; }, 1));
  // A fleet whose ships touch is malformed: it never becomes the rival's fleet.
  RivalInfo(2, {2466, 2466, 4344, 2201, 1295, 4215, 2178, 3192, 3199, 1170});
  Run(0.1);
  EXPECT_NE(LogText().find("[Error]"), std::string::npos);
  EXPECT_FALSE(match()->onlineInfoValidator_->RivalInfoHeld());
  RivalInfo(2, kRivalFleet);
  RivalInfo(5, kRivalFleet);  // a second one changes nothing
  Run(0.1);
  EXPECT_EQ(match()->rivalAvatarIndex_, 2);
  EXPECT_EQ(match()->status_, MatchStatus::WAITING_FOR_MATCH_INFO) << "no ACK yet";
  // The game confirms the rival's information, again and again until it is acknowledged.
  Run(4.5);
  EXPECT_EQ(rivalListener_->Count(Marivo_MessageType::GotMatchInfo), 3);
  EXPECT_EQ(match()->status_, MatchStatus::WAITING_FOR_MATCH_INFO);
  RivalSends(PacketData(Marivo_MessageType::GotMatchInfo, std::nullopt));
  RivalSends(PacketData(Marivo_MessageType::ACK, std::nullopt));
  ASSERT_TRUE(Until([&] { return match()->status_ == MatchStatus::MY_TURN; }, 5));
  EXPECT_EQ(rivalListener_->Count(Marivo_MessageType::ACK), 1);
  const int infos = rivalListener_->Count(Marivo_MessageType::MatchInfo);
  Run(5);
  EXPECT_EQ(rivalListener_->Count(Marivo_MessageType::MatchInfo), infos) << "nothing more once complete";
}

TEST_F(OnlinePlayTest, ReceivedAttacksAreCheckedBeforeTheyAreQueued) {
  MeetRival();
  Handshake();
  const PacketData shot(Attack_Packet(Marivo_AttackInfo(Marivo_AttackType::BASIC, {{3, 3}})));
  // On the local player's turn an attack is lost.
  RivalSends(shot);
  Run(0.05);
  EXPECT_FALSE(gm().NextAttackInfo());
  EXPECT_NE(LogText().find("IT IS MY TURN"), std::string::npos);
  // The match waits for the turn-change animation: attacks wait in the slot meanwhile.
  match()->SetStatus(MatchStatus::TRANSITION);
  // From someone who is not the rival: dropped.
  online().Services().listener_->OnRealTimeMessageReceived("intruder", shot.ToByteArray());
  EXPECT_FALSE(gm().NextAttackInfo());
  EXPECT_NE(LogText().find("IS NOT THE RIVAL"), std::string::npos);
  // Bytes that are no message: logged, the match goes on.
  RivalSendsBytes({0x00, 0x01, 0x02, 0x03});
  Run(0.05);
  EXPECT_NE(LogText().find("[Error]. Error orcurs when trying to parse data"), std::string::npos);
  ASSERT_TRUE(match());
  struct Case {
    Marivo_AttackInfo attack;
    bool queued;
  } cases[] = {
      {{Marivo_AttackType::BASIC, {{10, 3}}}, false},
      {{Marivo_AttackType::ATOMIC, {{0, 4}}}, false},
      {{Marivo_AttackType::BURST, {{4, 4}}}, false},  // the rival carries no burst
      {{Marivo_AttackType::TRIPLE, {{1, 1}}}, false},
      {{Marivo_AttackType::ATOMIC, {{4, 4}}}, true},  // carried; its charge is not judged here
  };
  for (const Case& c : cases) {
    RivalSends(PacketData(Attack_Packet(c.attack)));
    Run(0.05);
    EXPECT_EQ(gm().NextAttackInfo().has_value(), c.queued) << static_cast<int>(c.attack.type_);
  }
  // Played once the rival's turn begins.
  gm().InGameAnimations().SetOpponentsTurn();
  Run(0.05);
  EXPECT_TRUE(gm().OpponentsAttackStarted());
}

// A square of the rival's fleet (`ship`) or of open water, not yet fired at.
RowCol RivalSquare(const MarivoMatch& match, bool ship) {
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 10; ++col) {
      const Square& square = match.rivalsGrid_->At(row, col);
      if (square.isEmpty_ != ship && !square.isRevealed) return {row, col};
    }
  return {-1, -1};
}

TEST_F(OnlinePlayTest, TheRivalsReplyToAMissCountsWhileTheMissStillPlaysHere) {
  MeetRival();
  Handshake();
  auto shot = [](int row, int col) {
    return PacketData(Attack_Packet(Marivo_AttackInfo(Marivo_AttackType::BASIC, {{row, col}})));
  };
  // A hit keeps the turn: an attack arriving while it plays is out of turn, and lost.
  const RowCol ship = RivalSquare(*match(), true);
  gm().ClickOnSquare(ship.row_, ship.col_, false);
  EXPECT_FALSE(gm().TurnPassesToRival());
  RivalSends(shot(3, 3));
  ASSERT_TRUE(Until([&] { return match()->clickTime_; }, 5)) << "the turn goes on after the hit";
  // A miss passes it. This device still shows the miss when the rival, done with it,
  // replies (on a stalled device the miss plays seconds longer): the reply is kept and
  // played once the turn has changed here too.
  const RowCol water = RivalSquare(*match(), false);
  gm().ClickOnSquare(water.row_, water.col_, false);
  EXPECT_TRUE(gm().TurnPassesToRival());
  RivalSends(shot(2, 2));
  Run(0.05);
  EXPECT_EQ(match()->status_, MatchStatus::MY_TURN);
  ASSERT_TRUE(Until([&] { return gm().Stats().shotsByRival == 1; }, 6));
  Run(3);
  EXPECT_EQ(gm().Stats().shotsByRival, 1);
  EXPECT_TRUE(match()->myGrid_->At(2, 2).isRevealed);
  EXPECT_FALSE(match()->myGrid_->At(3, 3).isRevealed) << "the attack during the hit was played";
}

TEST_F(OnlinePlayTest, ARivalWhoLeavesAfterItsWinningShotsHasWonAndNotLeft) {
  MeetRival();
  Handshake();
  const int coins = game_.Economy().CoinAmount();
  const RowCol water = RivalSquare(*match(), false);
  gm().ClickOnSquare(water.row_, water.col_, false);
  // The rival's device, ahead of this one, sinks the whole fleet and leaves at once.
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 10; ++col)
      if (!match()->myGrid_->At(row, col).isEmpty_)
        RivalSends(PacketData(Attack_Packet(Marivo_AttackInfo(Marivo_AttackType::BASIC, {{row, col}}))));
  rival_->LeaveRoom();
  ASSERT_TRUE(Until([&] { return gm().ResultShown(); }, 120)) << "the rival's shots were not all played";
  Run(1);
  EXPECT_FALSE(gm().YouWon());
  EXPECT_TRUE(gm().LoseWindow().shown);
  EXPECT_FALSE(online().opponentLeftShown);
  EXPECT_FALSE(game_.PopupOpened());
  EXPECT_LT(game_.Economy().CoinAmount(), coins + gm().coinsForWinning) << "paid as a win";
}

TEST_F(OnlinePlayTest, MessagesUpToTheSizeLimitAreSent) {
  MeetRival();
  Handshake();
  // An envelope of exactly 1400 bytes, and one a byte longer.
  std::vector<uint8_t> data(1000, 7);
  const size_t base = PacketData(Marivo_MessageType::AttackInfo, data).ToByteArray().size() - data.size();
  data.resize(OnlinePlay::MAX_RELIABLE_DATA_SIZE - base);
  const PacketData limit(Marivo_MessageType::AttackInfo, data);
  ASSERT_EQ(limit.ToByteArray().size(), 1400u);
  data.push_back(7);
  const PacketData over(Marivo_MessageType::AttackInfo, data);
  const size_t before = rivalListener_->received.size();
  online().SendMarivoMessage(limit);
  online().SendMarivoMessage(over);
  Run(0.05);
  ASSERT_EQ(rivalListener_->received.size(), before + 1);
  EXPECT_EQ(rivalListener_->received.back().size(), 1400u);
  EXPECT_NE(LogText().find("Message max size exceeded"), std::string::npos);
}

TEST_F(OnlinePlayTest, TheLocalPlayersShotReachesTheRivalBeforeItIsResolved) {
  MeetRival();
  Handshake();
  const size_t before = rivalListener_->received.size();
  gm().ClickOnSquare(5, 5, false);
  EXPECT_EQ(gm().Stats().shotsByPlayer, 1);
  Run(0.05);
  ASSERT_EQ(rivalListener_->received.size(), before + 1);
  const auto packet = PacketData::FromByteArray(rivalListener_->received.back());
  ASSERT_TRUE(packet);
  const auto attack = Attack_Packet::FromByteArray(packet.Value().data_);
  ASSERT_TRUE(attack);
  EXPECT_EQ(attack.Value().attackInfo_, Marivo_AttackInfo(Marivo_AttackType::BASIC, {{5, 5}}));
}

TEST_F(OnlinePlayTest, ARivalWhoLeavesGivesTheWinWithItsCoinsAndPoints) {
  MeetRival();
  Handshake();
  const int coins = game_.Economy().CoinAmount();
  const int64_t score = StoredScore();
  // The match has begun: a shot has been fired (before it, a departure voids the match).
  gm().ClickOnSquare(5, 5, false);
  Run(0.05);
  rival_->LeaveRoom();
  ASSERT_TRUE(Until([&] { return game_.PopupOpened(); }, 1));
  EXPECT_FALSE(match()) << "the match is dropped at once: nothing of the rival was still to play";
  EXPECT_EQ(game_.Economy().CoinAmount(), coins + gm().coinsForWinning) << "paid before OK";
  const std::vector<engine::Node*> buttons = game_.FrontEnd().Dialog().Buttons();
  ASSERT_EQ(buttons.size(), 1u);
  world_.ClickAt(buttons.front()->WorldCenter());
  ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 2));
  EXPECT_EQ(StoredScore(), score + gm().pointsEarnedForWinning);
  EXPECT_EQ(online().roomStatus, Marivo_RoomStatus::NO_ROOM);
}

TEST_F(OnlinePlayTest, AloneTheSearchEndsInTheEmulatedRivalAndPausingLosesIt) {
  Search();
  Run(gm().maxTimeToFindOnlineMatch - 0.5);
  EXPECT_FALSE(match()) << "still searching";
  ASSERT_TRUE(Until([&] { return match() && game_.ActiveLayer() == Marivo_Layer::Game; }, 3)) << LogText();
  EXPECT_TRUE(match()->isOnline_ && match()->isFakeOnline_);
  EXPECT_EQ(match()->rivalParticipantID_, "rivalID");
  EXPECT_NE(LogText().find("OPEN MATCH: FAKE ONLINE"), std::string::npos);
  ASSERT_TRUE(Until(
      [&] { return match()->status_ == MatchStatus::MY_TURN || match()->status_ == MatchStatus::OTHERS_TURN; }, 5));
  // A focus gain without a pause does nothing.
  world_.Engine().input.Focus(true);
  Run(0.05);
  EXPECT_FALSE(game_.PopupOpened());
  const int coins = game_.Economy().CoinAmount();
  const int64_t score = StoredScore();
  world_.Engine().input.Pause(true);
  world_.Engine().input.Pause(false);
  world_.Engine().input.Focus(true);
  ASSERT_TRUE(Until([&] { return game_.PopupOpened(); }, 1));
  EXPECT_TRUE(online().youLeftShown);
  world_.ClickAt(game_.FrontEnd().Dialog().Buttons().front()->WorldCenter());
  ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 2));
  EXPECT_EQ(game_.Economy().CoinAmount(), coins) << "no coins for leaving";
  EXPECT_EQ(StoredScore(), score + gm().pointsEarnedForLosing);
}

TEST_F(OnlinePlayTest, TheFindingMatchScreenCountsDownAndStaysUntilTheMatchStarts) {
  Search();
  engine::Node* screen = game_.FrontEnd().FindingMatch().Root();
  auto text = [&](const std::string& path) { return screen->Find(path)->GetLabel().text; };
  auto ring = [&] { return screen->Find("Ring")->GetImage().fillAmount; };
  EXPECT_EQ(text("TimeLeft"), "Time left: 0:15");
  Run(5.1);
  EXPECT_EQ(text("TimeLeft"), "Time left: 0:10") << "whole seconds, rounded up";
  EXPECT_NEAR(ring(), 9.9 / 15, 0.02);
  // A rival joins: the screen stays over the game screen, naming the rival, until both
  // devices hold each other's information; the search can no longer be cancelled.
  RivalJoins();
  Run(0.5);
  EXPECT_TRUE(screen->ActiveSelf());
  EXPECT_EQ(text("Title"), "Opponent found!");
  EXPECT_EQ(text("TimeLeft"), "Rival");
  EXPECT_FALSE(screen->Find("Cancel")->GetButton().interactable);
  Handshake();
  Run(0.5);
  EXPECT_FALSE(screen->ActiveSelf());
}

TEST_F(OnlinePlayTest, ComingBackFromAPauseSearchesAgainInOneRequestOnly) {
  Search();
  Run(6);
  auto pauseAndComeBack = [&] {
    world_.Engine().input.Pause(true);
    world_.Engine().input.Pause(false);
    world_.Engine().input.Focus(true);
  };
  pauseAndComeBack();
  Run(0.5);
  // The earlier request is withdrawn: the search goes on, with a fresh countdown.
  EXPECT_EQ(game_.ActiveLayer(), Marivo_Layer::FindingMatch);
  EXPECT_EQ(services_.WaitingCount(), 1u);
  EXPECT_EQ(game_.FrontEnd().FindingMatch().Root()->Find("TimeLeft")->GetLabel().text, "Time left: 0:15");
  // A rival meets the one request left: one room, one real match.
  rival_ = std::make_unique<platform::LoopbackGameServices>(services_, rivalQueue_, "Rival");
  rival_->Initialize();
  ASSERT_TRUE(Until([&] { return rival_->IsInitialized(); }, 1));
  rival_->CreateQuickMatch({2, 2, online().onlineMatchVariant, 0}, rivalListener_);
  ASSERT_TRUE(Until([&] { return match() != nullptr; }, 2));
  EXPECT_EQ(services_.RoomCount(), 1u);
  EXPECT_EQ(services_.WaitingCount(), 0u);

  // Paused while that match is being set up, still on the finding-match screen: the menu
  // at once, and the room is left, so the rival does not wait for information that will
  // never come.
  ASSERT_EQ(game_.ActiveLayer(), Marivo_Layer::FindingMatch);
  pauseAndComeBack();
  ASSERT_TRUE(Until([&] { return rival_->GetConnectedParticipants().size() == 1; }, 1)) << "the room was not left";
  EXPECT_EQ(game_.ActiveLayer(), Marivo_Layer::MainMenu);
  EXPECT_FALSE(match());
  EXPECT_EQ(online().roomStatus, Marivo_RoomStatus::NO_ROOM);
  Run(1);
  EXPECT_EQ(game_.ActiveLayer(), Marivo_Layer::MainMenu) << "the leave's answer changes nothing";
}

TEST_F(OnlinePlayTest, CancellingTheSearchReturnsToTheMenuAndASecondPressIsIgnored) {
  Search();
  online().PressCancelMatchmaking();
  EXPECT_TRUE(online().Services().listener_->matchmakingCancelledByUser);
  online().PressCancelMatchmaking();
  ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 2));
  EXPECT_FALSE(match());
  Run(gm().maxTimeToFindOnlineMatch + 1);
  EXPECT_FALSE(match()) << "a cancelled search never turns into a match";
}

// ---- A match that always ends, and ends right ----------------------------------------

TEST_F(OnlinePlayTest, ARivalThatNeverSendsItsInformationIsGoneOnceTheHandshakeRunsOut) {
  const int coins = game_.Economy().CoinAmount();
  const int64_t score = StoredScore();
  MeetRival();
  engine::Node* screen = game_.FrontEnd().FindingMatch().Root();
  Run(1.5);
  ASSERT_TRUE(screen->ActiveSelf());
  // The player sees how long the rival is waited for.
  engine::Node* wait = screen->Find("RivalWait");
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->GetLabel().text, "Waiting for your opponent… 0:19");
  EXPECT_NEAR(screen->Find("Ring")->GetImage().fillAmount, 18.5 / SilentRival::kHandshakeLimit, 0.02);
  EXPECT_FALSE(game_.PopupOpened());
  const double waitedFrom = world_.Now() - 1.5;
  ASSERT_TRUE(Until([&] { return game_.PopupOpened(); }, SilentRival::kHandshakeLimit)) << "still waiting";
  EXPECT_NEAR(world_.Now() - waitedFrom, SilentRival::kHandshakeLimit, 0.1);
  // Nothing was played: the match is void.
  EXPECT_TRUE(online().matchVoidShown);
  EXPECT_FALSE(online().opponentLeftShown);
  EXPECT_FALSE(match());
  EXPECT_EQ(game_.Economy().CoinAmount(), coins);
  PressDialogOk();
  ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 3));
  EXPECT_EQ(StoredScore(), score);
  EXPECT_TRUE(Until([&] { return rival_->GetConnectedParticipants().size() == 1; }, 1)) << "the room was not left";
}

TEST_F(OnlinePlayTest, ASlowRivalThatGoesOnAnsweringCompletesTheHandshake) {
  MeetRival();
  ASSERT_TRUE(Until([&] { return rivalListener_->Count(Marivo_MessageType::MatchInfo) >= 1; }, 1));
  // A device that stalls for seconds at a time: each of its messages comes late, but it
  // never goes quiet for the whole limit, and the handshake takes longer than the limit.
  const double step = SilentRival::kHandshakeLimit - 5;
  Run(step);
  RivalInfo(2, kRivalFleet);
  ASSERT_TRUE(Until([&] { return rivalListener_->Count(Marivo_MessageType::GotMatchInfo) >= 1; }, 1));
  Run(step);
  RivalSends(PacketData(Marivo_MessageType::GotMatchInfo, std::nullopt));
  Run(step);
  RivalSends(PacketData(Marivo_MessageType::ACK, std::nullopt));
  ASSERT_TRUE(Until([&] { return match() && match()->status_ == MatchStatus::MY_TURN; }, 5))
      << "the handshake of a rival still answering was given up";
  EXPECT_FALSE(online().matchVoidShown);
  EXPECT_FALSE(game_.PopupOpened());
}

TEST_F(OnlinePlayTest, ARivalSilentInItsTurnIsGoneAfterThreeTurnLengthsWithACountdown) {
  MeetRival();
  Handshake();
  const int coins = game_.Economy().CoinAmount();
  const RowCol water = RivalSquare(*match(), false);
  gm().ClickOnSquare(water.row_, water.col_, false);
  ASSERT_TRUE(Until([&] { return match()->status_ == MatchStatus::OTHERS_TURN; }, 5));
  const double turnBegan = world_.Now();
  engine::Node* game = game_.FrontEnd().Flow().layers.Game;
  auto late = [&] { return game->Find("RivalLate") && game->Find("RivalLate")->ActiveSelf(); };
  // Within its own turn (and the automatic shot of its timer) a rival is not late.
  Run(gm().turnTime + SilentRival::kRivalTurnGrace - 0.1);
  EXPECT_FALSE(late());
  Run(0.2);
  ASSERT_TRUE(late());
  EXPECT_EQ(game->Find("RivalLate/Text")->GetLabel().text, "Waiting for your opponent… 0:18");
  ASSERT_TRUE(Until([&] { return game_.PopupOpened(); }, 3 * gm().turnTime)) << "the rival's turn never ends";
  EXPECT_NEAR(world_.Now() - turnBegan, SilentRival::kRivalTurnLengths * gm().turnTime, 0.1);
  // After the first shot a rival who goes is a rival who left: the win and its coins.
  EXPECT_TRUE(online().opponentLeftShown);
  EXPECT_FALSE(late());
  EXPECT_EQ(game_.Economy().CoinAmount(), coins + gm().coinsForWinning);
}

TEST_F(OnlinePlayTest, ALateRivalWhoFiresBeforeTheLimitPlaysOn) {
  MeetRival();
  Handshake();
  const RowCol water = RivalSquare(*match(), false);
  gm().ClickOnSquare(water.row_, water.col_, false);
  ASSERT_TRUE(Until([&] { return match()->status_ == MatchStatus::OTHERS_TURN; }, 5));
  const double turnBegan = world_.Now();
  Run(2 * gm().turnTime);
  engine::Node* line = game_.FrontEnd().Flow().layers.Game->Find("RivalLate");
  ASSERT_TRUE(line && line->ActiveSelf());
  // A hit on this device's board: the rival's turn goes on, and its silence starts afresh.
  const RowCol hit = [&] {
    for (int at = 0; at < 100; ++at)
      if (!match()->myGrid_->At(at / 10, at % 10).isEmpty_) return RowCol{at / 10, at % 10};
    return RowCol{-1, -1};
  }();
  RivalSends(PacketData(Attack_Packet(Marivo_AttackInfo(Marivo_AttackType::BASIC, {hit}))));
  ASSERT_TRUE(Until([&] { return gm().Stats().shotsByRival == 1; }, 2));
  EXPECT_FALSE(line->ActiveSelf());
  const double heardAt = world_.Now();
  ASSERT_TRUE(Until([&] { return game_.PopupOpened(); }, 3 * gm().turnTime + 5));
  EXPECT_TRUE(online().opponentLeftShown);
  EXPECT_GT(world_.Now() - turnBegan, 3 * gm().turnTime + 2 * gm().turnTime) << "counted from the turn's start";
  EXPECT_GT(world_.Now() - heardAt, 3 * gm().turnTime) << "counted from the shot heard";
}

TEST_F(OnlinePlayTest, TheTurnTimersStandStillWhileADeviceIsAwayFromTheRoom) {
  MeetRival();
  Handshake();
  platform::RealTimeMultiplayerListener& room = *online().Services().listener_;
  const std::string rivalId = me_.GetConnectedParticipants().back().participantId;
  engine::Node* game = game_.FrontEnd().Flow().layers.Game;
  auto line = [&] {
    return game->Find("RivalLate") && game->Find("RivalLate")->ActiveSelf()
               ? game->Find("RivalLate/Text")->GetLabel().text
               : "";
  };

  // The rival is away on this device's turn: no automatic shot while its place is kept.
  room.OnPeerAway(rivalId, 30000);
  Run(2 * gm().turnTime);
  EXPECT_EQ(match()->status_, MatchStatus::MY_TURN);
  EXPECT_EQ(gm().Stats().shotsByPlayer, 0);
  EXPECT_EQ(line(), "Opponent reconnecting… 0:10");
  room.OnPeerBack(rivalId);
  ASSERT_TRUE(Until([&] { return gm().Stats().shotsByPlayer == 1; }, gm().turnTime + 0.5)) << "the timer runs again";
  EXPECT_EQ(gm().Stats().autoShotsByPlayer, 1);
  EXPECT_EQ(line(), "");

  // This device is away in the rival's turn: the rival is not counted silent meanwhile,
  // and its silence starts afresh once this device is back.
  ASSERT_TRUE(Until(
      [&] {
        if (match()->status_ == MatchStatus::MY_TURN && match()->clickTime_) {
          const RowCol water = RivalSquare(*match(), false);
          gm().ClickOnSquare(water.row_, water.col_, false);
        }
        return match()->status_ == MatchStatus::OTHERS_TURN;
      },
      3 * gm().turnTime));
  room.OnReconnecting(true);
  Run(4 * gm().turnTime);
  EXPECT_FALSE(game_.PopupOpened());
  EXPECT_EQ(line(), "Reconnecting…");
  room.OnReconnecting(false);
  const double backAt = world_.Now();
  ASSERT_TRUE(Until([&] { return game_.PopupOpened(); }, 3 * gm().turnTime + 1));
  EXPECT_TRUE(online().opponentLeftShown);
  EXPECT_GT(world_.Now() - backAt, 3 * gm().turnTime - 0.1);
}

TEST_F(OnlinePlayTest, TheFindingMatchScreenOffersAWayOutWhileTheMatchWaitsForTheRival) {
  MeetRival();
  Run(0.5);
  ASSERT_TRUE(game_.FrontEnd().FindingMatch().Root()->ActiveSelf());
  EXPECT_EQ(world_.Get("FrontEnd/FindingMatch/Leave/Text").GetLabel().text, "Leave");
  world_.Press("FrontEnd/FindingMatch/Leave");
  ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 3));
  EXPECT_FALSE(match());
  EXPECT_FALSE(game_.PopupOpened()) << "leaving is the player's own choice: nothing to tell";
  EXPECT_TRUE(Until([&] { return rival_->GetConnectedParticipants().size() == 1; }, 1)) << "the room was not left";
}

TEST_F(OnlinePlayTest, PausingJustAfterTheSearchTimesOutStartsAFreshSearch) {
  for (const bool rivalComes : {false, true}) {
    SCOPED_TRACE(rivalComes ? "a rival comes" : "alone");
    Search();
    ASSERT_TRUE(Until([&] { return gm().FindingTimeOver(); }, gm().maxTimeToFindOnlineMatch + 1));
    // Before the answer to the time-out's leave.
    PauseAndComeBack();
    Run(0.5);
    EXPECT_EQ(game_.ActiveLayer(), Marivo_Layer::FindingMatch);
    EXPECT_FALSE(gm().FindingTimeOver());
    EXPECT_TRUE(world_.Get("FrontEnd/FindingMatch/Cancel").GetButton().interactable);
    if (rivalComes) {
      RivalJoins();
      EXPECT_FALSE(match()->isFakeOnline_);
      Handshake();
    } else {
      ASSERT_TRUE(Until([&] { return match() && match()->isFakeOnline_ && game_.ActiveLayer() == Marivo_Layer::Game; },
                        gm().maxTimeToFindOnlineMatch + 3))
          << "the fresh search never gave way to the emulated rival";
    }
    gm().DropMatch();
    online().Services().LeaveRoom();
    game_.FrontEnd().Flow().SetActionAndFade(Marivo_Action::Open_MainMenu);
    ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 3));
    rival_.reset();
  }
}

TEST_F(OnlinePlayTest, ARivalWhoLeavesBeforeTheFirstShotVoidsTheMatch) {
  struct Case {
    const char* when;
    std::function<void()> meet;
  };
  const Case cases[] = {
      {"the moment the room connects",
       [&] {
         Search();
         rival_ = std::make_unique<platform::LoopbackGameServices>(services_, rivalQueue_, "Rival");
         rival_->Initialize();
         ASSERT_TRUE(Until([&] { return rival_->IsInitialized(); }, 1));
         rival_->CreateQuickMatch({2, 2, online().onlineMatchVariant, 0}, rivalListener_);
       }},
      {"in the handshake", [&] { MeetRival(); }},
      {"after the handshake", [&] {
         MeetRival();
         Handshake();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    const int coins = game_.Economy().CoinAmount();
    const int64_t score = StoredScore();
    c.meet();
    rival_->LeaveRoom();
    ASSERT_TRUE(Until([&] { return game_.PopupOpened(); }, 3)) << "nothing told";
    EXPECT_TRUE(online().matchVoidShown);
    EXPECT_FALSE(online().opponentLeftShown);
    EXPECT_EQ(DialogText().rfind("Your opponent left before the first shot.", 0), 0u) << DialogText();
    EXPECT_FALSE(match());
    Run(1);
    EXPECT_EQ(game_.Economy().CoinAmount(), coins) << "no win";
    PressDialogOk();
    ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 3));
    EXPECT_EQ(StoredScore(), score) << "no points";
    EXPECT_EQ(online().roomStatus, Marivo_RoomStatus::NO_ROOM);
    online().matchVoidShown = false;
    rival_.reset();
  }
}

TEST_F(OnlinePlayTest, NothingOfTheEmulatedMatchPlaysBehindTheYouLeftDialog) {
  PlayTheEmulatedRival();
  const int64_t score = StoredScore();
  const int coins = game_.Economy().CoinAmount();
  PauseAndComeBack();
  ASSERT_TRUE(Until([&] { return game_.PopupOpened(); }, 1));
  ASSERT_TRUE(online().youLeftShown);
  const MatchEngine::MatchStats before = gm().Stats();
  Run(120);
  EXPECT_EQ(gm().Stats().shotsByPlayer, before.shotsByPlayer);
  EXPECT_EQ(gm().Stats().shotsByRival, before.shotsByRival);
  EXPECT_FALSE(gm().IsMatchFinished());
  EXPECT_FALSE(gm().ResultShown());
  EXPECT_EQ(game_.Economy().CoinAmount(), coins);
  EXPECT_EQ(StoredScore(), score) << "nothing reported before OK";
  PressDialogOk();
  ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 2));
  EXPECT_EQ(StoredScore(), score + gm().pointsEarnedForLosing) << "the loss's points, alone";
}

TEST_F(OnlinePlayTest, PowerUpsBoughtForASearchThatEndsWithoutAMatchAreRefunded) {
  game_.Economy().AddCoins(5000, true);
  enum class End { Cancelled, RivalLeftFirst, Played };
  for (const End end : {End::Cancelled, End::RivalLeftFirst, End::Played}) {
    SCOPED_TRACE(static_cast<int>(end));
    const int coins = game_.Economy().CoinAmount();
    game_.OpenPreMatch(GameMode::ONLINE);
    ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::PreMatch; }, 2));
    PowerUpStore& store = game_.PowerUpStore();
    store.Show();
    Run(PowerUpStore::kEnterSeconds + 0.1);
    store.PressPowerUp(1);
    const int price = coins - game_.Economy().CoinAmount();
    ASSERT_GT(price, 0) << "nothing bought";
    store.PressPlayButton();
    ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::FindingMatch; }, 2));
    if (end == End::Cancelled) {
      online().PressCancelMatchmaking();
      ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 2));
      EXPECT_EQ(game_.Economy().CoinAmount(), coins) << "the price back";
    } else {
      RivalJoins();
      Handshake();
      if (end == End::Played) gm().ClickOnSquare(5, 5, false);
      Run(0.1);
      rival_->LeaveRoom();
      ASSERT_TRUE(Until([&] { return game_.PopupOpened(); }, 3));
      PressDialogOk();
      ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 3));
      if (end == End::RivalLeftFirst)
        EXPECT_EQ(game_.Economy().CoinAmount(), coins) << "the price back";
      else
        EXPECT_EQ(game_.Economy().CoinAmount(), coins - price + gm().coinsForWinning) << "spent in a match played";
      rival_.reset();
    }
    if (end != End::Played) {
      for (const Marivo_AttackType slot : game_.Economy().Loadout()) EXPECT_EQ(slot, Marivo_AttackType::BASIC);
    }
  }
}

TEST_F(OnlinePlayTest, ADeviceTheServicesStoppedHearingSaysWhatHappened) {
  for (const bool inMatch : {false, true}) {
    SCOPED_TRACE(inMatch ? "in a match" : "searching");
    if (inMatch) {
      MeetRival();
      Handshake();
      gm().ClickOnSquare(5, 5, false);
      Run(0.1);
    } else {
      Search();
      Run(1);
    }
    // Stopped past the server's heartbeat: the server dropped it, and it finds out.
    me_.LoseConnection();
    ASSERT_TRUE(Until([&] { return game_.PopupOpened(); }, 2)) << "nothing said";
    EXPECT_TRUE(online().connectionLostShown);
    EXPECT_EQ(DialogText().rfind("The connection to the game server was lost.", 0), 0u) << DialogText();
    EXPECT_FALSE(match());
    PressDialogOk();
    ASSERT_TRUE(Until([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 3));
    online().connectionLostShown = false;
    // Signed in again for the next round.
    me_.Initialize();
    ASSERT_TRUE(Until([&] { return me_.IsInitialized(); }, 1));
    rival_.reset();
  }
}

class OnlinePlayWithAdsTest : public OnlinePlayTest {
 protected:
  OnlinePlayWithAdsTest() : OnlinePlayTest(false, true) {}
};

TEST_F(OnlinePlayWithAdsTest, TheDoubleCoinsVideoAfterAWonEmulatedMatchIsNoLeaving) {
  PlayTheEmulatedRival();
  WinTheMatch();
  ASSERT_TRUE(Until([&] { return gm().WinWindow().shown; }, 20));
  const int64_t score = StoredScore();
  ASSERT_TRUE(Until([&] { return game_.Ads()->IsRewardedAdLoaded(); }, 5));
  game_.PressRewardedVideoWin();
  world_.Step();
  ASSERT_NE(ads_->FullScreenOverlay(), nullptr) << "the video did not show";
  Run(AdNetwork().rewardedSeconds + 0.5);
  world_.Press("AdOverlay/Close");
  Run(1);
  EXPECT_EQ(ads_->FullScreenOverlay(), nullptr);
  EXPECT_FALSE(online().youLeftShown);
  EXPECT_FALSE(game_.PopupOpened());
  EXPECT_TRUE(gm().WinWindow().shown);
  EXPECT_EQ(StoredScore(), score) << "no loss points on top of the win's";
  // A pause of the player's own still counts as leaving.
  PauseAndComeBack();
  EXPECT_TRUE(Until([&] { return online().youLeftShown; }, 1));
}

// The debug controls come with the debug console (on in these tests) in internal test
// builds only, which search with variant 511.
class InternalTestOnlineTest : public OnlinePlayTest {
 protected:
  InternalTestOnlineTest() : OnlinePlayTest(true) {}
};

TEST_F(InternalTestOnlineTest, TheDebugControlsPlayTheRivalsPartOfTheHandshake) {
  if (!kInternalTestAllowed) {
    // What ships: the switch set in the scene leaves the ordinary variant and no controls.
    EXPECT_EQ(online().onlineMatchVariant, 21u);
    EXPECT_EQ(world_.Root().Find("DebugControls"), nullptr);
    return;
  }
  EXPECT_EQ(online().onlineMatchVariant, 511u);
  engine::Node* controls = world_.Root().Find("DebugControls");
  ASSERT_NE(controls, nullptr);
  EXPECT_FALSE(controls->ActiveSelf()) << "nothing to inject into without a match";
  // A rival of the same variant who never says a word: the controls say it instead.
  Search();
  rival_ = std::make_unique<platform::LoopbackGameServices>(services_, rivalQueue_, "Rival");
  rival_->Initialize();
  ASSERT_TRUE(Until([&] { return rival_->IsInitialized(); }, 1));
  rival_->CreateQuickMatch({2, 2, 511, 0}, rivalListener_);
  ASSERT_TRUE(Until([&] { return match() && game_.ActiveLayer() == Marivo_Layer::Game; }, 2));
  Run(0.1);
  ASSERT_TRUE(controls->ActiveSelf());
  world_.Press("DebugControls/Toggle");
  for (const char* action : {"MATCH INFO", "GOT INFO", "ACK"})
    world_.Press(std::string("DebugControls/Actions/") + action);
  ASSERT_TRUE(Until([&] { return match()->status_ == MatchStatus::MY_TURN; }, 5)) << LogText();
  world_.Screenshot("online-debug-controls");
  EXPECT_EQ(FleetCodes(match()->rivalShips_), kRivalFleet) << "the injected fleet";
  // An injected attack is refused on the local turn, as any would be; the sender is "0000".
  world_.Press("DebugControls/Actions/ATTACK");
  EXPECT_NE(LogText().find("[0000]: [ATTACK PACKET]"), std::string::npos);
  EXPECT_FALSE(gm().NextAttackInfo());
}

TEST_F(OnlinePlayTest, WithoutAnInternalTestBuildThereAreNoDebugControls) {
  EXPECT_EQ(world_.Root().Find("DebugControls"), nullptr);
  EXPECT_EQ(online().onlineMatchVariant, 21u);
}

}  // namespace
}  // namespace Marivo
