// The match summary is counted from the record of attacks alone.

#include "game/model/match_summary.h"

#include <gtest/gtest.h>

namespace Marivo {
namespace {

using T = Marivo_AttackType;

TEST(MatchSummaryTest, CountsEachSideFromItsOwnAttacks) {
  // Player: hit, hit, miss, atomic hit sinking two, hit; rival: miss, burst hit, hit.
  const std::vector<AttackRecord> attacks = {
      {true, T::BASIC, 1, 0},  {true, T::BASIC, 1, 1},  {true, T::BASIC, 0, 0},  {false, T::BASIC, 0, 0},
      {false, T::BURST, 2, 0}, {false, T::BASIC, 1, 1}, {true, T::ATOMIC, 4, 2}, {true, T::TRIPLE, 1, 0},
  };
  const MatchSummary s = SummariseMatch(attacks, 125.7);
  EXPECT_EQ(s.player.shots, 5);
  EXPECT_EQ(s.player.hits, 4);
  EXPECT_EQ(s.player.AccuracyPercent(), 80);
  // The rival's turns in between do not end the player's run: only the player's miss does.
  EXPECT_EQ(s.player.longestRun, 2);
  EXPECT_EQ(s.player.shipsSunk, 3);
  EXPECT_EQ(s.player.powerUpsFired, 2);
  EXPECT_EQ(s.rival.shots, 3);
  EXPECT_EQ(s.rival.hits, 2);
  EXPECT_EQ(s.rival.AccuracyPercent(), 67);
  EXPECT_EQ(s.rival.longestRun, 2);
  EXPECT_EQ(s.rival.shipsSunk, 1);
  EXPECT_EQ(s.rival.powerUpsFired, 1);
  EXPECT_EQ(FormatMatchLength(s.seconds), "2:05");
}

TEST(MatchSummaryTest, AnEmptyRecordReadsAsNothingAndLengthsFormat) {
  const MatchSummary s = SummariseMatch({}, -3);
  EXPECT_EQ(s.player.shots, 0);
  EXPECT_EQ(s.player.AccuracyPercent(), 0);  // no division by zero
  EXPECT_EQ(s.seconds, 0);
  const std::pair<double, const char*> lengths[] = {{0, "0:00"},       {59.99, "0:59"},   {60, "1:00"}, {3599, "59:59"},
                                                    {3600, "1:00:00"}, {3725, "1:02:05"}, {-1, "0:00"}};
  for (const auto& [seconds, text] : lengths) EXPECT_EQ(FormatMatchLength(seconds), text) << seconds;
}

}  // namespace
}  // namespace Marivo
