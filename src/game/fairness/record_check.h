#pragma once
// Checking a finished match against the computer from its record alone: the seal the game
// showed at the start is the SHA-256 of the rival's fleet string and salt, the fleet keeps
// the placement rules, and every hit, miss and sinking recorded follows from that fleet
// (the record replayed on a fresh match gives the same result for every command).

#include <string>

#include "game/model/match_record.h"

namespace Marivo {

struct RecordCheck {
  std::string recomputedSeal;  // empty when the record holds no usable salt
  // Empty when the record passes; else the first thing found wrong, in the order above
  // (for a result, the command that first disagrees with the fleet).
  std::string error;
  bool Passed() const { return error.empty(); }
};

RecordCheck CheckRecord(const MatchRecord& record);

}  // namespace Marivo
