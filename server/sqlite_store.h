#pragma once
// Accounts and the leaderboard in one SQLite database (write-ahead log, so readers never
// wait for a writer and a crash loses nothing committed). The database and its log files
// are the owner's alone (0600): they hold account ids, names and secret hashes.
//
// Thread-safe: one lock per database, held for each call. The leaderboard's order lives
// in memory beside its table as well (loaded at start), so a rank is counted in O(log n)
// instead of by scanning every higher score.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ranked_index.hpp>
#include <boost/multi_index_container.hpp>

#include "storage.h"

struct sqlite3;

namespace marivo_server {

class SqliteDatabase {
 public:
  // Opens or creates the database and its tables; throws StorageError with the reason.
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  sqlite3* Handle() const { return db_; }
  // Held for every statement: the connection is opened without SQLite's own locking.
  std::mutex& Mutex() { return mutex_; }

 private:
  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

class SqliteAccounts final : public AccountStore {
 public:
  explicit SqliteAccounts(std::shared_ptr<SqliteDatabase> db) : db_(std::move(db)) {}
  bool Create(const AccountRecord& account) override;
  std::optional<AccountRecord> Find(const std::string& id) override;
  void Rename(const std::string& id, const std::string& name) override;

 private:
  std::shared_ptr<SqliteDatabase> db_;
};

// One board's scores in rank order (best first; among equal scores the one reached first),
// with the position of any entry and of any score in O(log n).
class RankIndex {
 public:
  struct Entry {
    std::string account;
    int64_t score = 0;
    int64_t reached = 0;  // when the score was reached; breaks ties
  };
  // Adds the entry, or replaces the account's entry.
  void Put(const Entry& entry);
  const Entry* Find(const std::string& account) const;
  // 1 + the number of entries with a higher score: equal scores share a rank.
  int64_t RankOf(int64_t score) const;
  // The first `count` entries in rank order.
  std::vector<Entry> Top(size_t count) const;
  size_t Size() const { return entries_.size(); }

 private:
  struct ByAccount {};
  struct ByRank {};
  using Entries = boost::multi_index_container<
      Entry, boost::multi_index::indexed_by<
                 boost::multi_index::hashed_unique<boost::multi_index::tag<ByAccount>,
                                                   boost::multi_index::member<Entry, std::string, &Entry::account>>,
                 boost::multi_index::ranked_non_unique<
                     boost::multi_index::tag<ByRank>,
                     boost::multi_index::composite_key<Entry, boost::multi_index::member<Entry, int64_t, &Entry::score>,
                                                       boost::multi_index::member<Entry, int64_t, &Entry::reached>>,
                     boost::multi_index::composite_key_compare<std::greater<int64_t>, std::less<int64_t>>>>>;
  Entries entries_;
};

class SqliteLeaderboard final : public LeaderboardStore {
 public:
  // Loads every board's order from the table.
  explicit SqliteLeaderboard(std::shared_ptr<SqliteDatabase> db);
  std::optional<int64_t> Load(const std::string& board, const std::string& account) override;
  Reported Report(const std::string& board, const std::string& account, int64_t score, int64_t maxRaise) override;
  std::vector<ScoreEntry> Top(const std::string& board, int count) override;
  std::optional<int64_t> Rank(const std::string& board, const std::string& account) override;

 private:
  std::shared_ptr<SqliteDatabase> db_;
  std::map<std::string, RankIndex, std::less<>> boards_;  // under the database's lock
};

}  // namespace marivo_server
