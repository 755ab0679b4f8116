// The SQLite leaderboard: its order kept in memory beside the table answers ranks and the
// top exactly as counting the table would, survives a restart, and refuses a report that
// rises more than allowed.

#include "sqlite_store.h"

#include <gtest/gtest.h>

#include <random>

#include "support/temp_dir.h"

namespace {

using namespace marivo_server;

TEST(ServerRankIndex, RanksAndTopMatchCountingEveryScore) {
  RankIndex index;
  std::mt19937 random(7);
  std::vector<RankIndex::Entry> all;
  // Few distinct scores, so ties are everywhere; some accounts report again.
  for (int i = 0; i < 3000; ++i) {
    RankIndex::Entry e{"acc" + std::to_string(random() % 1000), static_cast<int64_t>(random() % 50), i};
    index.Put(e);
    std::erase_if(all, [&](const auto& x) { return x.account == e.account; });
    all.push_back(e);
  }
  ASSERT_EQ(index.Size(), all.size());
  for (const auto& e : all) {
    const int64_t higher = std::count_if(all.begin(), all.end(), [&](const auto& x) { return x.score > e.score; });
    ASSERT_EQ(index.RankOf(e.score), higher + 1) << e.account;
    ASSERT_EQ(index.Find(e.account)->score, e.score);
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return a.score != b.score ? a.score > b.score : a.reached < b.reached;
  });
  const auto top = index.Top(100);
  ASSERT_EQ(top.size(), 100u);
  for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].account, all[i].account) << i;
  EXPECT_FALSE(index.Find("nobody"));
}

TEST(ServerSqliteLeaderboard, KeepsItsOrderAcrossARestartAndLimitsTheRaise) {
  testing_support::TempDir dir("marivo-sqlite-board");
  const std::string path = (dir.Path() / "board.db").string();
  {
    auto db = std::make_shared<SqliteDatabase>(path);
    SqliteAccounts accounts(db);
    SqliteLeaderboard board(db);
    for (const char* id : {"a", "b", "c"}) accounts.Create({id, "h", std::string("name-") + id});
    struct Case {
      const char* account;
      int64_t score;
      int64_t best;
      bool tooHigh;
    };
    const Case cases[] = {
        {"a", 11, 0, true},                         // a first report rises from 0
        {"a", 10, 10, false}, {"a", 4, 10, false},  // a lower one keeps the best
        {"b", 10, 10, false}, {"b", 20, 20, false}, {"b", 31, 20, true}, {"c", 10, 10, false},
    };
    for (const auto& c : cases) {
      const Reported r = board.Report("Scoreboard", c.account, c.score, 10);
      EXPECT_EQ(r.best, c.best) << c.account << " " << c.score;
      EXPECT_EQ(r.tooHigh, c.tooHigh) << c.account << " " << c.score;
    }
  }
  auto db = std::make_shared<SqliteDatabase>(path);
  SqliteLeaderboard board(db);
  EXPECT_EQ(board.Rank("Scoreboard", "b"), 1);
  EXPECT_EQ(board.Rank("Scoreboard", "a"), 2);
  EXPECT_EQ(board.Rank("Scoreboard", "c"), 2) << "equal scores share a rank";
  EXPECT_FALSE(board.Rank("Scoreboard", "nobody"));
  const auto top = board.Top("Scoreboard", 10);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[1].account, "a") << "the one reached first comes first";
  EXPECT_EQ(top[1].name, "name-a");
  EXPECT_EQ(top[2].rank, 2);
}

}  // namespace
