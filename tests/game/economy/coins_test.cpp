// The coin balance, its printing, the rewarded-video payments and the coin label.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "economy_test_world.h"
#include "game/analytics/firebase_manager.h"
#include "game/economy/coin_text_updater.h"

namespace Marivo {
namespace {

using economy_testing::DataFixture;
using economy_testing::EconomyWorld;
using economy_testing::OpenFilePreferences;

TEST(Coins, AmountsPrintInGroupsOfThreeDigits) {
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, "0"},
      {12, "12"},
      {123, "123"},
      {999, "999"},
      {1000, "1 000"},
      {1234, "1 234"},
      {123456, "123 456"},
      {1234567, "1 234 567"},
      {-500, "- 500"},
      {-1234, "-1 234"},
      {-12, "-12"},
      {INT_MAX, "2 147 483 647"},
      {INT_MIN, "-2 147 483 648"},
  };
  for (const auto& [amount, text] : cases) EXPECT_EQ(GameManager::CoinsToString(amount), text) << amount;
}

class CoinsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(world_.StartUp(), ""); }
  Marivo::Economy& Economy() { return world_.Economy(); }
  int Saves() { return static_cast<engine::MemoryPreferences&>(world_.Prefs()).Saves(); }

  DataFixture fixture_;
  FirebaseManager analytics_;
  EconomyWorld world_{fixture_.Root()};
};

TEST_F(CoinsTest, SpendingIsReportedAndStoredButSavedOnlyWhenAsked) {
  const int saves = Saves();
  Economy().AddCoins(-250, false);
  EXPECT_EQ(Economy().CoinAmount(), 750);
  EXPECT_EQ(world_.Prefs().GetInt("Coins"), 750);
  EXPECT_EQ(Saves(), saves);
  Economy().AddCoins(0, false);
  Economy().AddCoins(40, true);
  EXPECT_EQ(Saves(), saves + 1);
  EXPECT_EQ(world_.Prefs().GetInt("Coins"), 790);
  EXPECT_EQ(analytics_.eventList, (std::vector<FirebaseEvent>{{"Marivo", "GASTAR_MONEDAS", "-250"},
                                                              {"Marivo", "GANAR_MONEDAS", "0"},
                                                              {"Marivo", "GANAR_MONEDAS", "40"}}));
  EXPECT_NE(world_.LogText().find("Enviando Evento Firebase: 'Marivo, GASTAR_MONEDAS, -250'"), std::string::npos);
}

TEST_F(CoinsTest, TheBalanceStopsAtItsLimitsInsteadOfWrappingRound) {
  Economy().AddCoins(INT_MAX, false);
  EXPECT_EQ(Economy().CoinAmount(), INT_MAX);
  Economy().AddCoins(INT_MIN, false);
  Economy().AddCoins(INT_MIN, false);
  EXPECT_EQ(Economy().CoinAmount(), INT_MIN);
  EXPECT_EQ(world_.Prefs().GetInt("Coins"), INT_MIN);
}

TEST_F(CoinsTest, TheCoinShopVideoPaysEveryTimeItsRewardArrives) {
  Economy().coinsForRewarded = 150;
  Economy().SetNextReward(Marivos_Rewards::COINS);
  const int saves = Saves();
  Economy().OnRewardEarned();
  EXPECT_EQ(Economy().CoinAmount(), 1150);
  EXPECT_EQ(Saves(), saves + 1);
  Economy().OnRewardEarned();  // the kind of reward is kept after paying
  EXPECT_EQ(Economy().CoinAmount(), 1300);
  ASSERT_EQ(analytics_.eventList.size(), 4u);
  EXPECT_EQ(analytics_.eventList[0], FirebaseEvent("Marivo", "REWARDED_TIENDA", "OK"));
  EXPECT_EQ(analytics_.eventList[1], FirebaseEvent("Marivo", "GANAR_MONEDAS", "150"));
}

class FakeWinWindow : public RewardedWinWindow {
 public:
  int32_t CoinsEarned() const override { return coinsEarned; }
  void RewardedHasBeenUsed() override {
    coinsAtUse = GameManager::Instance->Economy().CoinAmount();
    coinsEarned *= 2;
  }
  int32_t coinsEarned = 500;
  int32_t coinsAtUse = 0;
};

TEST_F(CoinsTest, TheWinWindowVideoCreditsTheMatchCoinsASecondTime) {
  Economy().SetNextReward(Marivos_Rewards::DOUBLE_POINTS_WIN);
  Economy().OnRewardEarned();  // no window to double: nothing is paid
  EXPECT_EQ(Economy().CoinAmount(), 1000);

  FakeWinWindow window;
  Economy().SetRewardedWinWindow(&window);
  Economy().OnRewardEarned();
  EXPECT_EQ(Economy().CoinAmount(), 1500);
  EXPECT_EQ(window.coinsAtUse, 1500);  // the coins come before the window shows them
  EXPECT_EQ(window.coinsEarned, 1000);
  EXPECT_EQ(world_.Prefs().GetInt("Coins"), 1500);
}

TEST_F(CoinsTest, ACoinLabelFollowsTheBalanceInTheNextFrame) {
  engine::Node* label = world_.Engine().scene.Root().CreateChild("Coins");
  label->GetLabel();
  label->Add<CoinTextUpdater>();
  world_.Engine().Frame(0.016f);
  EXPECT_EQ(label->label()->text, "1 000");
  Economy().AddCoins(234, false);
  world_.Engine().Frame(0.016f);
  EXPECT_EQ(label->label()->text, "1 234");
}

TEST(CoinLabel, WaitsForTheControllerAndShowsAZeroBalance) {
  engine::Node label("Coins");
  label.GetLabel().text = "placeholder";
  CoinTextUpdater* updater = label.Add<CoinTextUpdater>();
  updater->OnEnable();
  updater->Update(0);
  EXPECT_EQ(label.label()->text, "placeholder");
  DataFixture fixture;
  EconomyWorld world(fixture.Root());
  world.Economy().AddCoins(-world.Economy().CoinAmount(), false);
  updater->Update(0);
  EXPECT_EQ(label.label()->text, "0");
}

// A program killed at any moment while it saves keeps every coin change it had saved.
TEST(Coins, KillingTheProgramWhileItSavesLosesNothingSaved) {
  DataFixture fixture;
  testing_support::TempDir home("marivo-prefs");
  const auto path = home.Path() / "preferences";
  int acknowledged[2];
  ASSERT_EQ(pipe(acknowledged), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(acknowledged[0]);
    EconomyWorld world(fixture.Root(), 1, OpenFilePreferences(path));
    world.StartUp();
    for (;;) {
      world.Economy().AddCoins(1, true);
      const int32_t balance = world.Economy().CoinAmount();
      if (write(acknowledged[1], &balance, sizeof balance) != sizeof balance) _exit(1);
    }
  }
  close(acknowledged[1]);
  int32_t lastSaved = 0;
  int32_t balance = 0;
  int reports = 0;
  while (reports < 40 && read(acknowledged[0], &balance, sizeof balance) == sizeof balance) {
    lastSaved = balance;
    ++reports;
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(acknowledged[0]);
  ASSERT_EQ(reports, 40);

  engine::FilePreferences::OpenError error;
  auto reopened = engine::FilePreferences::Open(path, error);
  ASSERT_TRUE(reopened) << error.message;
  EXPECT_EQ(reopened->Problem(), "");
  EXPECT_GE(reopened->GetInt("Coins"), lastSaved);
  EXPECT_EQ(reopened->GetInt("Launched"), 1);
}

}  // namespace
}  // namespace Marivo
