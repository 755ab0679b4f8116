// A whole practice match through the game screen, clicked cell by cell the way a person
// plays it, on simulated time. The screenshots land in build/test-screens/.

#include "game/match/game_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "backend/headless/png_renderer.h"
#include "engine/animator.h"
#include "engine/draw_signature.h"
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
    // Played by someone who has seen the first-match tips: the screenshots show the boards.
    world_.Engine().preferences->SetInt("Tuto1", 1);
    world_.Engine().preferences->SetInt("Tuto2", 1);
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

  // Sinks every rival ship but one single, shot by shot (each hit keeps the turn), and
  // returns that single's square: one shot wins.
  RowCol SinkAllButOneSingle() {
    const std::vector<Ship> rivals = gm_.CurrentMatch()->rivalShips_;
    std::optional<RowCol> last;
    for (const Ship& ship : rivals) {
      if (ship.size_ == 1 && !last) {
        last = ship.originSquare_;
        continue;
      }
      for (const RowCol& rc : GetShipSquaresCoords(ship)) Fire(rc);
    }
    EXPECT_TRUE(last);
    EXPECT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 30));
    EXPECT_EQ(gm_.Model()->ShipsAfloat(Side::Rival), 1);
    return last.value_or(RowCol{});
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
      if (i == 0 && rc == rivals[i].originSquare_) {
        // A hit that does not sink: fire over a red X, a shape no miss has; a miss is a
        // splash with no X.
        ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 30));
        world_.Advance(0.3);
        const std::string marks = "GameScreen/Boards/RivalBoard/Marks/";
        const std::string at = std::to_string(rc.row_) + "_" + std::to_string(rc.col_);
        const engine::Node& hitX = world_.Get(marks + "HitX_" + at);
        EXPECT_TRUE(hitX.ActiveInHierarchy());
        EXPECT_EQ(hitX.image()->sprite, "mark_hit_x");
        EXPECT_GT(hitX.image()->color.r, 0.9f);
        EXPECT_LT(hitX.image()->color.g, 0.3f);
        EXPECT_TRUE(world_.Get(marks + "Fire_" + at).ActiveInHierarchy());
        const RowCol miss = water.back();
        const engine::Node* missMark = world_.Get(marks + "Mark_" + std::to_string(miss.row_) + "_" + std::to_string(miss.col_)).Find("X");
        ASSERT_TRUE(missMark);
        EXPECT_EQ(missMark->image()->sprite, "mark_miss");
        world_.Screenshot("match_hit");
      }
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
  // The same window in Russian, two frames on (before the rating question may come up).
  game_.SetLanguage(LanguageCode::RU);
  world_.Step();
  world_.Screenshot("match_win_ru");
  game_.SetLanguage(LanguageCode::EN);
  world_.Step();
  EXPECT_TRUE(world_.Get("GameScreen/WinWindow").ActiveInHierarchy());

  // The summary agrees with the match's own record: one miss, then twenty hits in a row.
  const MatchSummary summary = gm_.Summary();
  EXPECT_EQ(summary.player.shots, gm_.Stats().shotsByPlayer);
  EXPECT_EQ(summary.rival.shots, gm_.Stats().shotsByRival);
  EXPECT_EQ(summary.player.hits, 20);
  EXPECT_EQ(summary.player.longestRun, 20);
  EXPECT_EQ(summary.player.shipsSunk, 10);
  int mineSunk = 0;
  for (const Ship& ship : gm_.CurrentMatch()->myShips_) mineSunk += ship.isSunk_ ? 1 : 0;
  EXPECT_EQ(summary.rival.shipsSunk, mineSunk);
  EXPECT_EQ(summary.player.powerUpsFired, 0);
  EXPECT_NEAR(summary.seconds, gm_.Stats().endTime - gm_.Stats().startTime, 1e-9);
  auto shown = [&](const std::string& cell) {
    return world_.Get("GameScreen/WinWindow/Panel/Summary/" + cell).label()->text;
  };
  EXPECT_EQ(shown("Mine_0"), std::to_string(shots));
  EXPECT_EQ(shown("Mine_1"), "20");
  EXPECT_EQ(shown("Mine_2"), std::to_string(summary.player.AccuracyPercent()) + "%");
  EXPECT_EQ(shown("Theirs_0"), std::to_string(gm_.Stats().shotsByRival));
  EXPECT_EQ(shown("Theirs_4"), std::to_string(mineSunk));
  EXPECT_EQ(shown("Length"), FormatMatchLength(summary.seconds));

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

