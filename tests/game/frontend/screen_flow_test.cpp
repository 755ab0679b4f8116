#include <gtest/gtest.h>

#include "front_end_fixture.h"
#include "game/frontend/popup_manager.h"

namespace Marivo::frontend_testing {
namespace {

TEST_F(FrontEndTest, StartUpOpensTheMainMenuWithItsMusicAndNoFade) {
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);
  EXPECT_TRUE(Front().Menu().Root()->ActiveSelf());
  EXPECT_FALSE(Flow().FadeRunning());
  EXPECT_EQ(AudioManager::Instance->MusicClipName(), "music_menu");
}

TEST_F(FrontEndTest, BackTwiceOnTheMainMenuOpensTheLeaveDialogOnce) {
  Back();
  ASSERT_TRUE(Game().PopupOpened());
  const auto buttons = Front().Dialog().Buttons();
  ASSERT_EQ(buttons.size(), 2u);
  Back();
  EXPECT_EQ(Front().Dialog().Buttons(), buttons);  // not rebuilt
  EXPECT_EQ(Played("alert"), 0);                   // leaving the app sounds no alarm
  // "no" closes it; "yes" ends the run.
  Tap(buttons[0]);
  EXPECT_FALSE(Game().PopupOpened());
  EXPECT_FALSE(Game().QuitRequested());
  Back();
  Tap(Front().Dialog().Buttons()[1]);
  EXPECT_TRUE(Game().QuitRequested());
}

TEST_F(FrontEndTest, BackOnThePreMatchScreenDoesNothing) {
  Flow().activeLayer_ = Marivo_Layer::PreMatch;
  Back();
  EXPECT_FALSE(Game().PopupOpened());
  EXPECT_FALSE(Flow().FadeRunning());
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::PreMatch);
}

TEST_F(FrontEndTest, BackClosesTheFrontStorePopupBeforeActingForTheScreen) {
  PopUpManager& popups = *PopUpManager::Instance;
  // Over the main menu: the coin shop closes as its close button does, and only the next
  // press asks about leaving the app.
  Game().OpenShop();
  ASSERT_TRUE(popups.IsPopUpActive(PopUpType::COIN_SHOP));
  Back();
  EXPECT_FALSE(popups.AreActivePopUps());
  EXPECT_FALSE(Game().PopupOpened());
  EXPECT_EQ(Played("popup_close"), 1);
  Back();
  EXPECT_TRUE(Game().PopupOpened());
  Tap(Front().Dialog().Buttons()[0]);

  // Over the pre-match screen a confirmation closes first, then its store; the screen stays.
  Press("MainMenu/Buttons/Practice");
  Settle(0.5);
  ASSERT_EQ(Flow().activeLayer_, Marivo_Layer::PreMatch);
  popups.OpenPopUp(PopUpType::AVATARS, 0);
  popups.OpenPopUp(PopUpType::CONFIRM_AVATAR, 3);
  Back();
  ASSERT_EQ(popups.currentPopUps.size(), 1u);
  EXPECT_EQ(popups.Front()->type, PopUpType::AVATARS);
  EXPECT_TRUE(popups.Front()->CurtainOn());
  Back();
  EXPECT_FALSE(popups.AreActivePopUps());
  Back();
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::PreMatch);
  EXPECT_FALSE(Game().PopupOpened());
}

TEST_F(FrontEndTest, BackInAMatchOpensTheLeaveDialogAndAgainRebuildsIt) {
  EnterPractice();
  ASSERT_EQ(Flow().activeLayer_, Marivo_Layer::Game);
  Back();
  ASSERT_TRUE(Game().PopupOpened());
  EXPECT_EQ(Played("alert"), 1);
  const auto first = Front().Dialog().Buttons();
  Back();
  const auto second = Front().Dialog().Buttons();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(second, first);
  EXPECT_EQ(Played("alert"), 2);
  // "yes" leaves the practice match for the main menu behind an interstitial request.
  FakeAdManager ads(Game());
  Tap(second[1]);
  EXPECT_EQ(ads.Count("ShowInterstitialAd"), 1);
  Settle();
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);
  EXPECT_EQ(Match().CurrentMatch(), nullptr);
}

