// The power-up window over the pre-match screen: slots by tier, coins taken and given
// back, the coin shop when short, and the loadout that Play hands to the match.

#include "game/powerups/power_up_store.h"

#include <gtest/gtest.h>

#include "game/frontend/popup_manager.h"
#include "game/match/match_fixture.h"
#include "game/placement/pre_match_panel.h"

namespace Marivo::testing {
namespace {

using T = Marivo_AttackType;

class PowerUpStoreTest : public MatchTest {
 protected:
  // The pre-match screen of a skin, opened from the main menu, and its window once the
  // gate is open.
  void OpenWindow(int skin, int coins) {
    economy.UnlockShip(skin);
    economy.AddCoins(coins - economy.CoinAmount(), false);
    gm.SetGameMode(GameMode::PRACTICE);
    economy.SaveFleet(KnownFleet());
    game.FrontEnd().Flow().activeLayer_ = Marivo_Layer::PreMatch;
    game.PreMatch().InitPreMatchPanel(GameMode::PRACTICE);
    Frame();
    game.PreMatch().PressReadyButton();
    ASSERT_TRUE(store.visible);
    Run(PowerUpStore::kEnterSeconds + 0.05);
    ASSERT_TRUE(store.controlsEnabled);
  }
  int Index(T type) const {
    const auto& catalogue = economy.PowerUpsCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i)
      if (catalogue[i].type_ == type) return static_cast<int>(i);
    return -1;
  }
  int Price(T type) const { return economy.PowerUpsCatalogue()[static_cast<size_t>(Index(type))].price_; }

  PowerUpStore& store = game.PowerUpStore();
};

TEST_F(PowerUpStoreTest, ATierOneSkinFillsItsOnlySlotWithOnePurchase) {
  OpenWindow(0, 1000);
  ASSERT_EQ(store.slotList.size(), 1u);
  EXPECT_TRUE(store.slotList[0].selector);
  EXPECT_FALSE(store.playButtonShown);
  store.PressPowerUp(Index(T::BURST));
  EXPECT_EQ(store.slotList[0].type_, T::BURST);
  EXPECT_EQ(store.currentSlotIndex, -1);
  EXPECT_TRUE(store.noSlotsAvailable);
  EXPECT_TRUE(store.playButtonShown);
  EXPECT_FALSE(store.slotList[0].selector);
  EXPECT_FALSE(store.powerUpButtonList[static_cast<size_t>(Index(T::BURST))].enabled);
  // Further presses buy nothing.
  store.PressPowerUp(Index(T::TRIPLE));
  EXPECT_EQ(economy.CoinAmount(), 1000 - Price(T::BURST));
  EXPECT_EQ(Prefs().GetInt("Coins"), economy.CoinAmount());  // saved at once
}

TEST_F(PowerUpStoreTest, BackGivesBackExactlyWhatThisOpeningTookOnceAndReopeningStartsOver) {
  OpenWindow(3, 1000);  // tier 2
  store.PressPowerUp(Index(T::ATOMIC));
  EXPECT_EQ(economy.CoinAmount(), 1000 - Price(T::ATOMIC));
  store.PressBackButton();
  store.PressBackButton();  // a second press while the gate closes
  EXPECT_EQ(economy.CoinAmount(), 1000);
  Run(PowerUpStore::kExitSeconds + 0.05);
  EXPECT_FALSE(store.visible);
  store.PressBackButton();
  EXPECT_EQ(economy.CoinAmount(), 1000);
  EXPECT_EQ(economy.Loadout(), (std::vector<T>{T::BASIC, T::BASIC}));  // the loadout never took it

  game.PreMatch().PressReadyButton();
  EXPECT_FALSE(store.controlsEnabled);
  store.PressPowerUp(Index(T::TRIPLE));  // during the gate's opening
  EXPECT_EQ(economy.CoinAmount(), 1000);
  Run(PowerUpStore::kEnterSeconds + 0.05);
  EXPECT_TRUE(store.powerUpButtonList[static_cast<size_t>(Index(T::ATOMIC))].enabled);
  EXPECT_EQ(store.slotList[0].type_, T::BASIC);
  EXPECT_EQ(store.spentCoins, 0);
}

TEST_F(PowerUpStoreTest, APowerUpDearerThanTheCoinsOpensTheShopAndTakesNothing) {
  OpenWindow(3, Price(T::ATOMIC) - 1);
  store.PressPowerUp(Index(T::ATOMIC));
  EXPECT_EQ(economy.CoinAmount(), Price(T::ATOMIC) - 1);
  EXPECT_EQ(store.slotList[0].type_, T::BASIC);
  ASSERT_TRUE(PopUpManager::Instance);
  EXPECT_TRUE(PopUpManager::Instance->IsPopUpActive(PopUpType::COIN_SHOP));
}

TEST_F(PowerUpStoreTest, PlayWithOneOfTwoSlotsFilledGivesOnePowerUpAndOneEmptySlot) {
  OpenWindow(4, 1000);  // tier 2
  store.PressPowerUp(Index(T::TRIPLE));
  EXPECT_TRUE(store.slotList[1].selector);
  store.PressPlayButton();
  EXPECT_EQ(economy.Loadout(), (std::vector<T>{T::TRIPLE, T::BASIC}));
  ASSERT_TRUE(gm.CurrentMatch());
  const MarivoMatch* match = gm.CurrentMatch();
  EXPECT_EQ(match->myPowerUps_, (std::vector<T>{T::TRIPLE, T::BASIC}));
  EXPECT_EQ(economy.CoinAmount(), 1000 - Price(T::TRIPLE));  // the coins stay spent
  store.PressPlayButton();  // controls are off now: no second match
  EXPECT_EQ(gm.CurrentMatch(), match);
}

}  // namespace
}  // namespace Marivo::testing
