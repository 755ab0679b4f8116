#pragma once
// One line of the past matches list, read from a kept match: when it was played, the mode,
// the rival, the result. A record that cannot be read is still a line, saying so.

#include <ctime>
#include <optional>
#include <string>

#include "game/model/record_store.h"

namespace Marivo {

enum class PastResult { Won, Lost, Left, Unfinished };  // Left: the player left the match

struct PastMatchRow {
  bool readable = false;
  std::string when;     // local date and time, "2027-01-03 22:03"; empty when unknown
  std::string modeKey;  // the text key naming the mode
  std::string rival;
  PastResult result = PastResult::Unfinished;
  double seconds = 0;   // the match's length, to its last command
  std::string name;     // the kept file's name (or "match N")
  std::string error;    // why it cannot be read
};

// The local time as the list writes it.
std::string PastMatchTime(std::time_t when);
PastMatchRow RowOfStoredMatch(const StoredMatch& match);
// The text key of a result.
const char* PastResultKey(PastResult result);

}  // namespace Marivo
