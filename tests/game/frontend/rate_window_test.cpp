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
  Press("RateWindow/Window/No");
  EXPECT_FALSE(Rate().IsShown());

  Game().FadeToChangeLayer(Marivo_Action::Open_MainMenu, false);
  Settle();
  Win();
  world_.Advance(2);
  EXPECT_FALSE(Rate().IsShown());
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
