#include <gtest/gtest.h>

#include "front_end_fixture.h"

namespace Marivo::frontend_testing {
namespace {

PopUpBase* PopUp(PopUpType type) { return PopUpManager::Instance->GetPopUpFromType(type); }

TEST_F(FrontEndTest, EveryStorePopupStartsClosed) {
  for (int t = 0; t < 5; ++t) EXPECT_FALSE(PopUp(static_cast<PopUpType>(t))->IsActive()) << t;
  EXPECT_FALSE(PopUpManager::Instance->AreActivePopUps());
}

TEST_F(FrontEndTest, OnlyTheFrontPopupsCurtainDarkensTheScreen) {
  PopUpManager& popups = *PopUpManager::Instance;
  popups.OpenPopUp(PopUpType::SHIPS, 0);
  popups.OpenPopUp(PopUpType::CONFIRM_SHIP, 4);
  ASSERT_EQ(popups.currentPopUps.size(), 2u);
  EXPECT_TRUE(popups.IsPopUpActive(PopUpType::SHIPS));
  EXPECT_TRUE(PopUp(PopUpType::SHIPS)->IsActive());
  EXPECT_FALSE(PopUp(PopUpType::SHIPS)->CurtainOn());
  EXPECT_TRUE(PopUp(PopUpType::CONFIRM_SHIP)->CurtainOn());
  EXPECT_EQ(Front().Stores().PopUp_ConfirmShips.index, 4);
  popups.ClosePopUp();
  EXPECT_FALSE(PopUp(PopUpType::CONFIRM_SHIP)->IsActive());
  EXPECT_TRUE(PopUp(PopUpType::SHIPS)->CurtainOn());
  EXPECT_EQ(popups.Front(), PopUp(PopUpType::SHIPS));
}

TEST_F(FrontEndTest, OpeningAPopupTwiceLeavesOneEntryAndOneSound) {
  PopUpManager& popups = *PopUpManager::Instance;
  popups.OpenPopUp(PopUpType::COIN_SHOP, 0);
  popups.OpenPopUp(PopUpType::COIN_SHOP, 0);
  EXPECT_EQ(popups.currentPopUps.size(), 1u);
  EXPECT_EQ(Played("popup_open"), 1);
}

TEST_F(FrontEndTest, ClosingUncancelledIsSilentAndAnEmptyStackStaysEmpty) {
  PopUpManager& popups = *PopUpManager::Instance;
  popups.OpenPopUp(PopUpType::AVATARS, 0);
  PopUp(PopUpType::AVATARS)->ClosePopUp(false);
  EXPECT_EQ(Played("popup_close"), 0);
  EXPECT_FALSE(popups.AreActivePopUps());
  popups.ClosePopUp();
  EXPECT_FALSE(popups.AreActivePopUps());
  popups.OpenPopUp(PopUpType::AVATARS, 0);
  Press("AvatarStore/Panel/Close");  // the close button cancels
  EXPECT_EQ(Played("popup_close"), 1);
  EXPECT_FALSE(popups.AreActivePopUps());
}

TEST_F(FrontEndTest, ADialogOpenedOverAnotherReplacesItsTextAndButtons) {
  Game().OpenWarningExitAppPopup();
  WarningDialog& dialog = Front().Dialog();
  const std::string before = dialog.popupText()->GetLabel().text;
  Game().OpenWarningExitMatchPopoupOffline();
  world_.Step();  // the old buttons go at the end of the frame
  EXPECT_NE(dialog.popupText()->GetLabel().text, before);
  EXPECT_EQ(dialog.popupText()->GetLabel().text.find("<br>"), std::string::npos);
  EXPECT_EQ(dialog.Buttons().size(), 2u);
  EXPECT_EQ(dialog.popupButtonContainer()->ChildCount(), 2);
}

TEST_F(FrontEndTest, YesInTheOnlineLeaveDialogDisablesBothButtonsUntilTheScreenChanges) {
  Game().OpenWarningExitMatchPopoup();
  const auto buttons = Front().Dialog().Buttons();
  ASSERT_EQ(buttons.size(), 2u);
  Tap(buttons[1]);
  for (engine::Node* button : buttons) {
    EXPECT_TRUE(button->ActiveInHierarchy());
    EXPECT_FALSE(button->GetButton().interactable);
    EXPECT_FLOAT_EQ(button->Find("Text")->GetLabel().color.a, 0.5f);
  }
  EXPECT_TRUE(Game().PopupOpened());
  Settle();
  EXPECT_FALSE(Game().PopupOpened());  // the change of screen hid it
}

TEST_F(FrontEndTest, TheCoinShopOpensOnlyFromTheMenuOrThePreMatchScreen) {
  Press("MainMenu/Buttons/Shop");
  EXPECT_TRUE(PopUpManager::Instance->IsPopUpActive(PopUpType::COIN_SHOP));
  PopUpManager::Instance->ClosePopUp();
  for (Marivo_Layer layer : {Marivo_Layer::Game, Marivo_Layer::FindingMatch, Marivo_Layer::Settings}) {
    Flow().activeLayer_ = layer;
    Game().OpenShop();
    EXPECT_FALSE(PopUpManager::Instance->AreActivePopUps()) << LayerName(layer);
  }
  Flow().activeLayer_ = Marivo_Layer::PreMatch;
  Game().OpenShop();
  EXPECT_TRUE(PopUpManager::Instance->IsPopUpActive(PopUpType::COIN_SHOP));
}

}  // namespace
}  // namespace Marivo::frontend_testing
