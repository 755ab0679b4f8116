#pragma once
// A whole match between two computers, by the rules of a match (a hit fires again, a
// miss or a power-up passes the turn, cooldowns step once per turn of their side), as a
// review story: what marivo-tool renders of the review, and what the review's tests
// replay.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/ai/levels.h"
#include "game/model/match_record.h"
#include "game/review/review_story.h"

namespace app {

struct ComputersMatch {
  std::vector<Marivo::Ship> playerFleet, rivalFleet;
  std::vector<Marivo::ReviewStory::Attack> attacks;
  // The boards as the match left them.
  Marivo::Grid playerBoard, rivalBoard;
};

ComputersMatch PlayComputersMatch(uint64_t seed, Marivo::ComputerLevel playerLevel = Marivo::ComputerLevel::Normal,
                                  Marivo::ComputerLevel rivalLevel = Marivo::ComputerLevel::Normal);

// The sample match as the record a played match leaves, in `mode` against `rival`. Both
// loadouts are unchecked: the sample keeps its own cooldowns. None, with `error`, when the
// match model refuses one of its attacks.
std::optional<Marivo::MatchRecord> RecordOfComputersMatch(const ComputersMatch& match, const std::string& mode,
                                                          const std::string& rival, std::string* error = nullptr);

}  // namespace app
