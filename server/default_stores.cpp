#include "default_stores.h"

#include <memory>

#include "memory_stores.h"
#include "sqlite_store.h"

namespace marivo_server {

Stores DefaultStores(const std::string& databasePath) {
  auto db = std::make_shared<SqliteDatabase>(databasePath);
  Stores stores;
  stores.accounts = AnswerAtOnce(std::make_unique<SqliteAccounts>(db));
  stores.leaderboard = AnswerAtOnce(std::make_unique<SqliteLeaderboard>(db));
  stores.credits = std::make_unique<MemoryCredits>();
  stores.matchQueue = std::make_unique<MemoryMatchQueue>();
  stores.rooms = std::make_unique<MemoryRoomDirectory>();
  return stores;
}

}  // namespace marivo_server
