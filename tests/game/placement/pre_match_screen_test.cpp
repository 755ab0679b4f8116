// The pre-match screen and the power-up window, reached from the main menu, driven the
// way a person does: presses by node, drags and taps on the placement board, on simulated time. The
// screenshots land in build/test-screens/.

#include "game/placement/pre_match_screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/board/fleet_codes.h"
#include "game/board/ship_geometry.h"
#include "game/economy/economy.h"
#include "game/frontend/coach_marks.h"
#include "game/frontend/front_end.h"
#include "game/frontend/popup_manager.h"
#include "game/frontend/store_popups.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"
#include "game/powerups/power_up_store.h"
#include "backend/headless/png_renderer.h"
#include "platform/loopback_game_services.h"
#include "support/world.h"

namespace Marivo {
namespace {

class PreMatchScreenTest : public ::testing::Test {
 protected:
  explicit PreMatchScreenTest(uint64_t seed = 5)
      : world_(seed), game_(world_.Engine()), screen_(world_.Engine(), game_, world_.Root()) {
    game_.SetScreen(&screen_);
    EXPECT_EQ(game_.StartUp(), "");
  }
  ~PreMatchScreenTest() override { game_.SetScreen(nullptr); }

  // From the main menu into the pre-match screen of a mode, its first arrangement placed.
  void OpenPreMatch(const char* button = "FrontEnd/MainMenu/Buttons/Practice") {
    world_.Advance(0.6);  // any fade has played out
    world_.Press(button);
    ScreenFlow& flow = game_.FrontEnd().Flow();
    ASSERT_TRUE(flow.FadeRunning());
    ASSERT_TRUE(world_.AdvanceUntil([&] { return !flow.FadeRunning() && !Board().strategyShipInfo.empty(); }, 3));
    world_.Advance(0.3);
  }
  PreMatchPanel& Panel() { return game_.PreMatch(); }
  const PlacementBoard& Board() { return Panel().board; }
  engine::Vec2 CellCentre(RowCol rc) { return game_.PreMatchView().SquareNode(rc.row_, rc.col_)->WorldCenter(); }
  int Coins() { return game_.Economy().CoinAmount(); }
  // A person's drag: small pointer steps, so the ship keeps where it was grabbed.
  void Drag(RowCol from, RowCol to) { world_.Drag(CellCentre(from), CellCentre(to), 60); }
  // A free cell (no ship on it or around it) nearest to the board's top-left.
  std::optional<RowCol> FreeCell() {
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 10; ++c)
        if (Board().SquareAt(r, c).shipsInSquare_.empty() && Board().SquareAt(r, c).shipsCloseToSquare_.empty())
          return RowCol(r, c);
    return std::nullopt;
  }
  int Plays(const std::string& clip) {
    const auto& counts = world_.Audio().PlayCounts();
    const auto it = counts.find(clip);
    return it == counts.end() ? 0 : it->second;
  }
  std::optional<std::vector<Ship>> SavedFleet() {
    return GetShipsInfoFromString(world_.Engine().preferences->GetString("ShipsInfo"));
  }

