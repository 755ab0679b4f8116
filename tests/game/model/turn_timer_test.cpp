#include "game/model/turn_timer.h"

#include <gtest/gtest.h>

namespace Marivo {
namespace {

TEST(TurnTimer, RunsOutItsLengthAfterItsStartLessTheTimeHeld) {
  TurnTimer timer;
  timer.Start(100);
  EXPECT_FALSE(timer.Stopped());
  EXPECT_DOUBLE_EQ(timer.LeftShare(105, 10), 0.5);
  EXPECT_FALSE(timer.RanOut(109.9, 10));
  // Held from 105 to 108: the turn starts three seconds later.
  timer.Hold(105);
  timer.Hold(107);  // a second call while held keeps the first moment
  timer.Release(108);
  EXPECT_DOUBLE_EQ(timer.turnStartTime, 103);
  EXPECT_FALSE(timer.RanOut(112.9, 10));
  EXPECT_TRUE(timer.RanOut(113, 10));
  EXPECT_LT(timer.LeftShare(114, 10), 0);
  timer.Release(120);  // not held: nothing moves
  EXPECT_DOUBLE_EQ(timer.turnStartTime, 103);
}

TEST(TurnTimer, AStartGivesTheWholeLengthAgainAndDropsAHold) {
  TurnTimer timer;
  timer.Start(0);
  timer.Hold(4);
  timer.Stop();
  EXPECT_TRUE(timer.Stopped());
  timer.Start(20);  // an extra shot
  EXPECT_FALSE(timer.Stopped());
  timer.Release(25);  // the hold went with the old window
  EXPECT_DOUBLE_EQ(timer.turnStartTime, 20);
  EXPECT_DOUBLE_EQ(timer.LeftShare(20, 10), 1);
}

}  // namespace
}  // namespace Marivo
