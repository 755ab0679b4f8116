// The seats: each side's attacks reach the match as commands of their own kind, whoever
// fires them, and the internal test script fires from the rival's seat before the
// computer chooses for itself.

#include <gtest/gtest.h>

#include "game/diagnostics/internal_test.h"
#include "match_fixture.h"

namespace Marivo::testing {
namespace {

using T = Marivo_AttackType;

class SeatsTest : public MatchTest {
 protected:
  MatchCommand LastCommand() {
    const auto& commands = gm.Model()->Record().commands;
    EXPECT_FALSE(commands.empty());
    return commands.empty() ? MatchCommand{} : commands.back().command;
  }
};

TEST_F(SeatsTest, ThePlayersTapTimerAndAimAreCommandsOfTheirOwnKind) {
  economy.UnlockShip(3);
  economy.SetLoadout({T::BURST, T::ATOMIC});
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  RunOpening();
  gm.ClickOnSquare(0, 0, false);  // a hit: the turn stays
  EXPECT_EQ(LastCommand().kind, CommandKind::Shot);
  EXPECT_EQ(LastCommand().attack.rowCols_, (std::vector<RowCol>{{0, 0}}));
  gm.ContinueTurn();
  Run(gm.turnTime + 0.1);  // nobody taps: the timer shoots
  EXPECT_EQ(LastCommand().kind, CommandKind::TimerShot);
  EXPECT_EQ(LastCommand().side, Side::Player);

  // The aim of the second slot fires from that slot.
  gm.DropMatch();
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  RunOpening();
  gm.PressPowerUp(1);
  gm.InGameAnimations().EnablePowerUpView();
  gm.ClickOnSquare(5, 5, false);
  gm.InGameAnimations().DoSpecialAttack();
  EXPECT_EQ(LastCommand().kind, CommandKind::SpecialAttack);
  EXPECT_EQ(LastCommand().attack.type_, T::ATOMIC);
  EXPECT_EQ(LastCommand().slot, std::optional<int>(1));
}

TEST_F(SeatsTest, TheScriptFiresFromItsFifthEntryInOrderThenTheComputerChoosesAsUsual) {
  if (!kInternalTestAllowed) GTEST_SKIP() << "a release build has no internal test switches";
  gm.INTERNAL_TEST = gm.TEST_SHOOT_ACTIVATED = true;
  gm.TEST_ATTACKS = DefaultTestAttacks();
  gm.TEST_ATTACK_INDEX = 0;  // a new match starts the script at its fifth entry
  StartPracticeMatch(GameMode::PRACTICE, Side::Rival,
                     [](MarivoMatch& match) {
                       match.rivalPowerUps_ = std::vector<T>{T::TRIPLE};
                       match.rivalPowerUpsUses_ = {PowerUpStatus::ENABLED};
                     });
  ASSERT_EQ(gm.TEST_ATTACK_INDEX, 4);
  EXPECT_FALSE(gm.TEST_SHOW_DEBUG);
  const std::vector<TEST_ATTACK> script = DefaultTestAttacks();
  const size_t specials = 3;  // the triple, atomic and burst entries

  for (size_t i = 4; i < 4 + specials; ++i) {
    SCOPED_TRACE(i);
    if (i > 4) {
      // A special attack passed the turn; the player misses and gives it back.
      gm.InGameAnimations().SetYourTurn();
      gm.ClickOnSquare(9, static_cast<int>(i), false);
      gm.InGameAnimations().SetOpponentsTurn();
    }
    Run(3.5);  // the opening or the computer's start, then the 2 s lead-in of a special attack
    EXPECT_TRUE(gm.TEST_SHOW_DEBUG);
    EXPECT_EQ(LastCommand().side, Side::Rival);
    EXPECT_EQ(LastCommand().attack.type_, script[i].type);
    EXPECT_EQ(LastCommand().attack.rowCols_, script[i].coords);
    // More of the script remains: the scripted triple left the rival's triple charged.
    ASSERT_EQ(Match().rivalPowerUpsUses_.size(), 1u);
    EXPECT_EQ(Match().rivalPowerUpsUses_[0], PowerUpStatus::ENABLED);
    EXPECT_EQ(gm.PlayersElements().powerUpList.at(0).GetStatus(), PowerUpStatus::ENABLED);
  }
  EXPECT_EQ(gm.TEST_ATTACK_INDEX, 7);

  // Used up: the computer chooses for itself.
  gm.TEST_ATTACK_INDEX = static_cast<int>(script.size());
  gm.ContinueTurn();
  Run(0.5);
  ASSERT_TRUE(gm.NextAttackInfo());
  EXPECT_FALSE(gm.ScriptedAttacksRemain());
  EXPECT_EQ(gm.TEST_ATTACK_INDEX, static_cast<int>(script.size()));
}

}  // namespace
}  // namespace Marivo::testing