  testing_support::World world_;
  GameManager game_;
  GameScreen screen_;
};

TEST_F(PreMatchScreenTest, AFirstLaunchShowsARandomLegalArrangementAlreadySavedWithReadyOn) {
  EXPECT_FALSE(game_.Economy().SavedFleet());
  OpenPreMatch();
  EXPECT_EQ(game_.ActiveLayer(), Marivo_Layer::PreMatch);
  EXPECT_TRUE(FleetObeysRules(Board().strategyShipInfo));
  ASSERT_TRUE(SavedFleet());
  EXPECT_EQ(*SavedFleet(), Board().strategyShipInfo);
  EXPECT_TRUE(Panel().readyButtonEnabled);
  EXPECT_TRUE(world_.Get("PreMatch/Ready").button()->interactable);
  EXPECT_EQ(Panel().playernameText, "");  // signed out
  // Every ship picture lies on its origin cell.
  for (size_t i = 0; i < 10; ++i) {
    const RowCol o = Board().strategyShipInfo[i].originSquare_;
    const engine::Vec2 at = world_.Get("PreMatch/Board/Ships/Ship_" + std::to_string(i)).WorldCenter();
    const engine::Vec2 cell = CellCentre(o);
    EXPECT_NEAR(at.x, cell.x, 0.5f);
    EXPECT_NEAR(at.y, cell.y, 0.5f);
  }
  world_.Screenshot("prematch_legal");
  // The avatar and the ship picture open their stores.
  world_.Press("PreMatch/Ship");
  ASSERT_TRUE(PopUpManager::Instance);
  EXPECT_TRUE(PopUpManager::Instance->IsPopUpActive(PopUpType::SHIPS));
}

TEST_F(PreMatchScreenTest, DraggingAOneSquareShipNextToAnotherTurnsBothRedUntilItMovesAway) {
  OpenPreMatch();
  const std::vector<Ship> before = Board().strategyShipInfo;
  // The last single, dropped diagonally next to the four-square ship's origin.
  const RowCol single = before[9].originSquare_;
  const RowCol four = before[0].originSquare_;
  RowCol target(four.row_ + 1 <= 9 ? four.row_ + 1 : four.row_ - 1, four.col_ + 1 <= 9 ? four.col_ + 1 : four.col_ - 1);
  if (std::find(GetShipSquaresCoords(before[0]).begin(), GetShipSquaresCoords(before[0]).end(), target) !=
      GetShipSquaresCoords(before[0]).end())
    target = RowCol(four.row_, four.col_ + (four.col_ + 1 <= 9 ? 1 : -1));
  Drag(single, target);
  EXPECT_EQ(Board().strategyShipInfo[9].originSquare_, target);
  EXPECT_TRUE(Board().IsRed(9));
  EXPECT_TRUE(Board().IsRed(0));
  EXPECT_FALSE(Panel().readyButtonEnabled);
  EXPECT_FALSE(world_.Get("PreMatch/Ready").button()->interactable);
  EXPECT_EQ(*SavedFleet(), before);  // nothing illegal is saved
  world_.Advance(0.2);
  world_.Screenshot("prematch_illegal");
  // Ready does nothing while the arrangement is illegal.
  world_.Press("PreMatch/Ready");
  EXPECT_FALSE(game_.PowerUpStore().visible);

  // Dragged to a cell with water all around, both turn white, Ready comes back and the
  // arrangement is saved.
  PlacementBoard probe;  // the other nine ships, to find the room
  probe.strategyShipInfo = Board().strategyShipInfo;
  probe.strategyShipInfo.pop_back();
  probe.PlaceFleetInStrategyGrid();
  std::optional<RowCol> free;
  for (int r = 0; r < 10 && !free; ++r)
    for (int c = 0; c < 10 && !free; ++c)
      if (probe.SquareAt(r, c).shipsInSquare_.empty() && probe.SquareAt(r, c).shipsCloseToSquare_.empty()) free = RowCol(r, c);
  ASSERT_TRUE(free);
  Drag(target, *free);
  EXPECT_EQ(Board().strategyShipInfo[9].originSquare_, *free);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Board().IsRed(i)) << i;
  EXPECT_TRUE(Panel().readyButtonEnabled);
  EXPECT_EQ(*SavedFleet(), Board().strategyShipInfo);
}

// A legal fleet in which turning the cruiser at (5, 5) would bring it corner to corner
// with the single at (5, 3): the turn lies on (4, 6), (4, 5), (4, 4).
std::vector<Ship> FleetWithATightTurn() {
  using D = ShipDirection;
  return {Ship({0, 0}, 4, D::RIGHT), Ship({5, 5}, 3, D::UPWARDS), Ship({9, 0}, 3, D::RIGHT),
          Ship({0, 9}, 2, D::DOWNWARDS), Ship({9, 8}, 2, D::RIGHT), Ship({7, 8}, 2, D::UPWARDS),
          Ship({5, 3}, 1, D::UPWARDS), Ship({2, 7}, 1, D::UPWARDS), Ship({7, 2}, 1, D::UPWARDS),
          Ship({7, 5}, 1, D::UPWARDS)};
}

