/*
 * Drives MatchModel with commands and checks turns, cooldowns, events, the record and the
 * refusals. Most tests start from TwoFleets, vary the setup if needed, create a model and then
 * alternate the sides, using UnrevealedWater to get a miss that passes the turn. Hits with plain
 * shots keep the turn, while the special attacks fired here pass it. A slot's cooldown is loaded
 * when it fires and steps down when its owner's next turn begins, so the order of the commands
 * decides the numbers expected.
 */
#include "game/model/match_model.h"

#include <gtest/gtest.h>

#include "support/fleets.h"
#include "engine/random.h"
#include "game/board/random_fleet.h"
#include "game/board/ship_geometry.h"
#include "game/model/match_replay.h"

namespace Marivo {
namespace {

using testing::RandomFleet;
using testing::UnrevealedWater;

using T = Marivo_AttackType;


// The player fires first; it carries an atomic bomb (2 turns) and a burst (3 turns), the
// rival a triple strike (1 turn).
MatchSetup TwoFleets() {
  MatchSetup setup;
  setup.mode = "PRACTICE";
  setup.seed = 7;
  setup.names = {"Ana", "Bot"};
  // The same arguments must give the same fleets on each call: the refusal test finds a water
  // square in one model and fires at it in another.
  setup.fleets = {RandomFleet(1), RandomFleet(2)};
  // A slot is its type, its cooldown and the turns left; 0 left means it can be fired from the
  // first turn.
  setup.loadouts[0].slots = {{T::ATOMIC, 2, 0}, {T::BURST, 3, 0}};
  setup.loadouts[1].slots = {{T::TRIPLE, 1, 0}};
  setup.first = Side::Player;
  return setup;
}

// Lists the squares ship by ship, so firing down the list finishes one ship before starting the
// next. The result is a separate vector, which lets the caller change the model while going
// through it.
std::vector<RowCol> ShipSquares(const std::vector<Ship>& fleet) {
  std::vector<RowCol> squares;
  for (const Ship& ship : fleet)
    for (const RowCol& rc : GetShipSquaresCoords(ship)) squares.push_back(rc);
  return squares;
}


TEST(MatchModel, PlaysAWholeMatchFromCommandsAlone) {
  auto model = MatchModel::Create(TwoFleets());
  ASSERT_TRUE(model);
  std::vector<MatchEvent> heard;
  // Attached before the first command, so the event counts at the end can be compared with the
  // whole record.
  model->Listen([&heard](const MatchEvent& e) { heard.push_back(e); });

  // A miss passes the turn; the rival fires its triple strike, which passes it back.
  auto miss = model->Apply(MatchCommand::Shot(Side::Player, UnrevealedWater(model->Board(Side::Rival))));
  ASSERT_TRUE(miss.Accepted());
  EXPECT_TRUE(miss.turnPasses);
  EXPECT_EQ(model->Turn(), Side::Rival);
  EXPECT_EQ(miss.result, "m next:rival");

  const RowCol a = UnrevealedWater(model->Board(Side::Player));
  auto triple = model->Apply(MatchCommand::Special(Side::Rival, {T::TRIPLE, {a}}));
  ASSERT_TRUE(triple.Accepted()) << RefusalText(triple.refusal);
  // The cooldown is loaded on firing and is not stepped by the turn passing to the player; it
  // waits for the rival's own next turn.
  EXPECT_EQ(model->LoadoutOf(Side::Rival).slots[0].left, 1);
  EXPECT_EQ(model->Turn(), Side::Player);

  // The atomic bomb goes into cooldown; the rival's triple strike is charged again when
  // its turn begins.
  auto atomic = model->Apply(MatchCommand::Special(Side::Player, {T::ATOMIC, {{1, 1}}}, 0));
  ASSERT_TRUE(atomic.Accepted()) << RefusalText(atomic.refusal);
  // Firing ends the player's turn, so its own slot stays at the full 2, while the rival's goes
  // from 1 to 0 because the rival's turn begins.
  EXPECT_EQ(model->LoadoutOf(Side::Player).slots[0].left, 2);
  EXPECT_EQ(model->LoadoutOf(Side::Rival).slots[0].left, 0);
  // The rival's miss starts the player's turn, which steps the atomic bomb from 2 to 1.
  model->Apply(MatchCommand::Shot(Side::Rival, UnrevealedWater(model->Board(Side::Player))));
  EXPECT_EQ(model->LoadoutOf(Side::Player).slots[0].left, 1);

  // Then every ship square of the rival: each hit keeps the turn, the last wins.
  int sinkings = 0;
  for (const RowCol& rc : ShipSquares(model->Fleet(Side::Rival))) {
    // The atomic bomb may already have uncovered ship squares; a shot at one of those would be
    // refused and stop the test.
    if (model->Board(Side::Rival).At(rc).isRevealed) continue;
    auto hit = model->Apply(MatchCommand::Shot(Side::Player, rc));
    ASSERT_TRUE(hit.Accepted()) << RefusalText(hit.refusal);
    EXPECT_FALSE(hit.turnPasses);
    sinkings += static_cast<int>(hit.outcome.shipIndexesToExplode.size());
  }
  // Ships sunk by the atomic bomb are not in the loop's count, so both parts are needed to reach
  // the fleet's ten.
  EXPECT_EQ(sinkings + static_cast<int>(atomic.outcome.shipIndexesToExplode.size()), 10);
  EXPECT_TRUE(model->Over());
  EXPECT_EQ(model->Winner(), Side::Player);
  EXPECT_EQ(model->ShipsAfloat(Side::Rival), 0);
  EXPECT_EQ(model->ShipsAfloat(Side::Player), 10);
  EXPECT_TRUE(model->Record().commands.back().result.ends_with("won:player"));

  auto count = [&heard](MatchEventKind kind) {
    return std::count_if(heard.begin(), heard.end(), [kind](const MatchEvent& e) { return e.kind == kind; });
  };
  EXPECT_EQ(count(MatchEventKind::ShipSunk), 10);
  EXPECT_EQ(count(MatchEventKind::MatchOver), 1);
  // The four are the player's miss, the triple strike, the atomic bomb and the rival's miss. The
  // closing run of hits adds none, not even with the winning shot.
  EXPECT_EQ(count(MatchEventKind::TurnPassed), 4);
  // Holds because no command here was refused and none was a Leave: plain and special attacks
  // alike give one resolved shot each.
  EXPECT_EQ(count(MatchEventKind::ShotResolved), static_cast<long>(model->Record().commands.size()));
  EXPECT_GT(count(MatchEventKind::SurroundingsRevealed), 0);
}

// Each refused command says why and leaves the model as it was.
TEST(MatchModel, RefusedCommandsChangeNothing) {
  struct Case {
    const char* what;
    // Left empty when the opening position will do.
    std::function<void(MatchModel&)> before;  // brings the model to the state the case needs
    MatchCommand command;
    Refusal refusal;
  };
  auto missOnce = [](MatchModel& m) { m.Apply(MatchCommand::Shot(Side::Player, UnrevealedWater(m.Board(Side::Rival)))); };
  // Taken from a throwaway model, then used in the cases' own models, which hold the same fleets.
  const RowCol water = UnrevealedWater(MatchModel::Create(TwoFleets())->Board(Side::Rival));
  // The board ends at index 9 both ways. An atomic centre in row 0 would need row -1, and a burst
  // centred in row 8 would cover rows 6 to 10, so both are refused although the centre itself is
  // on the board. The cases that bring the turn back to the player first do so because the refusal
  // would otherwise be OutOfTurn.
  const std::vector<Case> cases = {
      {"plain shot off the board", nullptr, MatchCommand::Shot(Side::Player, {10, 3}), Refusal::OffTheBoard},
      {"plain shot at a negative row", nullptr, MatchCommand::Shot(Side::Player, {-1, 0}), Refusal::OffTheBoard},
      {"atomic centre on the edge", nullptr, MatchCommand::Special(Side::Player, {T::ATOMIC, {{0, 4}}}),
       Refusal::OffTheBoard},
      {"burst centre in row 8", nullptr, MatchCommand::Special(Side::Player, {T::BURST, {{8, 4}}}),
       Refusal::OffTheBoard},
      {"triple strike of four squares", nullptr,
       MatchCommand::Special(Side::Player, {T::TRIPLE, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}}), Refusal::OffTheBoard},
      {"a revealed square",
       [water](MatchModel& m) {
         m.Apply(MatchCommand::Shot(Side::Player, water));
         // The rival has to miss as well, to give the turn back before the square is tried again.
         m.Apply(MatchCommand::Shot(Side::Rival, UnrevealedWater(m.Board(Side::Player))));
       },
       MatchCommand::Shot(Side::Player, water), Refusal::SquareRevealed},
      {"a special attack not in the loadout", nullptr, MatchCommand::Special(Side::Player, {T::TRIPLE, {{3, 3}}}),
       Refusal::NotInLoadout},
      {"a slot that holds another type", nullptr, MatchCommand::Special(Side::Player, {T::BURST, {{3, 3}}}, 0),
       Refusal::NotInLoadout},
      {"a special attack in cooldown",
       [](MatchModel& m) {
         m.Apply(MatchCommand::Special(Side::Player, {T::ATOMIC, {{4, 4}}}));
         // This starts the player's next turn and takes the bomb from 2 to 1, one turn short of
         // being charged.
         m.Apply(MatchCommand::Shot(Side::Rival, UnrevealedWater(m.Board(Side::Player))));
       },
       MatchCommand::Special(Side::Player, {T::ATOMIC, {{4, 4}}}), Refusal::InCooldown},
      {"out of turn", nullptr, MatchCommand::Shot(Side::Rival, {0, 0}), Refusal::OutOfTurn},
      {"out of turn after a miss", missOnce, MatchCommand::Shot(Side::Player, {9, 9}), Refusal::OutOfTurn},
      {"a plain shot that is not BASIC", nullptr,
       {CommandKind::Shot, Side::Player, {T::ATOMIC, {{4, 4}}}, std::nullopt, 0}, Refusal::WrongKind},
      {"a special attack that is BASIC", nullptr, MatchCommand::Special(Side::Player, {T::BASIC, {{4, 4}}}),
       Refusal::WrongKind},
      {"an unknown attack type", nullptr,
       MatchCommand::Special(Side::Player, {static_cast<T>(7), {{4, 4}}}), Refusal::UnknownType},
      {"a shot after the end", [](MatchModel& m) { m.Apply(MatchCommand::Leave(Side::Rival)); },
       MatchCommand::Shot(Side::Player, {0, 0}), Refusal::MatchOver},
      {"leaving after the end", [](MatchModel& m) { m.Apply(MatchCommand::Leave(Side::Player)); },
       MatchCommand::Leave(Side::Rival), Refusal::MatchOver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = MatchModel::Create(TwoFleets());
    ASSERT_TRUE(model);
    // Runs before the listener is attached, so the preparing commands add nothing to the count of
    // events heard.
    if (c.before) c.before(*model);
    int heard = 0;
    model->Listen([&heard](const MatchEvent&) { ++heard; });
    // Three views of the state are kept, since a refused command could leave the board alone and
    // still add to the record or alter the setup.
    const std::string state = model->Describe();
    const std::string record = WriteRecord(model->Record());
    const MatchSetup setup = model->Setup();
    // Check must give the same answer as Apply, and neither may change anything; the comparisons
    // below cover both calls.
    EXPECT_EQ(model->Check(c.command), c.refusal);
    const auto applied = model->Apply(c.command);
    EXPECT_EQ(applied.refusal, c.refusal) << RefusalText(applied.refusal);
    EXPECT_TRUE(applied.events.empty());
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(model->Describe(), state);
    EXPECT_EQ(WriteRecord(model->Record()), record);
    EXPECT_EQ(model->Setup(), setup);
  }
}

TEST(MatchModel, AnUncheckedLoadoutFiresAnySpecialAttackAnyTime) {
  MatchSetup setup = TwoFleets();
  // No slots at all and the unchecked flag set, so neither the slot lookup nor a cooldown can stop
  // the attack.
  setup.loadouts[1] = Loadout{{}, true};
  setup.first = Side::Rival;
  auto model = MatchModel::Create(setup);
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->Apply(MatchCommand::Special(Side::Rival, {T::BURST, {{4, 4}}})).Accepted());
  model->Apply(MatchCommand::Shot(Side::Player, UnrevealedWater(model->Board(Side::Rival))));
  // The same centre a second time: squares already revealed do not make a special attack refused,
  // unlike a plain shot.
  EXPECT_TRUE(model->Apply(MatchCommand::Special(Side::Rival, {T::BURST, {{4, 4}}})).Accepted());
}

TEST(MatchModel, RefusesFleetsAndLoadoutsThatBreakTheRules) {
  MatchSetup touching = TwoFleets();
  // Puts two ships on the same squares. Index 1 is the rival, which is the side the error has to
  // name.
  touching.fleets[1][1] = touching.fleets[1][0];
  std::string error;
  EXPECT_FALSE(MatchModel::Create(touching, &error));
  EXPECT_NE(error.find("rival's fleet"), std::string::npos) << error;

  MatchSetup shortFleet = TwoFleets();
  // Leaves nine ships where the rules ask for ten.
  shortFleet.fleets[0].pop_back();
  EXPECT_FALSE(MatchModel::Create(shortFleet, &error));
  EXPECT_NE(error.find("player's fleet"), std::string::npos) << error;

  MatchSetup noCooldown = TwoFleets();
  noCooldown.loadouts[0].slots[0].cooldown = 0;
  EXPECT_FALSE(MatchModel::Create(noCooldown, &error));
  EXPECT_NE(error.find("cooldown"), std::string::npos) << error;
}

TEST(MatchModel, CooldownsStepOncePerTurnOfTheirOwner) {
  auto model = MatchModel::Create(TwoFleets());
  ASSERT_TRUE(model);
  // The slot is named by its index here: 1 is the burst, with a cooldown of 3.
  ASSERT_TRUE(model->Apply(MatchCommand::Special(Side::Player, {T::BURST, {{4, 0}}}, 1)).Accepted());
  EXPECT_EQ(model->LoadoutOf(Side::Player).slots[1].left, 3);
  std::vector<int> left;
  for (int turn = 0; turn < 3; ++turn) {
    // The rival misses; the player's turn begins, then it misses too.
    ASSERT_TRUE(model->Apply(MatchCommand::Shot(Side::Rival, UnrevealedWater(model->Board(Side::Player)))).Accepted());
    left.push_back(model->LoadoutOf(Side::Player).slots[1].left);
    // After the third rival miss the player must not shoot, or the turn would be gone when the
    // burst is fired again below. The timer's shot is a miss too and passes the turn like a plain
    // one.
    if (turn < 2) {
      ASSERT_TRUE(model->Apply(MatchCommand::TimerShot(Side::Player, UnrevealedWater(model->Board(Side::Rival)))).Accepted());
    }
  }
  // Read just after each of the player's turns begins: 3 steps to 2, 1 and 0, and at 0 the burst
  // is accepted again.
  EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
  EXPECT_TRUE(model->Apply(MatchCommand::Special(Side::Player, {T::BURST, {{4, 0}}}, 1)).Accepted());
}

}  // namespace
}  // namespace Marivo
