#pragma once
// A match record file read for the tool's commands.

#include <optional>
#include <string>

#include "game/model/match_record.h"

namespace tool {

// The record in `path`; none, having said why on stderr, when the file cannot be read, is
// larger than any record the game writes, or is not a record.
std::optional<Marivo::MatchRecord> ReadRecordFile(const std::string& path);

}  // namespace tool
