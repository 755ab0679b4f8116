#include <gtest/gtest.h>

#include <algorithm>

#include "front_end_fixture.h"

namespace Marivo::frontend_testing {
namespace {

// The shipped catalogues: avatars 0-2 free, 3 onwards priced; skins 0 free (tier 1),
// 3-5 tier 2, 6-8 tier 3.
class StoresTest : public FrontEndTest {
 protected:
  StorePopups& Stores() { return Front().Stores(); }
  void OpenStore(bool ships) {
    PopUpManager::Instance->OpenPopUp(ships ? PopUpType::SHIPS : PopUpType::AVATARS, 0);
  }
  void SetCoins(int coins) { Eco().AddCoins(coins - Eco().CoinAmount(), true); }
  int FirstSkinOfTier(int tier) const {
    const auto& ships = game_->Economy().ShipsCatalogue();
    for (size_t i = 0; i < ships.size(); ++i)
      if (ships[i].tier_ == tier && ships[i].price_ > 0) return static_cast<int>(i);
    return -1;
  }
  bool HasEvent(const std::string& name) const {
    const auto events = Events();
    return std::find(events.begin(), events.end(), name) != events.end();
  }
};

TEST_F(StoresTest, ConfirmingWithExactlyThePriceBuysAndSavesEverything) {
  const int avatar = 3;
  const int price = Eco().AvatarPrice(avatar);
  ASSERT_GT(price, 0);
  SetCoins(price);
  OpenStore(false);
  Press("AvatarStore/Panel/List/Content/Avatar_3");
  ASSERT_EQ(PopUpManager::Instance->Front(), &Stores().PopUp_ConfirmAvatar);
  const int saves = Prefs().Saves();
  Press("ConfirmAvatar/Panel/Buy");
  EXPECT_EQ(Eco().CoinAmount(), 0);
  EXPECT_TRUE(Eco().IsAvatarOwned(avatar));
  EXPECT_EQ(Eco().PlayerAvatarIndex(), avatar);
  EXPECT_GT(Prefs().Saves(), saves);
  EXPECT_EQ(Prefs().GetInt("Coins", -1), 0);
  EXPECT_EQ(Prefs().GetInt("Avatar_3", -1), 1);
  EXPECT_EQ(Prefs().GetInt("Avatar", -1), avatar);
  EXPECT_TRUE(HasEvent("COMPRAR_AVATAR/AVATAR_3"));
  EXPECT_TRUE(HasEvent("GASTAR_MONEDAS/-" + std::to_string(price)));
  EXPECT_EQ(Played("coins"), 1);
  // The store is in front again, showing the new selection.
  EXPECT_EQ(PopUpManager::Instance->Front(), &Stores().PopUp_Avatars);
  const StoreButton& button = Stores().PopUp_Avatars.buttons[3];
  EXPECT_TRUE(button.selected->ActiveSelf());
  EXPECT_FALSE(button.notAcquired->ActiveSelf());
  EXPECT_FLOAT_EQ(button.picture->GetImage().greyOut, 0);
}

TEST_F(StoresTest, OneCoinShortOpensTheCoinShopOverTheConfirmation) {
  SetCoins(Eco().AvatarPrice(3) - 1);
  OpenStore(false);
  Press("AvatarStore/Panel/List/Content/Avatar_3");
  Press("ConfirmAvatar/Panel/Buy");
  EXPECT_FALSE(Eco().IsAvatarOwned(3));
  EXPECT_EQ(Eco().CoinAmount(), Eco().AvatarPrice(3) - 1);
  EXPECT_EQ(PopUpManager::Instance->Front(), &Stores().PopUp_CoinShop);
  EXPECT_TRUE(PopUpManager::Instance->IsPopUpActive(PopUpType::CONFIRM_AVATAR));
}

TEST_F(StoresTest, ANewTiersPurchaseSendsTheTierEventOnlyTheFirstTime) {
  const int first = FirstSkinOfTier(3);
  ASSERT_GE(first, 0);
  SetCoins(100000);
  OpenStore(true);
  Press("ShipStore/Panel/List/Content/Ship_" + std::to_string(first));
  Press("ConfirmShip/Panel/Buy");
  const auto events = Events();
  const auto buy = std::find(events.begin(), events.end(), "COMPRAR_BARCO/SHIP_" + std::to_string(first));
  ASSERT_NE(buy, events.end());
  ASSERT_NE(buy + 1, events.end());
  EXPECT_EQ(*(buy + 1), "PARTIDAS_ALCANZAR_TIER_3/0");
  // A second tier-3 skin: the purchase only.
  const int second = first + 1;
  ASSERT_EQ(Eco().SkinTier(second), 3);
  Press("ShipStore/Panel/List/Content/Ship_" + std::to_string(second));
  Press("ConfirmShip/Panel/Buy");
  const auto after = Events();
  EXPECT_EQ(std::count(after.begin(), after.end(), "PARTIDAS_ALCANZAR_TIER_3/0"), 1);
  EXPECT_TRUE(HasEvent("COMPRAR_BARCO/SHIP_" + std::to_string(second)));
  EXPECT_EQ(Prefs().GetInt("Ship", -1), second);
  EXPECT_EQ(Prefs().GetInt("Ship_" + std::to_string(second), -1), 1);
}

TEST_F(StoresTest, ChangingTheSkinClearsTheLoadoutToItsTiersSlots) {
  SetCoins(100000);
  const int tier2 = FirstSkinOfTier(2);
  OpenStore(true);
  Press("ShipStore/Panel/List/Content/Ship_" + std::to_string(tier2));
  Press("ConfirmShip/Panel/Buy");
  auto& loadout = Eco().PlayerLoadout();
  EXPECT_EQ(loadout, std::vector<Marivo_AttackType>(2, Marivo_AttackType::BASIC));
  loadout[0] = Marivo_AttackType::ATOMIC;
  // Back to the free tier-1 skin: one empty slot.
  Press("ShipStore/Panel/List/Content/Ship_0");
  EXPECT_EQ(Eco().PlayerShipIndex(), 0);
  EXPECT_EQ(loadout, std::vector<Marivo_AttackType>(1, Marivo_AttackType::BASIC));
  EXPECT_EQ(Played("select"), 1);
  // Pressing the selected skin again does nothing.
  Press("ShipStore/Panel/List/Content/Ship_0");
  EXPECT_EQ(Played("select"), 1);
}

TEST_F(StoresTest, ALockedEntryIsNeverSelectedAndAReopenedStoreScrollsBackToTheTop) {
  OpenStore(false);
  const int selected = Eco().PlayerAvatarIndex();
  Stores().PopUp_Avatars.Press(5);
  EXPECT_EQ(Eco().PlayerAvatarIndex(), selected);
  PopUpManager::Instance->ClosePopUp();  // the confirmation
  engine::Node* content = Stores().PopUp_Avatars.container();
  content->rect.position.y = -120;
  PopUpManager::Instance->ClosePopUp();
  engine::Node* firstButton = Stores().PopUp_Avatars.buttons[0].root;
  OpenStore(false);
  EXPECT_FLOAT_EQ(content->rect.position.y, 0);
  EXPECT_EQ(Stores().PopUp_Avatars.buttons[0].root, firstButton);  // built once per run
}

TEST_F(StoresTest, TheShopsVideoPaysOnceForEachRewardAndFollowsTheVideosAvailability) {
  FakeAdManager ads;
  PopUpManager::Instance->OpenPopUp(PopUpType::COIN_SHOP, 0);
  Shop& shop = Stores().PopUp_CoinShop;
  EXPECT_FALSE(shop.isEnabled_);
  EXPECT_FALSE(shop.RewardedButton()->GetButton().interactable);
  EXPECT_EQ(shop.RewardedButton()->Find("CoinText")->GetLabel().text, "+150");
  Press("CoinShop/Panel/RewardedButton");
  EXPECT_EQ(ads.Count("ShowRewarded"), 0);
  ads.rewardedLoaded = true;
  world_.Step();
  EXPECT_TRUE(shop.isEnabled_);
  const int before = Eco().CoinAmount();
  Press("CoinShop/Panel/RewardedButton");
  EXPECT_EQ(ads.Count("ShowRewarded"), 1);
  EXPECT_EQ(Eco().CoinAmount(), before);  // nothing until the reward arrives
  Game().OnRewardEarned();
  EXPECT_EQ(Eco().CoinAmount(), before + 150);
  EXPECT_EQ(Prefs().GetInt("Coins", -1), before + 150);
  EXPECT_TRUE(HasEvent("REWARDED_TIENDA/OK"));
}

TEST_F(StoresTest, TheWinWindowsVideoDoublesTheMatchsCoins) {
  FakeAdManager ads;
  EnterPractice();
  Match().EndMatch(true);
  Game().FadeToChangeLayer(Marivo_Action::Open_WinWindow, false);
  const int before = Eco().CoinAmount();
  const int earned = Match().WinWindow().coinsEarned;
  Game().PressRewardedVideoWin();
  EXPECT_EQ(ads.Count("ShowRewarded"), 1);
  Game().OnRewardEarned();
  EXPECT_EQ(Eco().CoinAmount(), before + earned);
  EXPECT_EQ(Match().WinWindow().coinsEarned, 2 * earned);
  EXPECT_FALSE(Match().WinWindow().rewardedEnabled);
  // The spent button is greyed as a whole: its picture, its video icon and its label.
  world_.Step();
  engine::Node& button = world_.Get("GameScreen/WinWindow/Panel/Rewarded");
  EXPECT_FALSE(button.GetButton().interactable);
  for (const char* part : {"Icon", "Label"}) {
    const engine::Node* node = button.Find(part);
    ASSERT_NE(node, nullptr) << part;
    const float alpha = node->image() ? node->image()->color.a : node->label()->color.a;
    EXPECT_FLOAT_EQ(alpha, 0.3f) << part;
  }
}

}  // namespace
}  // namespace Marivo::frontend_testing