TEST_F(FrontEndTest, TheWinWindowOpensAtOnceOverTheGameAndHidesTheBanner) {
  EnterPractice();
  FakeAdManager ads(Game());
  Game().FadeToChangeLayer(Marivo_Action::Open_WinWindow, false);
  EXPECT_FALSE(Flow().FadeRunning());
  EXPECT_TRUE(Match().WinWindow().shown);
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::Game);
  EXPECT_EQ(ads.Count("HideBanner"), 1);
}

TEST_F(FrontEndTest, BackToTheMainMenuForgetsTheMatchAndBringsTheMenuMusicBack) {
  EnterPractice();
  Settle(0.5);
  EXPECT_EQ(AudioManager::Instance->MusicClipName(), "music_game");
  Game().FadeToChangeLayer(Marivo_Action::Open_MainMenu, false);
  EXPECT_TRUE(Match().CurrentMatch());  // nothing changes until the fade covers the screen
  Settle(0.16);
  EXPECT_EQ(Match().CurrentMatch(), nullptr);
  EXPECT_FALSE(Match().PlayAgainPressed());
  EXPECT_FALSE(Match().GameLayerShown());
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);
  Settle(0.4);  // the game track fades out, the menu track starts
  EXPECT_EQ(AudioManager::Instance->MusicClipName(), "music_menu");
  EXPECT_FALSE(Flow().FadeRunning());
}

TEST_F(FrontEndTest, AnInterstitialWithNothingAfterItLeavesTheScreenAsItIs) {
  FakeAdManager ads(Game());
  Game().ADS_ShowInterstitial(AfterInterstitial::NOTHING);
  EXPECT_EQ(ads.Count("ShowInterstitialAd"), 1);
  EXPECT_FALSE(Flow().FadeRunning());
  Settle();
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);
}

TEST_F(FrontEndTest, ASecondRequestBeforeTheFadeCoversReplacesTheFirstAndALateOneStillLands) {
  Flow().SetActionAndFade(Marivo_Action::Open_FindingMatch);
  Flow().SetActionAndFade(Marivo_Action::Open_MainMenu);
  Settle(0.5);
  EXPECT_EQ(Flow().fadesCovered, 1);
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);
  EXPECT_FALSE(Front().FindingMatch().Root()->ActiveSelf());
  // A request arriving after the covered moment covers again rather than being lost.
  Flow().SetActionAndFade(Marivo_Action::Open_MainMenu);
  ASSERT_TRUE(world_.AdvanceUntil([&] { return Flow().fadesCovered == 2; }, 0.2));
  Flow().SetActionAndFade(Marivo_Action::Open_FindingMatch);
  Settle(0.5);
  EXPECT_EQ(Flow().fadesCovered, 3);
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::FindingMatch);
  EXPECT_FALSE(Flow().FadeRunning());
}

TEST_F(FrontEndTest, SetButtonInteractionDimsTheButtonsLabels) {
  engine::Node* button = Flow().cancelMatchmakingButton;
  ASSERT_NE(button, nullptr);
  ScreenFlow::SetButtonInteraction(button, false);
  EXPECT_FALSE(button->GetButton().interactable);
  const engine::Color colour = button->Find("Text")->GetLabel().color;
  EXPECT_FLOAT_EQ(colour.a, 0.5f);
  ScreenFlow::SetButtonInteraction(button, true);
  EXPECT_TRUE(button->GetButton().interactable);
  EXPECT_FLOAT_EQ(button->Find("Text")->GetLabel().color.a, 1.0f);
  EXPECT_FLOAT_EQ(button->Find("Text")->GetLabel().color.r, colour.r);
}

TEST_F(FrontEndTest, TheOnlineButtonSaysPlainlyThatOnlinePlayIsNotAvailable) {
  Press("MainMenu/Buttons/Online");
  ASSERT_TRUE(Game().PopupOpened());
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);
  EXPECT_NE(Front().Dialog().popupText()->GetLabel().text.find("not available"), std::string::npos);
  Tap(Front().Dialog().Buttons()[0]);
  EXPECT_FALSE(Game().PopupOpened());
}

}  // namespace
}  // namespace Marivo::frontend_testing
