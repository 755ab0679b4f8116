#include "game/frontend/finding_match_screen.h"

#include <gtest/gtest.h>

namespace Marivo {
namespace {

TEST(CountdownClock, ShowsWholeSecondsLeftRoundedUp) {
  struct Case {
    double secondsLeft;
    const char* shown;
  } cases[] = {
      {15.0, "0:15"}, {14.01, "0:15"}, {14.0, "0:14"}, {0.2, "0:01"},
      {0.0, "0:00"},  {-3.0, "0:00"},  {59.5, "1:00"}, {64.5, "1:05"},
  };
  for (const Case& c : cases) EXPECT_EQ(CountdownClock(c.secondsLeft), c.shown) << c.secondsLeft;
}

}  // namespace
}  // namespace Marivo
