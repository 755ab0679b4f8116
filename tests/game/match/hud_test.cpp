#include <gtest/gtest.h>

#include "match_fixture.h"

namespace Marivo::testing {
namespace {

using T = Marivo_AttackType;

TEST_F(MatchTest, TheFireSoundLoopsWhileAShipBurnsAndStopsWhenItSinks) {
  StartPracticeMatch();
  HudElements& hud = gm.PlayersElements();  // the crosses of the local fleet
  std::vector<Ship> fleet = KnownFleet();
  fleet[1].partsHit_ = 2;  // a 3-ship hit twice
  hud.UpdateShipCrosses(fleet, 1, true);
  EXPECT_TRUE(hud.isAnyFire);
  ASSERT_TRUE(hud.fireAudioSource_);
  EXPECT_TRUE(hud.fireAudioSource_->IsPlaying());
  EXPECT_FLOAT_EQ(hud.fireAudioSource_->Volume(), 1);
  fleet[1].partsHit_ = 3;
  fleet[1].isSunk_ = true;
  hud.UpdateShipCrosses(fleet, 0, true);
  EXPECT_FALSE(hud.isAnyFire);
  EXPECT_FALSE(hud.fireAudioSource_->IsPlaying());
  EXPECT_EQ(hud.shipsCrosses_[1], (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(hud.shipsCrosses_[0], (engine::Color{1, 1, 1, 1}));

  // With the sound off a refresh never makes the fire audible.
  fleet[2].partsHit_ = 1;
  hud.UpdateShipCrosses(fleet, 1, false);
  EXPECT_FLOAT_EQ(hud.fireAudioSource_->Volume(), 0);
}

TEST_F(MatchTest, TheRivalsHudHoldsOneIconPerTierSlotInLoadoutOrderAndTheCooldownFreesIt) {
  StartPracticeMatch(GameMode::PRACTICE, Side::Rival, [](MarivoMatch& match) {
    match.rivalShipIndex_ = 6;  // a tier-3 skin
    match.rivalPowerUps_ = std::vector<T>{T::BURST, T::TRIPLE, T::ATOMIC};
    match.rivalPowerUpsUses_.assign(3, PowerUpStatus::ENABLED);
  });
  gm.PlayersElements().InitHUD(gm, &Match().myShips_, false);
  auto& icons = gm.PlayersElements().powerUpList;
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[0].attackType_, T::BURST);
  EXPECT_EQ(icons[2].attackType_, T::ATOMIC);
  EXPECT_FALSE(icons[0].clickable);  // the rival's buttons never take presses
  EXPECT_EQ(icons[0].name, "PowerUp_BURST");

  // The rival fires its triple attack: slot 1 cools down on the record and the HUD.
  Match().SetStatus(MatchStatus::OTHERS_TURN);
  gm.QueueRivalAttack(Marivo_AttackInfo(T::TRIPLE, {{9, 9}, {9, 8}, {9, 7}}));
  Frame();
  Run(2.1);
  EXPECT_EQ(Match().rivalPowerUpsUses_[1], PowerUpStatus::COOLDOWN);
  EXPECT_EQ(icons[1].GetStatus(), PowerUpStatus::COOLDOWN);
  const int cooldown = economy.PowerUpInfo(T::TRIPLE)->cooldown_;
  EXPECT_EQ(icons[1].coldown_, cooldown);
  for (int step = 1; step < cooldown; ++step) {
    gm.InGameAnimations().UpdateRivalsCooldowns();
    EXPECT_EQ(icons[1].coldown_, cooldown - step);
    EXPECT_EQ(Match().rivalPowerUpsUses_[1], PowerUpStatus::COOLDOWN);
  }
  gm.InGameAnimations().UpdateRivalsCooldowns();  // the computer may use it again at once
  EXPECT_EQ(Match().rivalPowerUpsUses_[1], PowerUpStatus::ENABLED);
  EXPECT_EQ(icons[1].GetStatus(), PowerUpStatus::ENABLED);
}

TEST(PowerUpInGame, StatesAndTheCooldownCount) {
  const Marivo_PowerUpInfo info{T::ATOMIC, 300, "powerup_atomic", "powerup_1", 2};
  PowerUpInGame player;
  player.Initialize(false, 0, T::ATOMIC, &info);
  EXPECT_EQ(player.GetStatus(), PowerUpStatus::ENABLED);
  EXPECT_TRUE(player.clickable);
  EXPECT_EQ(player.name, "CLICKABLE_PowerUp_ATOMIC");
  EXPECT_EQ(player.alpha_, 0);  // the HUD fades it in
  player.SetStatus(PowerUpStatus::PRESSED);
  EXPECT_EQ(player.sortingOrder, 62);
  player.SetStatus(PowerUpStatus::COOLDOWN);
  EXPECT_EQ(player.sortingOrder, 59);
  EXPECT_TRUE(player.cooldownShown);
  EXPECT_FLOAT_EQ(player.cooldownFill, 1);
  EXPECT_FALSE(player.DecreaseCooldown(false));
  EXPECT_EQ(player.coldown_, 1);
  EXPECT_FLOAT_EQ(player.cooldownFill, 0.5f);
  EXPECT_TRUE(player.DecreaseCooldown(false));
  EXPECT_EQ(player.GetStatus(), PowerUpStatus::ENABLED);
  EXPECT_EQ(player.coldown_, 2);
  EXPECT_EQ(player.idleRestarts_, 1);
  EXPECT_FALSE(player.DecreaseCooldown(false));  // only a cooling power-up counts down

  PowerUpInGame empty;
  empty.Initialize(false, 1, T::BASIC, nullptr);
  EXPECT_EQ(empty.GetStatus(), PowerUpStatus::EMPTY);
  EXPECT_FALSE(empty.clickable);
  EXPECT_FALSE(empty.iconShown);
}

TEST_F(MatchTest, APlainClickOnARevealedSquareOrOutOfTurnDoesNothing) {
  StartPracticeMatch();
  gm.ClickOnSquare(5, 5, false);  // still in the opening: not the player's turn
  EXPECT_TRUE(screen.air.empty());
  gm.InGameAnimations().SetYourTurn();
  UncoverSquaresByHand();
  Rivals().At(5, 5).isRevealed = true;
  gm.ClickOnSquare(5, 5, false);
  EXPECT_TRUE(screen.air.empty());
  EXPECT_TRUE(Match().clickTime_);
}

TEST_F(MatchTest, TheTimerCompletesAnAimedAtomicAttackAtRandomInItsRange) {
  economy.UnlockShip(6);
  economy.SetLoadout({T::ATOMIC, T::BASIC, T::BASIC});
  StartPracticeMatch(GameMode::PRACTICE, Side::Player);
  RunOpening();
  gm.OpponentsElements().InitHUD(gm, &Match().rivalShips_, true);
  gm.StartPowerUpAim(T::ATOMIC, 0);
  for (int r = 1; r <= 8; ++r)
    for (int c = 1; c <= 8; ++c) Rivals().At(r, c).SetAsClickableRange(true);
  Run(10.05);
  ASSERT_EQ(gm.NextPowerUpAttackCoords().size(), 1u);
  const RowCol centre = gm.NextPowerUpAttackCoords()[0];
  EXPECT_TRUE(centre.row_ >= 1 && centre.row_ <= 8 && centre.col_ >= 1 && centre.col_ <= 8);
  EXPECT_EQ(screen.Count("PowerUpAttackDefined"), 1);
  for (const Square& s : Rivals()) EXPECT_FALSE(s.isClickable);
  gm.InGameAnimations().DoSpecialAttack();
  EXPECT_EQ(screen.atomic.size(), 1u);
}

}  // namespace
}  // namespace Marivo::testing