TEST_F(GameScreenTest, ASunkShipStaysOnBothBoardsAsADarkSilhouette) {
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.CurrentMatch() && gm_.CurrentMatch()->rivalsGrid_; }, 5));
  auto silhouette = [&](bool enemy, const Ship& ship) -> engine::Node* {
    const auto& o = ship.originSquare_;
    return world_.Root().Find(std::string("GameScreen/Boards/") + (enemy ? "RivalBoard" : "MyBoard") +
                              "/Wrecks/Ship_" + std::to_string(o.row_) + "_" + std::to_string(o.col_) + "/Ship");
  };
  auto firstSunk = [&](const std::vector<Ship>& fleet) -> const Ship* {
    for (const Ship& ship : fleet)
      if (ship.isSunk_) return &ship;
    return nullptr;
  };
  // Misses only, so the computer keeps firing until it has sunk one of the player's ships.
  auto water = RivalSquares(false);
  while (!firstSunk(gm_.CurrentMatch()->myShips_) && !water.empty() && !gm_.IsMatchFinished()) {
    Fire(water.back());
    water.pop_back();
  }
  ASSERT_TRUE(firstSunk(gm_.CurrentMatch()->myShips_));
  // Then the player sinks a single-square ship of the rival's.
  const std::vector<Ship>& rivals = gm_.CurrentMatch()->rivalShips_;
  const auto single = std::find_if(rivals.begin(), rivals.end(), [](const Ship& s) { return s.size_ == 1; });
  ASSERT_NE(single, rivals.end());
  Fire(single->originSquare_);
  ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 30));
  world_.Advance(0.3);
  world_.Screenshot("match_sunk_both");
  game_.SetLanguage(LanguageCode::RU);
  world_.Advance(0.1);
  world_.Screenshot("match_sunk_both_ru");
  for (const auto& [enemy, ship] : {std::pair{true, &*single}, std::pair{false, firstSunk(gm_.CurrentMatch()->myShips_)}}) {
    engine::Node* hull = silhouette(enemy, *ship);
    ASSERT_TRUE(hull) << (enemy ? "rival" : "mine");
    EXPECT_TRUE(hull->ActiveInHierarchy());
    EXPECT_EQ(hull->image()->color, gm_.sunkShipColor) << (enemy ? "rival" : "mine");
    // The wreck lies over the red X of its square, which would hide a one-square hull.
    const auto& o = ship->originSquare_;
    const engine::Node& x = world_.Get(std::string("GameScreen/Boards/") + (enemy ? "RivalBoard" : "MyBoard") +
                                       "/Marks/Mark_" + std::to_string(o.row_) + "_" + std::to_string(o.col_) + "/X");
    EXPECT_EQ(x.image()->sprite, "mark_hit_x");
    const auto drawn = world_.Engine().scene.DrawList();
    auto at = [&](const engine::Node* n) {
      return std::find_if(drawn.begin(), drawn.end(), [n](const engine::DrawItem& d) { return d.node == n; });
    };
    ASSERT_NE(at(&x), drawn.end());
    EXPECT_GT(at(hull), at(&x)) << (enemy ? "rival" : "mine") << ": the X is drawn over the wreck";
  }
  // The water around the rival's sunk ship carries the dot, unlike a miss's ring.
  int dots = 0;
  for (const RowCol& rc : GetSurroundingSquaresCoords(*single)) {
    const Square& s = gm_.CurrentMatch()->rivalsGrid_->At(rc);
    engine::Node* mark = world_.Root().Find("GameScreen/Boards/RivalBoard/Marks/Mark_" + std::to_string(rc.row_) + "_" +
                                            std::to_string(rc.col_) + "/X");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->image()->sprite, s.isSurrounding ? "mark_water" : "mark_miss");
    dots += s.isSurrounding ? 1 : 0;
  }
  EXPECT_GT(dots, 0);
}