TEST_F(PreMatchScreenTest, TheHintLineSaysInWordsWhenShipsTouchOverlapOrATurnWouldClash) {
  ASSERT_TRUE(FleetObeysRules(FleetWithATightTurn()));
  const std::string& arrange = game_.Economy().Text("prematch_hint");
  const std::string& touch = game_.Economy().Text("prematch_fault_touch");
  const std::string& overlap = game_.Economy().Text("prematch_fault_overlap");
  EXPECT_EQ(touch, "Ships may not touch, not even at a corner");
  auto hint = [&] { return world_.Get("PreMatch/Hint").GetLabel().text; };
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string whileHeld;  // the hint before the change is accepted; empty: not asked
    std::string after;
  };
  const Case cases[] = {
      {"the last single dropped corner to corner with the cruiser", [&] { Drag({7, 5}, {6, 6}); }, "", touch},
      {"the last single dropped onto the cruiser", [&] { Drag({7, 5}, {4, 5}); }, "", overlap},
      {"the cruiser turned against the single beside it",
       [&] {
         world_.Engine().input.PointerDown(CellCentre({5, 5}));
         world_.Advance(0.3);
       },
       touch, touch},
  };
  for (const Case& c : cases) {
    game_.Economy().SaveFleet(FleetWithATightTurn());
    if (game_.ActiveLayer() == Marivo_Layer::PreMatch) {
      world_.Press("PreMatch/Close");
      ASSERT_TRUE(world_.AdvanceUntil([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 2)) << c.what;
    }
    OpenPreMatch();
    ASSERT_EQ(Board().strategyShipInfo, FleetWithATightTurn()) << c.what;
    EXPECT_EQ(hint(), arrange) << c.what;
    c.act();
    world_.Step();
    if (!c.whileHeld.empty()) {
      // Held, the turn is not made yet: it is shown where it would lie, red, and named.
      EXPECT_EQ(Board().strategyShipInfo, FleetWithATightTurn()) << c.what;
      EXPECT_EQ(hint(), c.whileHeld) << c.what;
      const engine::Node& preview = world_.Get("PreMatch/Board/Ships/TurnPreview");
      EXPECT_TRUE(preview.ActiveInHierarchy()) << c.what;
      const engine::Color tint = preview.Find("Picture")->image()->color;
      EXPECT_GT(tint.r, tint.g + 0.3f) << c.what;
      const engine::Vec2 at = preview.WorldCenter();
      EXPECT_NEAR(at.x, CellCentre({4, 6}).x, 0.5f) << c.what;
      EXPECT_NEAR(at.y, CellCentre({4, 6}).y, 0.5f) << c.what;
      game_.Coach().Skip(CoachTip::Drag);  // the hint line in view for the picture
      world_.Step();
      world_.Screenshot("prematch_turn_clash");
      world_.Engine().input.PointerUp(CellCentre({5, 5}));
      world_.Step();
      EXPECT_FALSE(preview.ActiveInHierarchy()) << c.what;
      EXPECT_EQ(Board().strategyShipInfo[1], Ship({4, 6}, 3, ShipDirection::LEFT)) << c.what;
    }
    EXPECT_EQ(hint(), c.after) << c.what;
    EXPECT_FALSE(Panel().readyButtonEnabled) << c.what;
  }
}

// A first player's tips cover the hint line: while it names a fault they stand aside.
TEST_F(PreMatchScreenTest, ATipStandsAsideWhileTheHintLineNamesAFault) {
  game_.Economy().SaveFleet(FleetWithATightTurn());
  OpenPreMatch();
  auto bubbleShown = [&] {
    const engine::Node* bubble = world_.Root().Find("CoachMarks/Bubble");
    return bubble && bubble->ActiveInHierarchy();
  };
  ASSERT_TRUE(bubbleShown());
  Drag({7, 5}, {6, 6});
  world_.Step();
  EXPECT_EQ(world_.Get("PreMatch/Hint").GetLabel().text, game_.Economy().Text("prematch_fault_touch"));
  EXPECT_FALSE(bubbleShown());
  Drag({6, 6}, {7, 5});
  world_.Step();
  EXPECT_TRUE(Panel().readyButtonEnabled);
  EXPECT_TRUE(bubbleShown());
}

