// The player's power-ups in a match: pressing one to aim, the allowed ranges, the triple's
// missiles, the timer completing an aim, the cooldown and its restored sound, and the
// voice lines that take turns.

#include <gtest/gtest.h>

#include <set>

#include "game/match/match_fixture.h"
#include "game/powerups/attack_patterns.h"

namespace Marivo::testing {
namespace {

using T = Marivo_AttackType;

class PowerUpsInMatchTest : public MatchTest {
 protected:
  // A practice match on the player's turn with a skin of `tier` slots holding `loadout`.
  void StartWith(int skin, std::vector<T> loadout) {
    economy.UnlockShip(skin);
    economy.SetLoadout(loadout);
    StartPracticeMatch(GameMode::PRACTICE, Side::Player);
    gm.OpponentsElements().InitHUD(gm, &Match().rivalShips_, true);
    RunOpening();
  }
  PowerUpInGame& Button(int slot) { return gm.OpponentsElements().powerUpList[static_cast<size_t>(slot)]; }
  // The power-up view's event that lets the board take the aim.
  void Press(int slot) {
    gm.PressPowerUp(slot);
    gm.InGameAnimations().EnablePowerUpView();
  }
  int Plays(const std::string& clip) {
    const auto& counts = static_cast<engine::SimulatedAudio&>(*engine_.audio).PlayCounts();
    const auto it = counts.find(clip);
    return it == counts.end() ? 0 : it->second;
  }
  std::set<std::pair<int, int>> Clickable() {
    std::set<std::pair<int, int>> out;
    for (const Square& s : Rivals())
      if (s.isClickable) out.insert({s.row_, s.col_});
    return out;
  }
};

TEST_F(PowerUpsInMatchTest, AnEmptySlotNeverPressesAndAPressedOneBlocksTheOthers) {
  StartWith(6, {T::ATOMIC, T::BASIC, T::BURST});  // tier 3
  EXPECT_EQ(Button(1).GetStatus(), PowerUpStatus::EMPTY);
  gm.PressPowerUp(1);
  EXPECT_FALSE(gm.PowerUpAttack());
  gm.PressPowerUp(0);
  EXPECT_EQ(Button(0).GetStatus(), PowerUpStatus::PRESSED);
  EXPECT_TRUE(gm.PowerUpAttack());
  EXPECT_FALSE(Match().clickTime_);  // until the aiming view is up
  EXPECT_EQ(screen.Count("UsePowerUp"), 1);
  // Another power-up while the first is aimed: nothing.
  gm.InGameAnimations().EnablePowerUpView();
  gm.PressPowerUp(2);
  EXPECT_EQ(Button(2).GetStatus(), PowerUpStatus::ENABLED);
  EXPECT_EQ(gm.NextPowerUpAttackType(), T::ATOMIC);
  EXPECT_EQ(screen.Count("UsePowerUp"), 1);
}

TEST_F(PowerUpsInMatchTest, EachKindMarksItsOwnRangeAndTheCurtainIsSizedForIt) {
  struct Case {
    T type;
    int rowLow, rowHigh, colLow, colHigh;
    engine::Vec2 hole;
  };
  for (const Case& c : {Case{T::ATOMIC, 1, 8, 1, 8, {41, 41}}, Case{T::BURST, 2, 7, 0, 9, {51, 31}}}) {
    StartWith(3, {c.type, T::BASIC});
    gm.Attack(true, Marivo_AttackInfo(T::BASIC, {{4, 4}}));  // revealed squares may lie inside the pattern
    Press(0);
    std::set<std::pair<int, int>> expected;
    for (int r = c.rowLow; r <= c.rowHigh; ++r)
      for (int col = c.colLow; col <= c.colHigh; ++col) expected.insert({r, col});
    EXPECT_EQ(Clickable(), expected);
    EXPECT_EQ(gm.Curtain().holeScale, c.hole);
    EXPECT_TRUE(gm.Curtain().reticleShown);
    EXPECT_EQ(gm.AtomicScreenEffectShown(), c.type == T::ATOMIC);
    gm.ClickOnSquare(4, 4, false);
    EXPECT_EQ(gm.NextPowerUpAttackCoords(), (std::vector<RowCol>{{4, 4}}));
    EXPECT_TRUE(Clickable().empty());
    EXPECT_EQ(Button(0).GetStatus(), PowerUpStatus::COOLDOWN);
    EXPECT_EQ(screen.Count("PowerUpAttackDefined"), 1);
    gm.InGameAnimations().HidePowerAttackReticulas();
    gm.InGameAnimations().DoSpecialAttack();
    EXPECT_EQ(gm.Stats().powerUpsFiredByPlayer, 1);
    EXPECT_TRUE(Match().clickTime_ == false);
    gm.DropMatch();
    screen.triggers.clear();
  }
}

TEST_F(PowerUpsInMatchTest, WithTwoUnrevealedSquaresLeftATripleAttackHasTwoMissilesAndTwoPlanes) {
  StartWith(0, {T::TRIPLE});
  UncoverSquaresByHand();
  for (Square& s : Rivals()) s.isRevealed = true;
  Rivals().At(0, 0).isRevealed = false;  // the 4-ship's first square
  Rivals().At(9, 9).isRevealed = false;  // water
  Press(0);
  EXPECT_EQ(gm.Missiles().missileList.size(), 2u);
  EXPECT_TRUE(gm.Missiles().shown);
  EXPECT_EQ(Clickable(), (std::set<std::pair<int, int>>{{0, 0}, {9, 9}}));
  gm.ClickOnSquare(9, 9, false);
  gm.ClickOnSquare(9, 9, false);  // the same square again is ignored
  EXPECT_EQ(gm.Missiles().nextMissileIndex, 1);
  EXPECT_TRUE(gm.NextPowerUpAttackCoords().empty());
  gm.ClickOnSquare(0, 0, false);
  EXPECT_EQ(gm.NextPowerUpAttackCoords(), (std::vector<RowCol>{{9, 9}, {0, 0}}));
  EXPECT_FALSE(gm.Missiles().shown);
  gm.InGameAnimations().DoSpecialAttack();
  Run(0.05);
  EXPECT_EQ(screen.triple.size(), 1u);  // the first plane starts at once, the second a second later
  Run(1.0);
  EXPECT_EQ(screen.triple.size(), 2u);
}

TEST_F(PowerUpsInMatchTest, TheTimerCompletesATripleAimThatHadOneSquareAndAddsNothingToAFullOne) {
  StartWith(0, {T::TRIPLE});
  Press(0);
  gm.ClickOnSquare(5, 5, false);
  Run(gm.turnTime - 0.5);
  EXPECT_EQ(screen.Count("PowerUpAttackDefined"), 0);  // aiming got the whole turn time again
  Run(0.6);
  ASSERT_EQ(gm.NextPowerUpAttackCoords().size(), 3u);
  EXPECT_EQ(gm.NextPowerUpAttackCoords()[0], RowCol(5, 5));
  EXPECT_NE(gm.NextPowerUpAttackCoords()[1], gm.NextPowerUpAttackCoords()[2]);
  EXPECT_EQ(screen.Count("PowerUpAttackDefined"), 1);
  gm.AutoPowerUpAttack();  // once complete, nothing more is added
  EXPECT_EQ(gm.NextPowerUpAttackCoords().size(), 3u);
  EXPECT_EQ(screen.Count("PowerUpAttackDefined"), 1);
}

// A stall of seconds just after a power-up was picked: the next frame comes when the whole
// turn has passed, before the aiming view was up to light its targets. The timer's aim
// still completes with squares the pattern allows, fires once through the model, and the
// view coming up late opens no second aim.
TEST_F(PowerUpsInMatchTest, TheTimerCompletesAnAimWhoseTargetsWereNotShownYetAndTheLateViewOpensNoSecondAim) {
  for (T type : {T::TRIPLE, T::ATOMIC, T::BURST}) {
    SCOPED_TRACE(AttackTypeName(type));
    StartWith(0, {type});
    gm.PressPowerUp(0);  // and no aiming view yet
    ASSERT_TRUE(gm.PowerUpAttack());
    Clock().Advance(gm.turnTime + 1);
    Frame();
    ASSERT_EQ(screen.Count("PowerUpAttackDefined"), 1) << "the turn ran out and the aim was never completed";
    const std::vector<RowCol> aim = gm.NextPowerUpAttackCoords();
    ASSERT_EQ(aim.size(), type == T::TRIPLE ? 3u : 1u);
    EXPECT_TRUE(IsWellFormedAttack(Marivo_AttackInfo(type, aim)));
    EXPECT_EQ(Button(0).GetStatus(), PowerUpStatus::COOLDOWN);
    // The aiming view comes up late: nothing lights up and no click is taken.
    gm.InGameAnimations().EnablePowerUpView();
    EXPECT_TRUE(Clickable().empty());
    EXPECT_FALSE(Match().clickTime_);
    for (int r = 0; r < GRID_SIZE; ++r)
      for (int c = 0; c < GRID_SIZE; ++c) gm.ClickOnSquare(r, c, false);
    gm.AutoPowerUpAttack();
    EXPECT_EQ(gm.NextPowerUpAttackCoords(), aim);
    EXPECT_EQ(screen.Count("PowerUpAttackDefined"), 1);
    gm.InGameAnimations().DoSpecialAttack();
    EXPECT_EQ(gm.Stats().powerUpsFiredByPlayer, 1);
    ASSERT_FALSE(gm.Model()->Record().commands.empty());
    const RecordedCommand& fired = gm.Model()->Record().commands.back();
    EXPECT_EQ(fired.command.side, Side::Player);
    EXPECT_EQ(fired.command.attack.type_, type);
    EXPECT_FALSE(Logged("ATTACK IGNORED"));
    gm.DropMatch();
    screen.triggers.clear();
  }
}

TEST_F(PowerUpsInMatchTest, ACooldownOfTwoCountsTheOwnersTurnsAndRestoresWithOneSound) {
  StartWith(6, {T::ATOMIC, T::BURST, T::TRIPLE});
  for (int slot : {0, 1}) {  // as from a catalogue cooldown of 2
    Button(slot).catalogueCooldown = Button(slot).coldown_ = 2;
    Button(slot).SetStatus(PowerUpStatus::COOLDOWN);
  }
  EXPECT_EQ(Button(0).coldown_, 2);
  gm.InGameAnimations().UpdateRivalsCooldowns();  // the rival's turns do not count for the player
  EXPECT_EQ(Button(0).coldown_, 2);
  gm.InGameAnimations().UpdatePlayersCooldowns();
  EXPECT_EQ(Button(0).coldown_, 1);
  EXPECT_EQ(Button(0).GetStatus(), PowerUpStatus::COOLDOWN);
  EXPECT_EQ(Plays("powerup_restored"), 0);
  gm.InGameAnimations().UpdatePlayersCooldowns();
  EXPECT_EQ(Button(0).GetStatus(), PowerUpStatus::ENABLED);
  EXPECT_EQ(Button(1).GetStatus(), PowerUpStatus::ENABLED);
  EXPECT_EQ(Plays("powerup_restored"), 1);  // two restored at one step, one sound
  EXPECT_EQ(Button(2).GetStatus(), PowerUpStatus::ENABLED);
}

TEST_F(PowerUpsInMatchTest, TheVoiceLinesComeInAShuffledOrderWithoutRepeatsThenRepeatIt) {
  StartWith(0, {T::TRIPLE});
  std::vector<std::string> heard;
  const std::vector<std::string> clips = gm.PowerUpIntroClips();
  for (int i = 0; i < 6; ++i) {
    heard.push_back(clips[static_cast<size_t>(gm.NextPowerUpIntroClipIndex())]);
    gm.PlayPowerUpIntroVoice();
  }
  EXPECT_EQ(std::set<std::string>(heard.begin(), heard.begin() + 3).size(), 3u);
  EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + 3, heard.begin() + 3));
  for (const std::string& clip : clips) EXPECT_EQ(Plays(clip), 2) << clip;
}

}  // namespace
}  // namespace Marivo::testing
