#pragma once
// The review's story of a match from its record: the fleets the match started from and
// every attack it applied, in order (leaving is not an attack).

#include <optional>
#include <string>

#include "game/model/match_record.h"
#include "game/review/review_story.h"

namespace Marivo {

// None, with `error` saying why, when the record's attacks do not replay (a record the
// game wrote always does).
std::optional<ReviewStory> StoryOfRecord(const MatchRecord& record, std::string* error = nullptr);

}  // namespace Marivo
