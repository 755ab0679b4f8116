/*
 * Folds the attack list into totals for each side in one pass, and turns a length in seconds into
 * clock text.
 */
#include "game/model/match_summary.h"

#include <algorithm>
#include <cstdio>

namespace Marivo {

MatchSummary SummariseMatch(const std::vector<AttackRecord>& attacks, double seconds) {
  MatchSummary summary;
  summary.seconds = std::max(0.0, seconds);
  int runPlayer = 0, runRival = 0;
  for (const AttackRecord& a : attacks) {
    SideSummary& side = a.byPlayer ? summary.player : summary.rival;
    // The sides' runs are separate: player hit, rival miss, player hit is a player run of 2.
    int& run = a.byPlayer ? runPlayer : runRival;
    ++side.shots;
    if (a.type != Marivo_AttackType::BASIC) ++side.powerUpsFired;
    side.shipsSunk += a.shipsSunk;
    if (a.shipSquaresHit > 0) {
      ++side.hits;
      side.longestRun = std::max(side.longestRun, ++run);
    } else {
      run = 0;
    }
  }
  return summary;
}

std::string FormatMatchLength(double seconds) {
  // NaN fails the comparison too and reads as 0.
  const long total = seconds > 0 ? static_cast<long>(seconds) : 0;
  char text[32];
  // 3725 seconds gives 1:02:05, 125 gives 2:05.
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace Marivo
