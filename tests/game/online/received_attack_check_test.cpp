// The checks a rival's attack from the network passes before it is queued.

#include "game/online/received_attack_check.h"

#include <gtest/gtest.h>

#include "engine/random.h"
#include "game/board/random_fleet.h"
#include "game/model/match_model.h"

namespace Marivo {
namespace {

using T = Marivo_AttackType;

TEST(ReceivedAttackCheckTest, AttacksByTheirTargetRules) {
  Grid board;
  board.At(4, 4).isRevealed = true;
  const std::vector<Marivo_AttackType> loadout = {T::TRIPLE, T::ATOMIC};
  struct Case {
    Marivo_AttackInfo attack;
    bool accepted;
  } cases[] = {
      {{T::BASIC, {{0, 0}}}, true},
      {{T::BASIC, {{9, 9}}}, true},
      {{T::BASIC, {{4, 4}}}, false},   // already revealed
      {{T::BASIC, {{10, 0}}}, false},  // off the board
      {{T::BASIC, {{0, -1}}}, false},
      {{T::BASIC, {}}, false},
      {{T::BASIC, {{1, 1}, {2, 2}}}, false},  // a plain shot is one square
      {{T::TRIPLE, {{0, 0}}}, true},          // one to three squares
      {{T::TRIPLE, {{0, 0}, {4, 4}, {9, 9}}}, true},
      {{T::TRIPLE, {{0, 0}, {0, 0}}}, false},  // repeated
      {{T::TRIPLE, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, false},
      {{T::ATOMIC, {{1, 8}}}, true},
      {{T::ATOMIC, {{0, 5}}}, false},  // centre in rows and columns 1-8
      {{T::ATOMIC, {{5, 9}}}, false},
      {{T::BURST, {{2, 0}}}, false},           // not carried
      {{static_cast<T>(7), {{2, 2}}}, false},  // no such attack
  };
  for (const Case& c : cases) {
    const auto fault = ReceivedAttackFault(c.attack, &board, loadout);
    EXPECT_EQ(!fault.has_value(), c.accepted) << static_cast<int>(c.attack.type_) << " with "
                                              << c.attack.rowCols_.size() << " squares: " << fault.value_or("");
  }
}

TEST(ReceivedAttackCheckTest, BurstCentreRowsAndAnUnknownLoadout) {
  const std::vector<Marivo_AttackType> burst = {T::BURST};
  EXPECT_EQ(ReceivedAttackFault({T::BURST, {{2, 0}}}, nullptr, burst), std::nullopt);
  EXPECT_EQ(ReceivedAttackFault({T::BURST, {{7, 9}}}, nullptr, burst), std::nullopt);
  EXPECT_TRUE(ReceivedAttackFault({T::BURST, {{1, 5}}}, nullptr, burst));
  EXPECT_TRUE(ReceivedAttackFault({T::BURST, {{8, 5}}}, nullptr, burst));
  // Before the rival's information has come there is no loadout: no power-up passes.
  EXPECT_TRUE(ReceivedAttackFault({T::BURST, {{4, 4}}}, nullptr, std::nullopt));
  // Before the boards exist nothing is revealed yet.
  EXPECT_EQ(ReceivedAttackFault({T::BASIC, {{4, 4}}}, nullptr, std::nullopt), std::nullopt);
}

// Once the match model exists it judges, whoever's turn it is: an uncovered square, a
// power-up not carried and one still recharging are dropped.
TEST(ReceivedAttackCheckTest, TheMatchModelJudgesOnceItExists) {
  MatchSetup setup;
  engine::Random random(3);
  for (auto& fleet : setup.fleets) {
    Grid scratch;
    GetRandomShipsInfo(scratch, fleet, random);
  }
  setup.loadouts[1].slots = {{T::ATOMIC, 2, 0}};
  setup.first = Side::Rival;
  auto model = MatchModel::Create(setup);
  ASSERT_TRUE(model);
  const Grid empty;
  EXPECT_EQ(ReceivedAttackFault({T::ATOMIC, {{4, 4}}}, model.get(), &empty, std::nullopt), std::nullopt);
  ASSERT_TRUE(model->Apply(MatchCommand::Special(Side::Rival, {T::ATOMIC, {{4, 4}}})).Accepted());
  // The player's turn now: the next attack is judged by its rules all the same.
  EXPECT_EQ(ReceivedAttackFault({T::ATOMIC, {{4, 4}}}, model.get(), &empty, std::nullopt),
            std::string(RefusalText(Refusal::InCooldown)));
  EXPECT_EQ(ReceivedAttackFault({T::BURST, {{4, 4}}}, model.get(), &empty, std::nullopt),
            std::string(RefusalText(Refusal::NotInLoadout)));
  EXPECT_EQ(ReceivedAttackFault({T::BASIC, {{4, 4}}}, model.get(), &empty, std::nullopt),
            std::string(RefusalText(Refusal::SquareRevealed)));
  EXPECT_EQ(ReceivedAttackFault({T::BASIC, {{0, 10}}}, model.get(), &empty, std::nullopt),
            std::string(RefusalText(Refusal::OffTheBoard)));
  EXPECT_EQ(ReceivedAttackFault({T::BASIC, {{9, 0}}}, model.get(), &empty, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace Marivo
