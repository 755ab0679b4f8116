#include "sqlite_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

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

// The database and the log files beside it are the owner's alone; SQLite gives its
// -wal and -shm files the database's own mode, so the database is made (or kept) 0600
// before SQLite opens it.
void OwnerOnly(const std::string& path) {
  if (path.empty() || path == ":memory:") return;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string file = path + suffix;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(file.c_str(), st.st_mode & 0700);
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    const mode_t old = ::umask(077);
    if (FILE* f = std::fopen(path.c_str(), "ab")) std::fclose(f);
    ::umask(old);
  }
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
  OwnerOnly(path);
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
  std::lock_guard lock(db_->Mutex());
  Statement insert(db_->Handle(), "INSERT INTO accounts(id, secret_hash, name, created) VALUES(?, ?, ?, ?)");
  return insert.Bind(1, account.id).BindBlob(2, account.secretHash).Bind(3, account.name).Bind(4, NowMicros()).Run();
}

std::optional<AccountRecord> SqliteAccounts::Find(const std::string& id) {
  std::lock_guard lock(db_->Mutex());
  Statement select(db_->Handle(), "SELECT secret_hash, name FROM accounts WHERE id = ?");
  select.Bind(1, id);
  if (!select.Step()) return std::nullopt;
  return AccountRecord{id, select.Text(0), select.Text(1)};
}

void SqliteAccounts::Rename(const std::string& id, const std::string& name) {
  std::lock_guard lock(db_->Mutex());
  Statement update(db_->Handle(), "UPDATE accounts SET name = ? WHERE id = ?");
  update.Bind(1, name).Bind(2, id).Run();
}

void RankIndex::Put(const Entry& entry) {
  auto& byAccount = entries_.get<ByAccount>();
  const auto found = byAccount.find(entry.account);
  if (found == byAccount.end())
    entries_.insert(entry);
  else
    byAccount.replace(found, entry);
}

const RankIndex::Entry* RankIndex::Find(const std::string& account) const {
  const auto& byAccount = entries_.get<ByAccount>();
  const auto found = byAccount.find(account);
  return found == byAccount.end() ? nullptr : &*found;
}

int64_t RankIndex::RankOf(int64_t score) const {
  return static_cast<int64_t>(entries_.get<ByRank>().lower_bound_rank(boost::make_tuple(score))) + 1;
}

std::vector<RankIndex::Entry> RankIndex::Top(size_t count) const {
  std::vector<Entry> top;
  const auto& byRank = entries_.get<ByRank>();
  for (auto it = byRank.begin(); it != byRank.end() && top.size() < count; ++it) top.push_back(*it);
  return top;
}

SqliteLeaderboard::SqliteLeaderboard(std::shared_ptr<SqliteDatabase> db) : db_(std::move(db)) {
  std::lock_guard lock(db_->Mutex());
  Statement select(db_->Handle(), "SELECT board, account, score, reached FROM scores");
  while (select.Step()) boards_[select.Text(0)].Put({select.Text(1), select.Int(2), select.Int(3)});
}

std::optional<int64_t> SqliteLeaderboard::Load(const std::string& board, const std::string& account) {
  std::lock_guard lock(db_->Mutex());
  const auto found = boards_.find(board);
  const RankIndex::Entry* entry = found == boards_.end() ? nullptr : found->second.Find(account);
  if (!entry) return std::nullopt;
  return entry->score;
}

Reported SqliteLeaderboard::Report(const std::string& board, const std::string& account, int64_t score,
                                   int64_t maxRaise) {
  std::lock_guard lock(db_->Mutex());
  RankIndex& index = boards_[board];
  const RankIndex::Entry* entry = index.Find(account);
  const int64_t stored = entry ? entry->score : 0;
  if (entry && score <= stored) return {stored, false};
  if (score > stored && score - stored > maxRaise) return {stored, true};
  const int64_t reached = NowMicros();
  Statement upsert(db_->Handle(),
                   "INSERT INTO scores(board, account, score, reached) VALUES(?1, ?2, ?3, ?4) "
                   "ON CONFLICT(board, account) DO UPDATE SET score = excluded.score, reached = excluded.reached "
                   "WHERE excluded.score > scores.score");
  upsert.Bind(1, board).Bind(2, account).Bind(3, score).Bind(4, reached).Run();
  // Only once the row is written: a failed write throws and leaves the order as it was.
  index.Put({account, score, reached});
  return {score, false};
}

std::vector<ScoreEntry> SqliteLeaderboard::Top(const std::string& board, int count) {
  std::lock_guard lock(db_->Mutex());
  const auto found = boards_.find(board);
  if (found == boards_.end()) return {};
  std::vector<ScoreEntry> entries;
  for (const auto& e : found->second.Top(static_cast<size_t>(std::max(count, 0)))) {
    Statement lookup(db_->Handle(), "SELECT name FROM accounts WHERE id = ?");
    lookup.Bind(1, e.account);
    // A score whose account is gone (removed by hand) is not listed, as before.
    if (!lookup.Step()) continue;
    entries.push_back({found->second.RankOf(e.score), e.account, lookup.Text(0), e.score});
  }
  return entries;
}

std::optional<int64_t> SqliteLeaderboard::Rank(const std::string& board, const std::string& account) {
  std::lock_guard lock(db_->Mutex());
  const auto found = boards_.find(board);
  const RankIndex::Entry* entry = found == boards_.end() ? nullptr : found->second.Find(account);
  if (!entry) return std::nullopt;
  return found->second.RankOf(entry->score);
}

}  // namespace marivo_server
