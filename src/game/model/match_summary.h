#pragma once
// The match's own record of attacks and the summary the result window shows from it:
// shots, hits, accuracy, the longest run of hits, ships sunk and power-ups fired by each
// side, and the match's length.

#include <string>
#include <vector>

#include "game/board/records.h"

namespace Marivo {

// One attack as resolved: who fired, what, and what it did.
struct AttackRecord {
  bool byPlayer = false;
  Marivo_AttackType type = Marivo_AttackType::BASIC;
  int shipSquaresHit = 0;
  int shipsSunk = 0;
};

struct SideSummary {
  int shots = 0;       // attacks fired, a power-up counting as one
  int hits = 0;        // attacks that hit at least one ship square
  int longestRun = 0;  // most hitting attacks in a row, a miss ending the run
  int shipsSunk = 0;   // of the other side's fleet
  int powerUpsFired = 0;
  // Whole per cent, rounded; 0 without shots.
  int AccuracyPercent() const { return shots > 0 ? (hits * 100 + shots / 2) / shots : 0; }
};

struct MatchSummary {
  SideSummary player, rival;
  double seconds = 0;
};

MatchSummary SummariseMatch(const std::vector<AttackRecord>& attacks, double seconds);

// "m:ss" (or "h:mm:ss" from an hour), whole seconds rounded down; negative reads as 0.
std::string FormatMatchLength(double seconds);

}  // namespace Marivo
