#pragma once
// A controller on a manual clock with a screen that records what the match asks of it
// and plays nothing by itself: each test calls the animation callbacks it wants, when it
// wants, and steps the clock to see the timed parts.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/board/random_fleet.h"
#include "game/board/ship_geometry.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"
#include "game/frontend/front_end.h"
#include "game/game_manager.h"
#include "game/match/match_engine.h"

namespace Marivo::testing {

class RecordingScreen final : public MatchScreen {
 public:
  void SetInteger(const std::string& name, int value) override {
    integers.push_back(name + "=" + std::to_string(value));
  }
  void SetTrigger(const std::string& name) override { triggers.push_back(name); }
  void GridCreated(bool isEnemyGrid) override { grids.push_back(isEnemyGrid); }
  void GridsDeleted() override { ++gridsDeleted; }
  void PlayAirAttack(std::unique_ptr<AirAttackAnimationFunctions> e) override { air.push_back(std::move(e)); }
  void PlayTripleAttackUnit(std::unique_ptr<TripleAttackUnitAnimationFunctions> e) override {
    triple.push_back(std::move(e));
  }
  void PlayAtomicAttack(std::unique_ptr<AtomicAttackAnimationFunctions> e) override { atomic.push_back(std::move(e)); }
  void PlayBurstAttack(std::unique_ptr<BurstAttackAnimationFunctions> e) override { burst.push_back(std::move(e)); }
  void ShowHitBlast(bool toEnemy, RowCol cell, bool atomicBlast) override {
    blasts.push_back({toEnemy, cell, atomicBlast});
  }
  void ShowMissSplash(bool toEnemy, RowCol cell) override { splashes.push_back({toEnemy, cell, false}); }
  void ShowExplosionSinHumo(bool toEnemy, RowCol cell) override { sinHumo.push_back({toEnemy, cell, false}); }

  int Count(const std::string& trigger) const {
    return static_cast<int>(std::count(triggers.begin(), triggers.end(), trigger));
  }

  struct CellEvent {
    bool toEnemy;
    RowCol cell;
    bool atomic;
  };
  std::vector<std::string> integers, triggers;
  std::vector<bool> grids;
  int gridsDeleted = 0;
  std::vector<std::unique_ptr<AirAttackAnimationFunctions>> air;
  std::vector<std::unique_ptr<TripleAttackUnitAnimationFunctions>> triple;
  std::vector<std::unique_ptr<AtomicAttackAnimationFunctions>> atomic;
  std::vector<std::unique_ptr<BurstAttackAnimationFunctions>> burst;
  std::vector<CellEvent> blasts, splashes, sinHumo;
};

// A 4-ship across (0,0)-(0,3), 3-ships at (2,0) and (2,4) across, 2-ships at (4,0),
// (4,3), (4,6) across, 1-ships at (6,0), (6,2), (6,4), (6,6).
inline std::vector<Ship> KnownFleet() {
  return {Ship({0, 0}, 4, ShipDirection::RIGHT),   Ship({2, 0}, 3, ShipDirection::RIGHT),
          Ship({2, 4}, 3, ShipDirection::RIGHT),   Ship({4, 0}, 2, ShipDirection::RIGHT),
          Ship({4, 3}, 2, ShipDirection::RIGHT),   Ship({4, 6}, 2, ShipDirection::RIGHT),
          Ship({6, 0}, 1, ShipDirection::UPWARDS), Ship({6, 2}, 1, ShipDirection::UPWARDS),
          Ship({6, 4}, 1, ShipDirection::UPWARDS), Ship({6, 6}, 1, ShipDirection::UPWARDS)};
}

class MatchTest : public ::testing::Test {
 protected:
  MatchTest()
      : engine_(std::make_unique<engine::ManualClock>(), std::make_unique<engine::Random>(1234),
                std::make_unique<engine::MemoryPreferences>(),
                std::make_unique<engine::Resources>(std::filesystem::path(MARIVO_SOURCE_DIR) / "assets"),
                std::make_unique<engine::FixedSystemInfo>()),
        debug_(DebugSystem::Settings{true, false, false, 100000, false, "test"}, nullptr),
        game(engine_) {
    game.SetScreen(&screen);
    const std::string fatal = game.StartUp();
    EXPECT_EQ(fatal, "");
  }

  engine::ManualClock& Clock() { return static_cast<engine::ManualClock&>(*engine_.clock); }
  engine::MemoryPreferences& Prefs() { return static_cast<engine::MemoryPreferences&>(*engine_.preferences); }

  // Steps the world frame by frame (60 per second) for `seconds`.
  void Run(double seconds) {
    const double dt = 1.0 / 60.0;
    for (double t = 0; t < seconds - 1e-9; t += dt) {
      Clock().Advance(dt);
      engine_.Frame(static_cast<float>(dt));
      if (const std::string differs = BoardsDifferFromModel(); !differs.empty()) {
        ADD_FAILURE() << "the screen's boards are not the match model's: " << differs;
        return;
      }
    }
  }
  void Frame() { Run(1.0 / 60.0); }
  // Runs frames until the running fade has covered the screen and applied the pending
  // change (at once when it already has).
  void RunFade() {
    ScreenFlow& flow = game.FrontEnd().Flow();
    const int covered = flow.fadesCovered;
    for (int i = 0; i < 60 && flow.FadeRunning() && flow.fadesCovered == covered; ++i) Frame();
  }