TEST_F(PreMatchScreenTest, ATapOnTheGreyedReadySaysWhyAndATurnThatFitsIsShownPlain) {
  game_.Economy().SaveFleet(FleetWithATightTurn());
  OpenPreMatch();
  auto hint = [&] { return world_.Get("PreMatch/Hint").GetLabel().text; };
  // A held tap on a ship whose turn fits shows the turn in plain see-through white.
  world_.Engine().input.PointerDown(CellCentre({7, 8}));
  world_.Advance(0.3);
  const engine::Node& preview = world_.Get("PreMatch/Board/Ships/TurnPreview");
  ASSERT_TRUE(preview.ActiveInHierarchy());
  const engine::Color tint = preview.Find("Picture")->image()->color;
  EXPECT_FLOAT_EQ(tint.r, tint.g);
  EXPECT_LT(tint.a, 1.0f);
  EXPECT_EQ(hint(), game_.Economy().Text("prematch_hint"));
  // Held past the tap's limit it turns nothing, and the picture goes.
  world_.Advance(1.0);
  EXPECT_FALSE(preview.ActiveInHierarchy());
  world_.Engine().input.PointerUp(CellCentre({7, 8}));
  world_.Step();
  EXPECT_EQ(Board().strategyShipInfo, FleetWithATightTurn());

  // Ready greyed by a drop that touches: a tap on it says why, and the reason stays a
  // while before the hint goes back to naming the fault.
  Drag({7, 5}, {6, 6});
  ASSERT_FALSE(Panel().readyButtonEnabled);
  const int refusals = Plays("ship_illegal");
  world_.Press("PreMatch/Ready");
  world_.Step();
  EXPECT_FALSE(game_.PowerUpStore().visible);
  EXPECT_EQ(hint(), game_.Economy().Text("prematch_ready_greyed"));
  EXPECT_EQ(Plays("ship_illegal"), refusals + 1);
  world_.Advance(0.1);
  game_.Coach().Skip(CoachTip::Drag);
  world_.Advance(0.3);
  world_.Screenshot("prematch_ready_greyed");
  world_.Advance(PreMatchPanel::kRefusalSeconds);
  EXPECT_EQ(hint(), game_.Economy().Text("prematch_fault_touch"));
}

TEST_F(PreMatchScreenTest, ReadyWaitsWhileAShipIsDraggedAndANewSkinChangesFlagAndSlots) {
  OpenPreMatch();
  const RowCol single = Board().strategyShipInfo[9].originSquare_;
  world_.Engine().input.PointerDown(CellCentre(single));
  world_.Step();
  world_.Engine().input.PointerMove(CellCentre(single) + engine::Vec2{20, 0});
  world_.Step();
  ASSERT_EQ(Board().DraggingShipIndex(), 9);
  Panel().PressReadyButton();
  EXPECT_FALSE(game_.PowerUpStore().visible);
  world_.Engine().input.PointerUp(CellCentre(single) + engine::Vec2{20, 0});
  world_.Step();
  EXPECT_EQ(Board().DraggingShipIndex(), -1);

  // A tier-2 skin chosen in the ship store: its flag, and two slots in the window.
  EXPECT_EQ(Panel().tierFlag, "tier_flag_1");
  game_.Economy().UnlockShip(3);
  game_.FrontEnd().Stores().PopUp_Ships.onSelectionChanged();
  EXPECT_EQ(Panel().tierFlag, "tier_flag_2");
  world_.Step();
  EXPECT_EQ(world_.Get("PreMatch/TierFlag").image()->sprite, "tier_flag_2");
  world_.Press("PreMatch/Ready");
  ASSERT_TRUE(game_.PowerUpStore().visible);
  EXPECT_EQ(game_.PowerUpStore().slotList.size(), 2u);
}

TEST_F(PreMatchScreenTest, ATapTurnsAShipAndAHeldPressOrAPressOnWaterDoesNothing) {
  OpenPreMatch();
  // The four-square ship, tapped on its origin.
  const Ship four = Board().strategyShipInfo[0];
  world_.ClickAt(CellCentre(four.originSquare_));
  const Ship turned = Board().strategyShipInfo[0];
  RowCol p = four.originSquare_;
  EXPECT_EQ(turned.direction_, PlacementBoard::GetNextDirection(four.direction_, 4, p));
  for (const RowCol& rc : GetShipSquaresCoords(turned)) EXPECT_TRUE(rc.IsOnBoard());

  // Held longer than the tap limit: no turn.
  const Ship held = Board().strategyShipInfo[0];
  const engine::Vec2 at = CellCentre(held.originSquare_);
  world_.Engine().input.PointerDown(at);
  world_.Advance(1.2);
  world_.Engine().input.PointerUp(at);
  world_.Step();
  EXPECT_EQ(Board().strategyShipInfo[0], held);

  // A drag that starts on water moves nothing.
  const std::vector<Ship> before = Board().strategyShipInfo;
  const std::optional<RowCol> water = FreeCell();
  ASSERT_TRUE(water);
  world_.Drag(CellCentre(*water), CellCentre(RowCol(9 - water->row_, 9 - water->col_)), 8);
  EXPECT_EQ(Board().strategyShipInfo, before);
}

