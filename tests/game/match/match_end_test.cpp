#include <gtest/gtest.h>

#include "game/powerups/power_up_store.h"
#include "match_fixture.h"

namespace Marivo::testing {
namespace {

using A = AfterShake_Action;
using T = Marivo_AttackType;

class MatchEndTest : public MatchTest {
 protected:
  // The end window's play-again button and the two fades that follow it.
  // The end window's play-again button, the pre-match screen's Ready and Play, and the
  // fades between them.
  void PlayAgain() {
    gm.PressPlayAgain();
    RunFade();
    Frame();  // the pre-match screen places its arrangement at the end of the frame
    game.PreMatch().PressReadyButton();
    Run(PowerUpStore::kEnterSeconds + 0.1);
    game.PowerUpStore().PressPlayButton();
    RunFade();
  }
  // Sinks the given ships of `owner`'s fleet with plain shots of the other side, as its
  // earlier shots would have (each hit keeps that side's turn).
  void SinkAlready(Side owner, std::initializer_list<int> indices) {
    const std::vector<Ship>& fleet = owner == Side::Rival ? Match().rivalShips_ : Match().myShips_;
    for (int i : indices)
      for (const RowCol& rc : GetShipSquaresCoords(fleet[static_cast<size_t>(i)]))
        gm.Attack(owner == Side::Rival, Marivo_AttackInfo(T::BASIC, {rc}));
  }
};

TEST_F(MatchEndTest, LosingAfterThreeSinkingsPaysTwoHundredThirty) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  gm.InGameAnimations().SetYourTurn();
  for (RowCol rc : {RowCol(6, 0), RowCol(6, 2), RowCol(6, 4)}) {
    gm.ClickOnSquare(rc.row_, rc.col_, false);
    gm.ContinueTurn();
  }
  EXPECT_EQ(Match().coins_, 230);
  gm.SendAttackInfo(Marivo_AttackInfo(T::BASIC, {{9, 9}}));  // a miss passes the turn
  Match().SetStatus(MatchStatus::OTHERS_TURN);  // the rival's turn, with a queued shot of ours
  SinkAlready(Side::Player, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  const int before = economy.CoinAmount();
  gm.QueueRivalAttack(Marivo_AttackInfo(T::BASIC, {{6, 6}}));
  Frame();
  EXPECT_TRUE(gm.IsMatchFinished());
  EXPECT_FALSE(gm.YouWon());
  EXPECT_EQ(economy.CoinAmount() - before, 230);
  EXPECT_EQ(gm.LoseWindow().coinsEarned, 230);
  EXPECT_FALSE(gm.LoseWindow().shipImage);
  EXPECT_EQ(Prefs().GetInt("FMW"), 0);
  EXPECT_EQ(Prefs().GetInt("PlayedMatches"), 1);
  EXPECT_GE(Prefs().Saves(), 1);
  EXPECT_EQ(gm.UserScore(), 0);  // practice gives no points

  // The window follows the sinking sequence, not the attack.
  screen.air.back()->Explosion();
  EXPECT_FALSE(gm.LoseWindow().shown);
  gm.AfterShake();
  EXPECT_EQ(gm.AfterShakeAction(), A::YouLose);
  gm.AfterShake();
  EXPECT_TRUE(gm.LoseWindow().shown);
  EXPECT_TRUE(gm.LoseWindow().rewardedEnabled);
}

TEST_F(MatchEndTest, WinningPaysCoinsForWinningAndSetsTheFirstWinOnce) {
  for (int match = 0; match < 2; ++match) {
    StartPracticeMatch(GameMode::PRACTICE, Side::Player);
    gm.InGameAnimations().SetYourTurn();
    SinkAlready(Side::Rival, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    const int before = economy.CoinAmount();
    gm.ClickOnSquare(6, 6, false);
    EXPECT_TRUE(gm.IsMatchFinished() && gm.YouWon());
    EXPECT_EQ(economy.CoinAmount() - before, gm.coinsForWinning);
    EXPECT_EQ(gm.WinWindow().coinsEarned, gm.coinsForWinning);
    EXPECT_TRUE(gm.WinWindow().shipImage);
    EXPECT_EQ(Prefs().GetInt("FMW"), 1);
    EXPECT_EQ(Prefs().GetInt("PlayedMatches"), match + 1);
    screen.air.back()->Explosion();
    gm.AfterShake();
    gm.AfterShake();
    EXPECT_TRUE(gm.WinWindow().shown);
    EXPECT_GT(gm.WinWindow().confettiObject, 0);
    gm.PressPlayAgain();
  }
}

// Online play as the end of a match sees it: signed in or not, and the totals submitted.
class SignedInOnline final : public MatchOnline {
 public:
  std::optional<RoomRival> RivalFromRoom() override { return std::nullopt; }
  void SendAttack(const Marivo_AttackInfo&) override {}
  std::unique_ptr<MatchHandshake> NewHandshake() override { return nullptr; }
  void HandshakeTick(MarivoMatch&) override {}
  bool ServicesInitialized() const override { return signedIn; }
  void SubmitScore(int64_t score) override { submitted.push_back(score); }
  void CancelOnlineMatch() override {}
  void LeaveRoom() override {}
  bool signedIn = true;
  std::vector<int64_t> submitted;
};

TEST_F(MatchEndTest, EmulatedOnlineMatchesEarnLeaderboardPoints) {
  SignedInOnline online;
  gm.SetOnline(&online);
  StartPracticeMatch(GameMode::ONLINE, Side::Player);
  gm.InGameAnimations().SetYourTurn();
  SinkAlready(Side::Rival, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  gm.ClickOnSquare(6, 6, false);
  EXPECT_EQ(gm.UserScore(), 10);
  gm.DropMatch();
  StartPracticeMatch(GameMode::ONLINE, Side::Rival);
  Match().SetStatus(MatchStatus::OTHERS_TURN);
  SinkAlready(Side::Player, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  gm.QueueRivalAttack(Marivo_AttackInfo(T::BASIC, {{6, 6}}));
  Frame();
  EXPECT_EQ(gm.UserScore(), 15);
  EXPECT_EQ(online.submitted, (std::vector<int64_t>{10, 15}));
  // Signed out, a won match submits nothing and the known total stays.
  online.signedIn = false;
  gm.DropMatch();
  StartPracticeMatch(GameMode::ONLINE, Side::Player);
  gm.InGameAnimations().SetYourTurn();
  SinkAlready(Side::Rival, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  gm.ClickOnSquare(6, 6, false);
  EXPECT_TRUE(gm.IsMatchFinished());
  EXPECT_EQ(gm.UserScore(), 15);
  EXPECT_EQ(online.submitted.size(), 2u);
  gm.SetOnline(nullptr);
}

TEST_F(MatchEndTest, TheDoubleCoinsRewardPaysTheWindowsAmountOnceMore) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  gm.InGameAnimations().SetYourTurn();
  SinkAlready(Side::Rival, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  gm.ClickOnSquare(6, 6, false);
  screen.air.back()->Explosion();
  gm.AfterShake();
  gm.AfterShake();
  ASSERT_TRUE(gm.WinWindow().shown);
  const int before = economy.CoinAmount();
  economy.SetNextReward(Marivos_Rewards::DOUBLE_POINTS_WIN);
  economy.OnRewardEarned();
  EXPECT_EQ(economy.CoinAmount() - before, gm.coinsForWinning);
  EXPECT_EQ(gm.WinWindow().coinsEarned, 2 * gm.coinsForWinning);
  EXPECT_FALSE(gm.WinWindow().rewardedEnabled);
}

TEST_F(MatchEndTest, RewardedDoublingShowsTwiceTheAmountAndGreysTheButton) {
  EndWindow window(true, true);
  window.coinsEarned = 230;
  window.OnShown();
  EXPECT_TRUE(window.rewardedEnabled);
  window.RewardedHasBeenUsed();
  EXPECT_EQ(window.coinsEarned, 460);
  EXPECT_FALSE(window.rewardedEnabled);
  EXPECT_FLOAT_EQ(window.rewardedImageAlpha, 0.3f);
  window.OnHidden();
  EXPECT_EQ(window.confettiObject, 0);
  EndWindow nothingEarned(true, false);
  nothingEarned.OnShown();
  EXPECT_FALSE(nothingEarned.rewardedEnabled);
}

TEST_F(MatchEndTest, ASecondMatchResetsThePlayersShipsAndDropsTheOldRival) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  gm.InGameAnimations().SetYourTurn();
  Match().myShips_[0].partsHit_ = 2;
  Match().myShips_[9].isSunk_ = true;
  PlayAgain();  // straight to the next match while there is no pre-match screen
  ASSERT_TRUE(gm.CurrentMatch());
  EXPECT_NE(gm.CurrentMatch()->rivalShips_, KnownFleet());  // a fresh random rival fleet
  EXPECT_FALSE(gm.CurrentMatch()->rivalsGrid_);
  for (const Ship& ship : *economy.SavedFleet()) {
    EXPECT_EQ(ship.partsHit_, 0);
    EXPECT_FALSE(ship.isSunk_);
  }
  EXPECT_EQ(gm.CurrentMatch()->status_, MatchStatus::WAITING_FOR_MATCH_INFO);
}

TEST_F(MatchEndTest, TimedSequencesOfALeftMatchNeverTouchTheNextOne) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  gm.InGameAnimations().SetYourTurn();
  gm.ClickOnSquare(9, 9, false);
  screen.air.back()->Explosion();  // the miss mark and the turn change are now pending
  PlayAgain();
  Frame();
  Run(2);
  ASSERT_TRUE(gm.CurrentMatch() && gm.CurrentMatch()->rivalsGrid_);
  EXPECT_FALSE(Rivals().At(9, 9).isUltimateMarked);
  EXPECT_EQ(screen.Count("ChangeTurn"), 0);
}

}  // namespace
}  // namespace Marivo::testing
