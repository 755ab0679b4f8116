// How long a silent rival is waited for, and when its countdown shows.

#include "game/online/silent_rival.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Marivo {
namespace {

using Wait = SilentRival::Wait;

TEST(SilentRival, CountsTheSilenceOfWhatIsAwaited) {
  struct Case {
    Wait wait;
    double quiet;  // seconds of silence
    bool shown;
    bool expired;
  } cases[] = {
      {Wait::None, 1000, false, false},
      {Wait::Handshake, 0, true, false},
      {Wait::Handshake, SilentRival::kHandshakeLimit - 0.01, true, false},
      {Wait::Handshake, SilentRival::kHandshakeLimit, true, true},
      {Wait::RivalTurn, 10 + SilentRival::kRivalTurnGrace, false, false},  // its own timer's automatic shot
      {Wait::RivalTurn, 10 + SilentRival::kRivalTurnGrace + 0.01, true, false},
      {Wait::RivalTurn, 29.99, true, false},
      {Wait::RivalTurn, 30, true, true},
  };
  for (const Case& c : cases) {
    SilentRival silence(10);
    silence.Watch(c.wait, false, 100);
    silence.Watch(c.wait, false, 100 + c.quiet);
    EXPECT_EQ(silence.CountdownShown(100 + c.quiet), c.shown) << static_cast<int>(c.wait) << " " << c.quiet;
    EXPECT_EQ(silence.Expired(100 + c.quiet), c.expired) << static_cast<int>(c.wait) << " " << c.quiet;
  }
}

TEST(SilentRival, AnythingHeardOrAChangeOfWaitStartsTheSilenceAfresh) {
  SilentRival silence(10);
  silence.Watch(Wait::RivalTurn, false, 0);
  silence.Watch(Wait::RivalTurn, true, 25);  // an attack of the rival plays here
  EXPECT_DOUBLE_EQ(*silence.SecondsLeft(25), 30);
  EXPECT_FALSE(silence.Expired(54));
  silence.Watch(Wait::None, false, 30);
  EXPECT_FALSE(silence.SecondsLeft(30).has_value());
  silence.Watch(Wait::RivalTurn, false, 40);  // the rival's next turn
  EXPECT_DOUBLE_EQ(*silence.SecondsLeft(45), 25);
  silence.SetTurnTime(20);
  EXPECT_DOUBLE_EQ(*silence.SecondsLeft(45), 55);
}

TEST(SilentRival, AHandshakeThatGoesOnBeingAnsweredIsWaitedForUpToItsCap) {
  SilentRival silence(10);
  silence.Watch(Wait::Handshake, false, 0);
  // Heard every 15 s: never silent for the limit, but the whole handshake has a cap.
  double now = 0;
  while (now + 15 < SilentRival::kHandshakeCap) {
    now += 15;
    EXPECT_FALSE(silence.Expired(now)) << now;
    silence.Watch(Wait::Handshake, true, now);
  }
  EXPECT_DOUBLE_EQ(*silence.SecondsLeft(now), std::min(SilentRival::kHandshakeLimit, SilentRival::kHandshakeCap - now));
  EXPECT_FALSE(silence.Expired(SilentRival::kHandshakeCap - 0.01));
  EXPECT_TRUE(silence.Expired(SilentRival::kHandshakeCap));
}

}  // namespace
}  // namespace Marivo
