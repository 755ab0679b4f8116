#include <gtest/gtest.h>

#include "front_end_fixture.h"

namespace Marivo::frontend_testing {
namespace {

class RateWindowTest : public FrontEndTest {
 protected:
  void Win() {
    EnterPractice();
    Match().EndMatch(true);
    Game().FadeToChangeLayer(Marivo_Action::Open_WinWindow, false);
  }
  RateWindow& Rate() { return Front().Rate(); }
};

TEST_F(RateWindowTest, TheFirstWinAsksASecondAfterTheWindowAndNeverAgain) {
  Win();
  world_.Advance(0.9);
  EXPECT_FALSE(Rate().IsShown());
  world_.Advance(0.2);
  ASSERT_TRUE(Rate().IsShown());
  // Stored and saved the moment it shows, whatever the answer.
  EXPECT_EQ(Prefs().GetInt("RateWindowShown"), 1);
  world_.Advance(1);
  EXPECT_EQ(Played("medal_up"), 1);
  EXPECT_EQ(Played("star"), 1);
  EXPECT_EQ(Played("explosion_0"), 1);
  Press("RateWindow/Window/Yes");
  EXPECT_FALSE(Rate().IsShown());

  Game().FadeToChangeLayer(Marivo_Action::Open_MainMenu, false);
  Settle();
  Win();
  world_.Advance(2);
  EXPECT_FALSE(Rate().IsShown());
}

// "Later" keeps its word: a later win asks again, and only "Rate now" ends the asking.
TEST_F(RateWindowTest, LaterAsksAgainAfterALaterWin) {
  struct Step {
    const char* answer;
    int stored;
    bool asksAfterNextWin;
  };
  for (const Step& step : {Step{"No", 2, true}, Step{"No", 2, true}, Step{"Yes", 1, false}}) {
    Win();
    world_.Advance(1.5);
    ASSERT_TRUE(Rate().IsShown()) << step.answer;
    Press(std::string("RateWindow/Window/") + step.answer);
    EXPECT_EQ(Prefs().GetInt("RateWindowShown"), step.stored);
    Game().FadeToChangeLayer(Marivo_Action::Open_MainMenu, false);
    Settle();
    if (!step.asksAfterNextWin) {
      Win();
      world_.Advance(2);
      EXPECT_FALSE(Rate().IsShown());
    }
  }
}

// The ask belongs to the win window: leaving it before the ask is due, the window never
// opens over the next screen, and the next win asks instead. A tap on double coins (which
// stops the controller's own sequences) does not cancel it.
TEST_F(RateWindowTest, TheAskWaitsForTheWinWindowAndSurvivesDoubleCoins) {
  Win();
  world_.Advance(0.5);
  Game().PressExitOnlineMatch();  // the win window's way to the menu
  world_.Advance(3);
  ASSERT_EQ(Game().ActiveLayer(), Marivo_Layer::MainMenu);
  EXPECT_FALSE(Rate().IsShown()) << "the ask came over the main menu";
  EXPECT_EQ(Prefs().GetInt("RateWindowShown"), 0);

  Win();
  world_.Advance(0.3);
  Game().PressRewardedVideoWin();
  world_.Advance(1.2);
  EXPECT_TRUE(Rate().IsShown()) << "double coins cancelled the ask";
}

TEST_F(RateWindowTest, YesOpensTheStorePageAndTheQuestionFollowsTheLanguage) {
  Game().SetLanguage(LanguageCode::RU);
  Rate().Show();
  const std::string question = world_.Root().Find("FrontEnd/RateWindow/Window/Question")->GetLabel().text;
  EXPECT_NE(question.find("Marivo"), std::string::npos);
  EXPECT_EQ(question.find("<br>"), std::string::npos);
  EXPECT_EQ(question.find("Enjoying"), std::string::npos);
  world_.Advance(1);
  Press("RateWindow/Window/Yes");
  EXPECT_EQ(static_cast<engine::FixedSystemInfo&>(*world_.Engine().system).lastLink, RateLink());
  EXPECT_FALSE(Rate().IsShown());
}

TEST_F(RateWindowTest, ExplosionsRemoveThemselvesTwoSecondsLater) {
  Rate().Show();
  world_.Advance(0.7);
  engine::Node* explosions = world_.Root().Find("FrontEnd/RateWindow/Window/Explosions");
  ASSERT_EQ(explosions->ChildCount(), 1);
  world_.Advance(2.0);
  EXPECT_EQ(explosions->ChildCount(), 0);
}

}  // namespace
}  // namespace Marivo::frontend_testing
