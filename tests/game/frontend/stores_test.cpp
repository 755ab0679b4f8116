#include <gtest/gtest.h>

#include <algorithm>

#include "backend/headless/png_renderer.h"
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
  // Draws the front popup once its entrance has played; the canvas is one pixel a unit.
  headless::PngRenderer& Drawn() {
    world_.Advance(0.5);
    auto& png = world_.Runner().Renderer();
    EXPECT_TRUE(png.Draw(world_.Engine().scene)) << png.Error();
    return png;
  }
  // The columns of the pixels in a canvas rectangle (centre, half sizes) for which
  // `test(r, g, b)` holds, one entry a pixel.
  template <typename Test>
  static std::vector<int> Columns(headless::PngRenderer& png, engine::Vec2 centre, engine::Vec2 half, Test test) {
    std::vector<int> xs;
    for (int y = int(centre.y - half.y); y <= int(centre.y + half.y); ++y)
      for (int x = int(centre.x - half.x); x <= int(centre.x + half.x); ++x) {
        const unsigned p = png.PixelAt(x, y);
        if (test(int(p >> 24), int(p >> 16 & 255), int(p >> 8 & 255))) xs.push_back(x);
      }
    return xs;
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

// Grey pictures of nine ships tell a player nothing about what they would buy: a locked
// skin stays dimmed behind its lock and price, but its own colours still show.
TEST_F(StoresTest, ALockedSkinKeepsItsOwnColoursUnderItsLockAndPrice) {
  OpenStore(true);
  auto& png = Drawn();
  // Royal's gold trim and Inferno's orange: warm pixels the navy cell, the white lock and
  // a grey hull never have. The tier flag at the cell's top-left stays out of the area.
  for (int skin : {6, 8}) {
    const StoreButton& button = Stores().PopUp_Ships.buttons[static_cast<size_t>(skin)];
    ASSERT_FALSE(Eco().IsShipOwned(skin));
    EXPECT_TRUE(button.notAcquired->ActiveInHierarchy()) << skin;
    const engine::Vec2 c = button.picture->WorldCenter();
    const auto warm =
        Columns(png, {c.x + 18, c.y}, {55, 72}, [](int r, int g, int b) { return r > b + 60 && r > g + 10; });
    EXPECT_GT(warm.size(), 15u) << "skin " << skin << " shows no colour of its own while locked";
  }
}

// The coin and the amount read as one price, centred in its cell, however short it is.
TEST_F(StoresTest, APricesCoinAndAmountAreCentredTogetherInItsCell) {
  struct Case {
    bool ships;
    int index;
  };
  for (const Case& c : {Case{false, 3}, Case{false, 15}, Case{true, 2}, Case{true, 8}}) {
    OpenStore(c.ships);
    ItemStore& store = c.ships ? Stores().PopUp_Ships : Stores().PopUp_Avatars;
    const StoreButton& button = store.buttons[static_cast<size_t>(c.index)];
    const std::string amount = button.price->Find("Amount")->label()->text;
    auto& png = Drawn();
    const engine::Vec2 centre = button.price->WorldCenter();
    const auto gold = Columns(png, centre, {button.root->rect.size.x / 2 - 2, 12},
                              [](int r, int g, int b) { return r > 180 && g > 120 && b < 120; });
    ASSERT_FALSE(gold.empty()) << amount;
    const auto [left, right] = std::minmax_element(gold.begin(), gold.end());
    EXPECT_NEAR((*left + *right) / 2.0f, centre.x, 3) << "'" << amount << "' from " << *left << " to " << *right;
    PopUpManager::Instance->ClosePopUp();
  }
}

TEST_F(StoresTest, TheShopsVideoPaysOnceForEachRewardAndFollowsTheVideosAvailability) {
  FakeAdManager ads(Game());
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
  FakeAdManager ads(Game());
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