// The rival's turn has the longest texts of the screen ("Tocca all'avversario"): in every
// language they stay inside their boxes, on the turn-change banner and under the small board.
TEST_F(GameScreenTest, TheRivalsTurnFitsInEveryLanguage) {
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.CurrentMatch() && gm_.CurrentMatch()->rivalsGrid_; }, 5));
  auto& png = world_.Runner().Renderer();
  auto overflows = [&](const std::string& when) {
    std::vector<std::string> found;
    for (LanguageCode language : kAllLanguages) {
      game_.SetLanguage(language);
      world_.Step();
      EXPECT_TRUE(png.Draw(world_.Engine().scene)) << png.Error();
      for (const auto& overflow : png.LabelOverflows())
        found.push_back(when + " " + LanguageCodeName(language) + ": " + overflow);
    }
    game_.SetLanguage(LanguageCode::EN);
    world_.Step();
    return found;
  };
  // Misses until the rival plays; then the banner of the change back, and the rival's turn.
  for (const RowCol& rc : RivalSquares(false)) {
    if (gm_.CurrentMatch()->status_ == MatchStatus::OTHERS_TURN) break;
    if (MyTurnAcceptsClicks()) world_.Press(CellPath(true, rc));
    world_.Advance(0.2);
  }
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.CurrentMatch()->status_ == MatchStatus::OTHERS_TURN; }, 30));
  std::vector<std::string> found = overflows("rival's turn");
  game_.SetLanguage(LanguageCode::IT);
  world_.Step();
  world_.Screenshot("match_rival_turn_it");
  game_.SetLanguage(LanguageCode::EN);
  world_.Step();
  EXPECT_EQ(world_.Get("GameScreen/Status").label()->text, game_.Economy().Text("hud_rival_turn"));
  engine::Node& banner = world_.Get("GameScreen/TurnBanner");
  banner.groupAlpha = 1;  // as the turn change shows it
  banner.SetActive(true);
  for (const auto& f : overflows("banner")) found.push_back(f);
  std::string all;
  for (const auto& f : found) all += f + "\n";
  EXPECT_TRUE(found.empty()) << all;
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

// With "Fast animations" the plane, the pause after its miss and the turn change all run
// at twice the speed: the rival's turn begins in half the time after a miss.
TEST_F(GameScreenTest, WithFastAnimationsAMissHandsTheTurnOnInHalfTheTime) {
  game_.Economy().SetFastAnimations(true);
  ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 30));
  EXPECT_FLOAT_EQ(gm_.Pacing().Speed(), 2);
  EXPECT_FLOAT_EQ(world_.Get("GameScreen").GetAnimator().speed, 2);
  EXPECT_FLOAT_EQ(world_.Get("GameScreen/Boards").GetAnimator().speed, 2);
  const double fired = world_.Engine().Now();
  world_.Press(CellPath(true, RivalSquares(false).front()));
  const double normal = 0.6 + MatchPacing::kPassAfterMiss + MatchPacing::kChangeTurnBegins;  // impact, pause, change
  ASSERT_TRUE(world_.AdvanceUntil(
      [&] { return gm_.CurrentMatch() && gm_.CurrentMatch()->status_ == MatchStatus::OTHERS_TURN; }, 10));
  EXPECT_NEAR(world_.Engine().Now() - fired, normal / 2, 0.1);
}

TEST_F(GameScreenTest, ACellTheMatchChangesIsRedrawnInTheNextFrameAndFireKeepsMovingUntouched) {
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.CurrentMatch() && gm_.CurrentMatch()->rivalsGrid_; }, 5));
  world_.Step();
  Grid& rivals = *gm_.CurrentMatch()->rivalsGrid_;
  engine::Node& marks = world_.Get("GameScreen/Boards/RivalBoard/Marks");
  ASSERT_EQ(marks.Find("Mark_4_6"), nullptr);
  rivals.At(4, 6).SetUltimateMark({1, 1, 1, 0.5f}, {1, 0, 0, 1});
  world_.Step();
  engine::Node* mark = marks.Find("Mark_4_6");
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->ActiveSelf());
  EXPECT_FLOAT_EQ(mark->image()->color.a, 0.5f);

  rivals.At(2, 3).explosion = BurningEffect::Hit;
  world_.Step();
  engine::Node* fire = marks.Find("Fire_2_3");
  ASSERT_NE(fire, nullptr);
  std::set<std::string> frames;
  for (int frame = 0; frame < 30; ++frame) {
    world_.Step();
    frames.insert(fire->image()->sprite);
  }
  EXPECT_GE(frames.size(), 3u);  // the flames flicker with no further write to the cell
  rivals.At(2, 3).explosion = BurningEffect::None;
  world_.Step();
  EXPECT_FALSE(fire->ActiveSelf());
}

