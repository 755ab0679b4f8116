#include <gtest/gtest.h>

#include <limits>

#include "redis/redis_accounts.h"
#include "redis/redis_leaderboard.h"
#include "server/redis/redis_test_loop.h"
#include "support/redis_server.h"

namespace marivo_server::redis {
namespace {

using testing_support::RedisServer;
using testing_support::RedisTestLoop;
using testing_support::WaitFor;

// Waits for an asynchronous store call's result.
template <class T, class F>
Stored<T> Wait(F&& call) {
  auto promise = std::make_shared<std::promise<Stored<T>>>();
  auto future = promise->get_future();
  call([promise](Stored<T> r) { promise->set_value(std::move(r)); });
  if (future.wait_for(std::chrono::seconds(15)) != std::future_status::ready) return Stored<T>{T{}, "no answer"};
  return future.get();
}

class RedisStoresTest : public ::testing::Test {
 protected:
  explicit RedisStoresTest(bool appendOnly = false) : redis_(appendOnly) { Connect(); }
  ~RedisStoresTest() override { client_->Stop(); }
  void Connect() {
    std::string error;
    client_ = Client::Create(loop_.Io(), *ParseRedisUrl(redis_.Url(), error), {});
    client_->Start();
    ASSERT_TRUE(WaitFor([&] { return client_->Connected(); }));
  }
  bool Create(const std::string& id, const std::string& name) {
    RedisAccounts accounts(client_);
    return Wait<bool>([&](auto done) { accounts.Create({id, std::string("\x01\x00\xff", 3), name}, done); }).value;
  }
  int64_t Report(const std::string& account, int64_t score) { return ReportAtMost(account, score, INT64_MAX).best; }
  Reported ReportAtMost(const std::string& account, int64_t score, int64_t maxRaise) {
    RedisLeaderboard board(client_);
    const auto r = Wait<Reported>([&](auto done) { board.Report("Scoreboard", account, score, maxRaise, done); });
    EXPECT_TRUE(r.Ok()) << r.error;
    return r.value;
  }
  Standing Load(const std::string& account) {
    RedisLeaderboard board(client_);
    return Wait<Standing>([&](auto done) { board.Load("Scoreboard", account, done); }).value;
  }
  std::vector<ScoreEntry> Top(int count) {
    RedisLeaderboard board(client_);
    const auto r = Wait<std::vector<ScoreEntry>>([&](auto done) { board.Top("Scoreboard", count, done); });
    EXPECT_TRUE(r.Ok()) << r.error;
    return r.value;
  }