  // A practice match with both boards built; both fleets are KnownFleet() so tests know
  // where every ship lies. Status TRANSITION, waiting for the opening (the pacing begins the first turn 1.1 s in).
  // `first`, when given, is the side that fires first; `beforeBoards` changes the match
  // (the rival's skin and loadout) before the tick builds the boards and the model.
  void StartPracticeMatch(GameMode mode = GameMode::PRACTICE, std::optional<Side> first = std::nullopt,
                          const std::function<void(MarivoMatch&)>& beforeBoards = {}) {
    gm.SetGameMode(mode);
    if (mode == GameMode::ONLINE) gm.SetFindingTimeOver(true);
    economy.PlayerFleet() = KnownFleet();
    // As from the pre-match screen's play button: the match waits for the game screen.
    game.FrontEnd().Flow().activeLayer_ = Marivo_Layer::PreMatch;
    gm.EnterMatch();
    ASSERT_TRUE(gm.CurrentMatch());
    RunFade();  // the game screen opens
    gm.CurrentMatch()->rivalShips_ = KnownFleet();
    if (first) gm.CurrentMatch()->youAreFirstPlayer_ = *first == Side::Player;
    if (beforeBoards) beforeBoards(*gm.CurrentMatch());
    Frame();  // the tick builds the boards
    ASSERT_EQ(gm.CurrentMatch()->status_, MatchStatus::TRANSITION);
    RunFade();
  }

  // Runs the opening until the pacing begins the first side's turn.
  void RunOpening() {
    for (int i = 0; i < 120 && gm.CurrentMatch() && gm.CurrentMatch()->status_ == MatchStatus::TRANSITION; ++i)
      Frame();
    ASSERT_NE(gm.CurrentMatch()->status_, MatchStatus::TRANSITION);
  }

  // Where the boards on screen differ from the match model's (the squares uncovered, the
  // ships, their parts hit and whether sunk), the first difference; empty when they agree
  // or there is no match with a model.
  std::string BoardsDifferFromModel() {
    const MatchModel* model = gm.Model();
    MarivoMatch* match = gm.CurrentMatch();
    if (model == nullptr || match == nullptr || !match->myGrid_ || !match->rivalsGrid_) return "";
    for (Side owner : {Side::Player, Side::Rival}) {
      const bool rivals = owner == Side::Rival;
      const Grid& shown = rivals ? *match->rivalsGrid_ : *match->myGrid_;
      const std::vector<Ship>& shownFleet = rivals ? match->rivalShips_ : match->myShips_;
      const std::string where = rivals ? "the rival's board " : "the player's board ";
      const Grid& board = model->Board(owner);
      for (const Square& cell : board) {
        const Square& on = shown.At(cell.Coords());
        const std::string at = where + std::to_string(cell.row_) + "," + std::to_string(cell.col_);
        if (cell.isRevealed && !on.isRevealed) return at + " hides a square the match uncovered";
        if (on.isRevealed && !cell.isRevealed && !squaresUncoveredByHand_)
          return at + " uncovers a square the match did not";
        if (on.isEmpty_ != cell.isEmpty_ || (!cell.isEmpty_ && on.shipIndex != cell.shipIndex))
          return at + " shows another ship";
      }
      const std::vector<Ship>& fleet = model->Fleet(owner);
      if (shownFleet.size() != fleet.size()) return where + "shows another fleet";
      for (size_t i = 0; i < fleet.size(); ++i)
        if (shownFleet[i].partsHit_ != fleet[i].partsHit_ || shownFleet[i].isSunk_ != fleet[i].isSunk_)
          return where + "shows ship " + std::to_string(i) + " with " + std::to_string(shownFleet[i].partsHit_) +
                 " parts hit" + (shownFleet[i].isSunk_ ? ", sunk" : "") + " against " +
                 std::to_string(fleet[i].partsHit_) + (fleet[i].isSunk_ ? ", sunk" : "");
    }
    return "";
  }

  // For a test that uncovers squares of the screen's boards itself to see what the screen
  // does with them: from then on a square may show uncovered that the match has not
  // uncovered (never the other way round), and the ships still show the match's damage.
  void UncoverSquaresByHand() { squaresUncoveredByHand_ = true; }
  bool squaresUncoveredByHand_ = false;

  // Whatever a test did, the boards on screen showed what the match model holds: after
  // every frame the tests run and at the end.
  void TearDown() override { EXPECT_EQ(BoardsDifferFromModel(), ""); }

  MarivoMatch& Match() { return *gm.CurrentMatch(); }
  Grid& Rivals() { return *gm.CurrentMatch()->rivalsGrid_; }
  Grid& Mine() { return *gm.CurrentMatch()->myGrid_; }
  bool Logged(const std::string& line) const { return debug_.Text().find(line) != std::string::npos; }
  int LoggedCount(const std::string& line) const {
    int count = 0;
    for (size_t at = debug_.Text().find(line); at != std::string::npos; at = debug_.Text().find(line, at + 1)) ++count;
    return count;
  }

  engine::Engine engine_;
  DebugSystem debug_;
  RecordingScreen screen;
  GameManager game;
  Economy& economy = game.Economy();
  MatchEngine& gm = game.MatchEngine();  // the controller's match, where the tests act
};

}  // namespace Marivo::testing