TEST_F(PreMatchScreenTest, DraggingTheFourSquareShipUpwardsStopsWithItsOriginOnRowThree) {
  OpenPreMatch();
  // Made upright first, so the limit to test is the top row.
  while (Board().strategyShipInfo[0].direction_ != ShipDirection::UPWARDS)
    world_.ClickAt(CellCentre(Board().strategyShipInfo[0].originSquare_));
  const RowCol o = Board().strategyShipInfo[0].originSquare_;
  world_.Drag(CellCentre(o), CellCentre(o) + engine::Vec2{0, -900}, 12);
  EXPECT_EQ(Board().strategyShipInfo[0].originSquare_.row_, 3);
  EXPECT_EQ(Board().strategyShipInfo[0].originSquare_.col_, o.col_);
}

TEST_F(PreMatchScreenTest, RandomReplacesTheArrangementAndReopeningShowsTheLastLegalOne) {
  OpenPreMatch();
  const std::vector<Ship> first = Board().strategyShipInfo;
  world_.Press("PreMatch/Random");
  const std::vector<Ship> second = Board().strategyShipInfo;
  EXPECT_NE(second, first);
  EXPECT_TRUE(FleetObeysRules(second));
  EXPECT_EQ(*SavedFleet(), second);
  // An illegal change left behind when the screen closes is not what comes back.
  const RowCol single = second[9].originSquare_;
  const RowCol onTop = second[8].originSquare_;
  Drag(single, onTop);
  EXPECT_FALSE(Panel().readyButtonEnabled);
  world_.Press("PreMatch/Close");
  ASSERT_TRUE(world_.AdvanceUntil([&] { return game_.ActiveLayer() == Marivo_Layer::MainMenu; }, 2));
  OpenPreMatch();
  EXPECT_EQ(Board().strategyShipInfo, second);
  EXPECT_TRUE(Panel().readyButtonEnabled);
}

TEST_F(PreMatchScreenTest, ThePowerUpWindowBuysRefundsOnceAndPlaysTheMatchOfTheMode) {
  const int coins = Coins();
  OpenPreMatch("FrontEnd/MainMenu/Buttons/JustPlay");
  world_.Press("PreMatch/Ready");
  ASSERT_TRUE(game_.PowerUpStore().visible);
  // During the gate's opening a press buys nothing.
  world_.Press("PreMatch/PowerUpWindow/Panel/Catalogue/PowerUp_ATOMIC");
  EXPECT_EQ(Coins(), coins);
  world_.Advance(0.6);
  world_.Screenshot("powerups_before");
  world_.Press("PreMatch/PowerUpWindow/Panel/Catalogue/PowerUp_ATOMIC");
  const int atomic = game_.Economy().PowerUpsCatalogue()[1].price_;
  EXPECT_EQ(Coins(), coins - atomic);
  world_.Advance(0.3);
  world_.Screenshot("powerups_after");
  // Back pays back exactly once, however often it is pressed while the gate closes.
  world_.Press("PreMatch/PowerUpWindow/Back");
  world_.ClickAt(world_.Get("PreMatch/PowerUpWindow/Back").WorldCenter());
  EXPECT_EQ(Coins(), coins);
  world_.Advance(0.5);
  EXPECT_FALSE(game_.PowerUpStore().visible);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Plays("coins_refund"), 1);

  // Reopened, the atomic bomb is offered again; bought and played, it stays bought.
  world_.Press("PreMatch/Ready");
  world_.Advance(0.6);
  EXPECT_TRUE(game_.PowerUpStore().powerUpButtonList[1].enabled);
  world_.Press("PreMatch/PowerUpWindow/Panel/Catalogue/PowerUp_ATOMIC");
  world_.Press("PreMatch/PowerUpWindow/Play");
  ASSERT_TRUE(world_.AdvanceUntil([&] { return game_.ActiveLayer() == Marivo_Layer::Game; }, 2));
  const MarivoMatch* match = game_.MatchEngine().CurrentMatch();
  ASSERT_TRUE(match);
  EXPECT_EQ(game_.MatchEngine().Mode(), GameMode::FAKE_ONLINE);
  EXPECT_NE(match->rivalDisplayName_, game_.Economy().Text("bot"));  // a person's name
  EXPECT_EQ(Coins(), coins - atomic);
  ASSERT_FALSE(match->myPowerUps_.empty());
  EXPECT_EQ(match->myPowerUps_[0], Marivo_AttackType::ATOMIC);
}

