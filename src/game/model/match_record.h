#pragma once
// The record of a match: how it started and each command applied, in order, with its
// result. A record replays to the same boards on a fresh model (docs/match_record.md
// describes the text form).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/model/match_command.h"
#include "game/model/match_setup.h"

namespace Marivo {

struct RecordedCommand {
  MatchCommand command;
  // What applying it did, as ResultText writes it: one letter per covered square (h a
  // hit, m a miss, - already uncovered), the ships sunk, then who fires next or who won.
  std::string result;
  bool operator==(const RecordedCommand&) const = default;
};

struct MatchRecord {
  // 2 adds the rival's seal and salt; a version-1 record still reads (unsealed).
  static constexpr int kVersion = 2;
  MatchSetup setup;
  std::vector<RecordedCommand> commands;
  bool operator==(const MatchRecord&) const = default;
};

// The text form, lines ending in LF.
std::string WriteRecord(const MatchRecord& record);

struct RecordRead {
  std::optional<MatchRecord> record;
  std::string error;  // "line N: what is wrong", when there is no record
};
// Reads the text form. Anything unexpected (an unknown line, a bad number, a fleet that
// breaks the rules, a line too long) is an error naming the line; never a partial record.
RecordRead ReadRecord(std::string_view text);

}  // namespace Marivo
