#pragma once
// The stores of a node on its own.

#include <string>

#include "hub.h"

namespace marivo_server {

// Accounts and leaderboard in SQLite at `databasePath` (":memory:" for a database that
// lives only as long as the stores), queue and rooms in memory. Throws StorageError when
// the database cannot be opened.
Stores DefaultStores(const std::string& databasePath);

}  // namespace marivo_server