// The gate winds open, and as its bolts strike home (the controls come on) sparks fly
// from its seam with a hiss of air; the next opening starts without the old sparks.
TEST_F(PreMatchScreenTest, TheGatesBoltsStrikeHomeInSparksAndAHissOfAir) {
  OpenPreMatch();
  const engine::Node& bolts = world_.Get("PreMatch/PowerUpWindow/Panel/Sparks");
  auto flying = [&] {
    size_t n = 0;
    for (const auto& bolt : bolts.Children()) n += bolt->particles()->particles.size();
    return n;
  };
  for (int opening = 0; opening < 2; ++opening) {
    const int mechanic = Plays("gate_mechanic"), air = Plays("gate_air"), clank = Plays("gate_clank");
    Panel().PressReadyButton();
    world_.Advance(PowerUpStore::kEnterSeconds - 0.1);
    EXPECT_EQ(Plays("gate_mechanic"), mechanic + 1) << opening;
    EXPECT_EQ(Plays("gate_air"), air) << opening;
    EXPECT_EQ(flying(), 0u) << "sparks before the bolts struck, opening " << opening;
    engine::Random untouched = *world_.Engine().random;
    world_.Advance(0.15);
    EXPECT_EQ(world_.Engine().random->Range(0, 1 << 30), untouched.Range(0, 1 << 30))
        << "the sparks drew from the run's random source, opening " << opening;
    EXPECT_EQ(Plays("gate_clank"), clank + 1) << opening;
    EXPECT_EQ(Plays("gate_air"), air + 1) << opening;
    EXPECT_GT(flying(), 0u) << opening;
    if (opening == 0) {
      world_.Advance(0.1);
      world_.Screenshot("powerups_gate_sparks");
    }
    // Closed and opened again at once: the sparks of this opening do not stay.
    game_.PowerUpStore().PressBackButton();
    world_.Advance(PowerUpStore::kExitSeconds + 0.05);
  }
}

// Signed in to game services, the pre-match screen names the player; signed out it shows
// no name rather than a made-up one.
TEST(PreMatchName, ASignedInPlayerIsNamedAndASignedOutOneIsNot) {
  struct Case {
    bool signedIn;
    std::string name, shown;
  };
  const Case cases[] = {{true, "Ana Lucía", "Ana Lucía"},
                        {false, "Ana Lucía", ""},
                        {true, "Admiral Ottoline Waterhouse", "Admiral Ottoli\u2026"}};
  for (const Case& c : cases) {
    const bool signedIn = c.signedIn;
    testing_support::World world(5);
    platform::LoopbackServices services;
    platform::LoopbackGameServices player(services, world.Engine().mainThread, c.name);
    GameManager game(world.Engine());
    GameScreen screen(world.Engine(), game, world.Root());
    game.SetScreen(&screen);
    if (signedIn) game.SetClients({nullptr, nullptr, &player});
    ASSERT_EQ(game.StartUp(), "");
    if (signedIn) {
      ASSERT_TRUE(world.AdvanceUntil([&] { return player.IsInitialized(); }, 2));
    }
    world.Advance(0.6);
    world.Press("FrontEnd/MainMenu/Buttons/Practice");
    world.Advance(1.5);
    ASSERT_EQ(game.ActiveLayer(), Marivo_Layer::PreMatch);
    EXPECT_EQ(game.PreMatchView().Root().Find("Name")->GetLabel().text, c.shown) << c.name;
    // A long name keeps to its line.
    headless::PngRenderer png(*world.Engine().resources);
    ASSERT_TRUE(png.Draw(world.Engine().scene)) << png.Error();
    for (const auto& overflow : png.LabelOverflows()) ADD_FAILURE() << c.name << ": " << overflow;
    if (signedIn && c.name == "Ana Lucía") {
      game.Coach().Skip();  // the first tip covers the header
      world.Advance(0.5);
      world.Screenshot("prematch_signed_in");
    }
    game.SetScreen(nullptr);
  }
}

}  // namespace
}  // namespace Marivo