  RedisServer redis_;
  RedisTestLoop loop_;
  std::shared_ptr<Client> client_;
};

TEST_F(RedisStoresTest, AccountsAreCreatedOnceFoundAndRenamed) {
  RedisAccounts accounts(client_);
  EXPECT_TRUE(Create("a1", "Ann"));
  EXPECT_FALSE(Create("a1", "Mallory")) << "an id in use is refused, the first account kept";
  const auto found = Wait<std::optional<AccountRecord>>([&](auto done) { accounts.Find("a1", done); });
  ASSERT_TRUE(found.Ok()) << found.error;
  ASSERT_TRUE(found.value);
  EXPECT_EQ(found.value->name, "Ann");
  EXPECT_EQ(found.value->secretHash, std::string("\x01\x00\xff", 3));
  EXPECT_TRUE(Wait<bool>([&](auto done) { accounts.Rename("a1", "Anna", done); }).value);
  EXPECT_EQ(Wait<std::optional<AccountRecord>>([&](auto done) { accounts.Find("a1", done); }).value->name, "Anna");
  EXPECT_FALSE(Wait<std::optional<AccountRecord>>([&](auto done) { accounts.Find("nobody", done); }).value);
  EXPECT_FALSE(Wait<bool>([&](auto done) { accounts.Rename("nobody", "X", done); }).value)
      << "renaming does not create a half account";
}

TEST_F(RedisStoresTest, StoreCallsFailClearlyWhileRedisIsAway) {
  RedisAccounts accounts(client_);
  redis_.Kill();
  ASSERT_TRUE(WaitFor([&] { return !client_->Connected(); }));
  const auto r = Wait<std::optional<AccountRecord>>([&](auto done) { accounts.Find("a1", done); });
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(r.error.find("redis"), std::string::npos) << r.error;
}

TEST_F(RedisStoresTest, ReportKeepsTheBestAndRanksShareTies) {
  for (const char* id : {"a", "b", "c", "d"}) Create(id, std::string("name-") + id);
  EXPECT_EQ(Report("a", 50), 50);
  EXPECT_EQ(Report("a", 20), 50) << "a lower report keeps the stored best";
  EXPECT_EQ(Report("b", 70), 70);
  EXPECT_EQ(Report("c", 50), 50);
  EXPECT_EQ(Report("d", 10), 10);
  EXPECT_EQ(Report("d", 50), 50) << "reached 50 last of the three";

  const auto top = Top(10);
  ASSERT_EQ(top.size(), 4u);
  const std::vector<std::pair<std::string, int64_t>> expected = {{"b", 1}, {"a", 2}, {"c", 2}, {"d", 2}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(top[i].account, expected[i].first) << i;
    EXPECT_EQ(top[i].rank, expected[i].second) << i;
  }
  EXPECT_EQ(top[0].name, "name-b");
  EXPECT_EQ(top[0].score, 70);
  EXPECT_EQ(Top(2).size(), 2u);

  EXPECT_EQ(Load("c").score, 50);
  EXPECT_EQ(Load("c").rank, 2);
  EXPECT_FALSE(Load("nobody").score);
  EXPECT_FALSE(Load("nobody").rank);
}

TEST_F(RedisStoresTest, ScoresStayExactAcrossTheWhole64BitRange) {
  Create("big", "Big");
  Create("next", "Next");
  const int64_t max = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(Report("big", max - 1), max - 1);
  EXPECT_EQ(Report("big", max), max) << "one more than a double can tell apart is still better";
  EXPECT_EQ(Report("big", max - 1), max);
  EXPECT_EQ(Report("next", 0), 0);
  EXPECT_EQ(Report("next", -5), 0);
  EXPECT_EQ(Load("big").score, max);
  EXPECT_EQ(Top(1).at(0).score, max);
}

TEST_F(RedisStoresTest, AReportRisesAtMostTheRaiseAllowed) {
  Create("r", "R");
  struct Case {
    int64_t score;
    int64_t best;
    bool tooHigh;
  };
  // A raise of at most 10 over the stored score, counted from 0 for a first report.
  const Case cases[] = {{11, 0, true}, {10, 10, false}, {21, 10, true}, {20, 20, false}, {5, 20, false}};
  for (const auto& c : cases) {
    const Reported r = ReportAtMost("r", c.score, 10);
    EXPECT_EQ(r.best, c.best) << c.score;
    EXPECT_EQ(r.tooHigh, c.tooHigh) << c.score;
  }
  EXPECT_EQ(Load("r").score, 20);
}

class DurableRedisStoresTest : public RedisStoresTest {
 protected:
  DurableRedisStoresTest() : RedisStoresTest(true) {}
};

TEST_F(DurableRedisStoresTest, AccountsAndScoresSurviveRedisBeingKilled) {
  Create("kept", "Kept");
  Report("kept", 1234);
  redis_.Kill();
  redis_.Restart();
  ASSERT_TRUE(WaitFor([&] { return client_->Connected(); }));
  RedisAccounts accounts(client_);
  const auto found = Wait<std::optional<AccountRecord>>([&](auto done) { accounts.Find("kept", done); });
  ASSERT_TRUE(found.value) << found.error;
  EXPECT_EQ(found.value->name, "Kept");
  EXPECT_EQ(Load("kept").score, 1234);
}

}  // namespace
}  // namespace marivo_server::redis