TEST_F(GameScreenTest, OnceTheResultWindowHasComeInNothingUnderItMoves) {
  ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 10));
  // A fire on each board, then every rival ship but a single sunk already: one shot wins.
  const RowCol last = SinkAllButOneSingle();
  MarivoMatch& match = *gm_.CurrentMatch();
  match.myGrid_->At(9, 9).explosion = BurningEffect::Hit;
  match.rivalsGrid_->At(9, 9).explosion = BurningEffect::Hit;
  auto picture = [&] {
    return engine::PictureSignature(world_.Engine().scene.DrawList(), world_.Engine().input.Pressed());
  };
  // Before the window the flames move with no write to their cells.
  const uint64_t burning = picture();
  world_.Advance(0.2);
  EXPECT_NE(picture(), burning);

  Fire(last);
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.WinWindow().shown; }, 30));
  // Its confetti falls and the last effects go, then the picture holds still.
  world_.Advance(4);
  const uint64_t settled = picture();
  for (int frame = 0; frame < 180; ++frame) {
    world_.Step();
    ASSERT_EQ(picture(), settled) << "the picture moved " << frame + 1 << " frames after the window settled";
  }
}

// The confetti bursts from behind the portraits and flies up across the ribbon: the pieces
// pass behind the title's words, never over them.
TEST_F(GameScreenTest, TheWinTitleDrawsAboveTheConfetti) {
  ASSERT_TRUE(world_.AdvanceUntil([&] { return MyTurnAcceptsClicks(); }, 10));
  Fire(SinkAllButOneSingle());
  ASSERT_TRUE(world_.AdvanceUntil([&] { return gm_.WinWindow().shown; }, 30));
  world_.Advance(0.5);
  const engine::Node& confetti = world_.Get("GameScreen/WinWindow/Confetti");
  ASSERT_FALSE(confetti.particles()->particles.empty());
  const auto drawn = world_.Engine().scene.DrawList();
  auto at = [&](const engine::Node& n) {
    return std::find_if(drawn.begin(), drawn.end(), [&n](const engine::DrawItem& d) { return d.node == &n; });
  };
  const auto title = at(world_.Get("GameScreen/WinWindow/Panel/Title"));
  ASSERT_NE(title, drawn.end());
  ASSERT_NE(at(confetti), drawn.end());
  EXPECT_GT(title, at(confetti));
}


// The result window's Review replays the match just played from its record: played to
// the end, both boards are the match's final boards; closing it goes back to the window.
TEST_F(GameScreenTest, TheResultWindowsReviewReplaysTheMatchToItsFinalBoards) {
  world_.Engine().preferences->SetInt("RateWindowShown", 1);  // no rating window over the result
  while (!gm_.WinWindow().shown && !gm_.LoseWindow().shown) {
    ASSERT_TRUE(world_.AdvanceUntil(
        [&] { return MyTurnAcceptsClicks() || gm_.WinWindow().shown || gm_.LoseWindow().shown; }, 600));
    if (gm_.WinWindow().shown || gm_.LoseWindow().shown) break;
    std::vector<RowCol> targets = RivalSquares(true);
    if (targets.empty()) targets = RivalSquares(false);
    world_.Press(CellPath(true, targets.front()));
  }
  const std::string window = gm_.WinWindow().shown ? "GameScreen/WinWindow" : "GameScreen/LoseWindow";
  world_.Advance(1);
  ASSERT_TRUE(gm_.Model() && gm_.Model()->Over());
  world_.Press(window + "/Panel/Review");
  world_.Step();
  ASSERT_TRUE(world_.Get("GameScreen/Review").ActiveInHierarchy());
  const MatchModel& model = *gm_.Model();
  // Forward to the end, one press per attack.
  size_t attacks = 0;
  for (const RecordedCommand& c : model.Record().commands) attacks += c.command.kind != CommandKind::Leave;
  for (size_t i = 0; i < attacks + 2; ++i) world_.Press("GameScreen/Review/Replay/Forward");
  world_.Step();
  const std::string caption = world_.Get("GameScreen/Review/Replay/Caption").label()->text;
  EXPECT_NE(caption.find(std::to_string(attacks)), std::string::npos) << caption;
  // The marks drawn on both replayed boards are those of the match's boards.
  for (const auto& [board, side] : {std::pair{"PlayerBoard", Side::Player}, std::pair{"RivalBoard", Side::Rival}})
    for (int r = 0; r < GRID_SIZE; ++r)
      for (int c = 0; c < GRID_SIZE; ++c) {
        const engine::Node& mark = world_.Get(std::string("GameScreen/Review/Replay/") + board + "/Marks/Mark_" +
                                              std::to_string(r * 10 + c));
        ASSERT_EQ(mark.ActiveSelf(), model.Board(side).At(r, c).isRevealed) << board << " " << r << "," << c;
      }
  world_.Press("GameScreen/Review/Replay/Close");
  world_.Step();
  EXPECT_FALSE(world_.Get("GameScreen/Review").ActiveInHierarchy());
  EXPECT_TRUE(world_.Get(window).ActiveInHierarchy());
}

}  // namespace
}  // namespace Marivo
