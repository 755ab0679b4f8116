#pragma once
// Accounts and the leaderboard in one SQLite database (write-ahead log, so readers never
// wait for a writer and a crash loses nothing committed).

#include <memory>
#include <string>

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

 private:
  sqlite3* db_ = nullptr;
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

class SqliteLeaderboard final : public LeaderboardStore {
 public:
  explicit SqliteLeaderboard(std::shared_ptr<SqliteDatabase> db) : db_(std::move(db)) {}
  std::optional<int64_t> Load(const std::string& board, const std::string& account) override;
  int64_t Report(const std::string& board, const std::string& account, int64_t score) override;
  std::vector<ScoreEntry> Top(const std::string& board, int count) override;
  std::optional<int64_t> Rank(const std::string& board, const std::string& account) override;

 private:
  std::shared_ptr<SqliteDatabase> db_;
};

}  // namespace marivo_server
