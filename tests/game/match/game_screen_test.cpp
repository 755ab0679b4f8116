// A whole practice match through the game screen, clicked cell by cell the way a person
// plays it, on simulated time. The screenshots land in build/test-screens/.

#include "game/match/game_screen.h"

#include <gtest/gtest.h>

#include <set>

#include "game/board/ship_geometry.h"
#include "game/economy/economy.h"
#include "game/game_manager.h"
#include "game/placement/pre_match_panel.h"
#include "game/match/match_engine.h"
#include "support/world.h"

namespace Marivo {
namespace {

class GameScreenTest : public ::testing::Test {
 protected:
  GameScreenTest() : world_(21), game_(world_.Engine()), screen_(world_.Engine(), game_, world_.Root()) {
    game_.SetScreen(&screen_);
    EXPECT_EQ(game_.StartUp(), "");
    gm_.SetGameMode(GameMode::PRACTICE);
    gm_.porcentajeUsoPowerUp_IA = 0;  // plain shots only, so the computer's turns are short
    gm_.EnterMatch();
  }

  static std::string CellPath(bool enemy, RowCol rc) {
    return std::string("GameScreen/Boards/") + (enemy ? "RivalBoard" : "MyBoard") + "/Cells/Cell_" +
           std::to_string(rc.row_) + "_" + std::to_string(rc.col_);
  }
  bool MyTurnAcceptsClicks() {
    return gm_.CurrentMatch() && gm_.CurrentMatch()->status_ == MatchStatus::MY_TURN && gm_.CurrentMatch()->clickTime_;
  }
  // Waits for the board to accept a click, then clicks the cell's node.
  void Fire(RowCol rc) {
    ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks() || gm_.WinWindow().shown; }, 600))
        << "the board never took clicks again";
    if (gm_.WinWindow().shown) return;
    world_.Press(CellPath(true, rc));
  }
  // Squares of the rival's board by what lies there.
  std::vector<RowCol> RivalSquares(bool ships) {
    std::vector<RowCol> out;
    for (const Square& s : *gm_.CurrentMatch()->rivalsGrid_)
      if (s.isEmpty_ != ships && !s.isRevealed) out.push_back(s.Coords());
    return out;
  }

  testing_support::World world_;
  GameManager game_;
  MatchEngine& gm_ = game_.MatchEngine();
  GameScreen screen_;
};

TEST_F(GameScreenTest, APersonClicksThroughAWholeMatchAndPlaysAgain) {
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.CurrentMatch() && gm_.CurrentMatch()->rivalsGrid_; }, 5));
  // A first miss, then every ship square; the computer's turns come in between.
  const auto water = RivalSquares(false);
  Fire(water.back());
  const std::vector<Ship> rivals = gm_.CurrentMatch()->rivalShips_;
  int shots = 1;
  for (size_t i = rivals.size(); i-- > 0;)
    for (const RowCol& rc : GetShipSquaresCoords(rivals[i])) {
      Fire(rc);
      ++shots;
      if (i == 6 && rc == rivals[i].originSquare_) {
        // One single sunk and a miss on the board: the middle of the match.
        ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 30));
        world_.Advance(0.3);
        world_.Screenshot("match_mid");
        const Square& sunk = gm_.CurrentMatch()->rivalsGrid_->At(rc);
        EXPECT_TRUE(sunk.shipImage && sunk.shipImage->shipColor.a > 0.2f);  // the silhouette shows
      }
    }
  if (gm_.IsMatchFinished() && !gm_.YouWon()) GTEST_SKIP() << "the computer won first on this seed";
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.WinWindow().shown; }, 30));
  EXPECT_TRUE(gm_.YouWon());
  EXPECT_EQ(gm_.Stats().shotsByPlayer, shots);
  world_.Advance(0.8);
  world_.Screenshot("match_win");
  EXPECT_TRUE(world_.Get("GameScreen/WinWindow").ActiveInHierarchy());

  // Clicks on the board behind the window do nothing; the window's button plays again.
  world_.Press("GameScreen/WinWindow/Panel/PlayAgain");
  // Back on the pre-match screen, with the same fleet: the rating question that follows a
  // first win is declined, then Ready and Play.
  ASSERT_TRUE(world_.AdvanceUntil([&] { return game_.PreMatch().readyButtonEnabled; }, 5));
  world_.Advance(1.2);
  if (engine::Node* no = world_.Root().Find("FrontEnd/RateWindow/Window/No"); no && no->ActiveInHierarchy())
    world_.Press("FrontEnd/RateWindow/Window/No");
  world_.Advance(0.5);
  world_.Press("PreMatch/Ready");
  world_.Advance(1);
  world_.Press("PreMatch/PowerUpWindow/Play");
  ASSERT_TRUE(world_.AdvanceUntil(
      [&] { return gm_.CurrentMatch() && gm_.CurrentMatch()->status_ == MatchStatus::TRANSITION; }, 5));
  EXPECT_FALSE(gm_.WinWindow().shown);
  EXPECT_FALSE(gm_.IsMatchFinished());
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.CurrentMatch()->status_ != MatchStatus::TRANSITION; }, 5));
}

