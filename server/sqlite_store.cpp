#include "sqlite_store.h"

#include <sqlite3.h>

#include <chrono>

namespace marivo_server {
namespace {

// One prepared statement, finalised with the object; every value is bound, never pasted
// into the SQL text.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail("prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, const std::string& text) {
    Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& BindBlob(int index, const std::string& bytes) {
    Check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
  }
  // True while a row is ready; false when done.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail("step");
  }
  // Runs a statement that returns no rows; false on a constraint violation.
  bool Run() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) return true;
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) return false;
    Fail("step");
  }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) Fail("bind");
  }
  [[noreturn]] void Fail(const char* what) {
    throw StorageError(std::string("database ") + what + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw StorageError("database: " + reason);
  }
}

int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StorageError("cannot open database " + path + ": " + reason);
  }
  try {
    sqlite3_busy_timeout(db_, 2000);
    Exec(db_, "PRAGMA journal_mode=WAL");
    // With the log, NORMAL keeps every commit through a crash of the process; only a
    // power loss may take the last few.
    Exec(db_, "PRAGMA synchronous=NORMAL");
    Exec(db_,
         "CREATE TABLE IF NOT EXISTS accounts("
         "  id TEXT PRIMARY KEY, secret_hash BLOB NOT NULL, name TEXT NOT NULL, created INTEGER NOT NULL);"
         "CREATE TABLE IF NOT EXISTS scores("
         "  board TEXT NOT NULL, account TEXT NOT NULL, score INTEGER NOT NULL, reached INTEGER NOT NULL,"
         "  PRIMARY KEY(board, account));"
         "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(board, score DESC, reached);");
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

bool SqliteAccounts::Create(const AccountRecord& account) {
  Statement insert(db_->Handle(), "INSERT INTO accounts(id, secret_hash, name, created) VALUES(?, ?, ?, ?)");
  return insert.Bind(1, account.id).BindBlob(2, account.secretHash).Bind(3, account.name).Bind(4, NowMicros()).Run();
}

std::optional<AccountRecord> SqliteAccounts::Find(const std::string& id) {
  Statement select(db_->Handle(), "SELECT secret_hash, name FROM accounts WHERE id = ?");
  select.Bind(1, id);
  if (!select.Step()) return std::nullopt;
  return AccountRecord{id, select.Text(0), select.Text(1)};
}

void SqliteAccounts::Rename(const std::string& id, const std::string& name) {
  Statement update(db_->Handle(), "UPDATE accounts SET name = ? WHERE id = ?");
  update.Bind(1, name).Bind(2, id).Run();
}

std::optional<int64_t> SqliteLeaderboard::Load(const std::string& board, const std::string& account) {
  Statement select(db_->Handle(), "SELECT score FROM scores WHERE board = ? AND account = ?");
  select.Bind(1, board).Bind(2, account);
  if (!select.Step()) return std::nullopt;
  return select.Int(0);
}

int64_t SqliteLeaderboard::Report(const std::string& board, const std::string& account, int64_t score) {
  Statement upsert(db_->Handle(),
                   "INSERT INTO scores(board, account, score, reached) VALUES(?1, ?2, ?3, ?4) "
                   "ON CONFLICT(board, account) DO UPDATE SET score = excluded.score, reached = excluded.reached "
                   "WHERE excluded.score > scores.score");
  upsert.Bind(1, board).Bind(2, account).Bind(3, score).Bind(4, NowMicros()).Run();
  return Load(board, account).value_or(score);
}

std::vector<ScoreEntry> SqliteLeaderboard::Top(const std::string& board, int count) {
  Statement select(db_->Handle(),
                   "SELECT s.account, a.name, s.score, "
                   "  (SELECT COUNT(*) FROM scores b WHERE b.board = s.board AND b.score > s.score) + 1 "
                   "FROM scores s JOIN accounts a ON a.id = s.account "
                   "WHERE s.board = ? ORDER BY s.score DESC, s.reached LIMIT ?");
  select.Bind(1, board).Bind(2, static_cast<int64_t>(count));
  std::vector<ScoreEntry> entries;
  while (select.Step()) entries.push_back({select.Int(3), select.Text(0), select.Text(1), select.Int(2)});
  return entries;
}

std::optional<int64_t> SqliteLeaderboard::Rank(const std::string& board, const std::string& account) {
  const auto score = Load(board, account);
  if (!score) return std::nullopt;
  Statement count(db_->Handle(), "SELECT COUNT(*) FROM scores WHERE board = ? AND score > ?");
  count.Bind(1, board).Bind(2, *score);
  count.Step();
  return count.Int(0) + 1;
}

}  // namespace marivo_server