TEST_F(GameScreenTest, TheRivalsShipsStayHiddenAndMineShowWithShadows) {
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.CurrentMatch() && gm_.CurrentMatch()->rivalsGrid_; }, 5));
  world_.Advance(0.1);
  const Ship& rival = gm_.CurrentMatch()->rivalShips_[0];
  const Ship& mine = gm_.CurrentMatch()->myShips_[0];
  auto picture = [&](bool enemy, const Ship& ship) {
    const auto& o = ship.originSquare_;
    return world_.Engine().scene.Root().Find(std::string("GameScreen/Boards/") + (enemy ? "RivalBoard" : "MyBoard") +
                                             "/Ships/Ship_" + std::to_string(o.row_) + "_" + std::to_string(o.col_));
  };
  engine::Node* hidden = picture(true, rival);
  engine::Node* shown = picture(false, mine);
  ASSERT_TRUE(hidden && shown);
  EXPECT_EQ(hidden->Find("Ship")->image()->color.a, 0);
  EXPECT_FALSE(hidden->Find("Shadow")->ActiveSelf());
  EXPECT_EQ(shown->Find("Ship")->image()->color.a, 1);
  EXPECT_TRUE(shown->Find("Shadow")->ActiveSelf());
  EXPECT_FLOAT_EQ(shown->Find("Ship")->rect.rotation, ShipRotationDegrees(mine.direction_));
}

TEST_F(GameScreenTest, WithoutCameraPanTheBoardsTradePlacesUnderAFadeInsteadOfPanning) {
  game_.Economy().SetCameraPan(false);
  ASSERT_TRUE(world_.AdvanceUntil(
      [&] {
        return MyTurnAcceptsClicks() || (gm_.CurrentMatch() && gm_.CurrentMatch()->status_ == MatchStatus::OTHERS_TURN);
      },
      10));
  engine::Node& rival = world_.Get("GameScreen/Boards/RivalBoard");
  const engine::Vec2 before = rival.rect.position;
  // Through a turn change, the board is only ever in one of its two places, and it fades.
  std::set<std::pair<int, int>> places;
  float lowestAlpha = 1;
  gm_.ChangeTurnWithDelay(0, "test");
  for (int frame = 0; frame < 120; ++frame) {
    world_.Step();
    places.insert({int(rival.rect.position.x), int(rival.rect.position.y)});
    lowestAlpha = std::min(lowestAlpha, rival.groupAlpha);
  }
  EXPECT_LE(places.size(), 2u);
  EXPECT_NE(rival.rect.position, before);
  EXPECT_LT(lowestAlpha, 0.1f);
  EXPECT_FLOAT_EQ(rival.groupAlpha, 1.0f);
}

}  // namespace
}  // namespace Marivo
