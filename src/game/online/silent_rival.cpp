/*
 * Measures the rival's silence from two times kept by Watch, one renewed by each sign of the rival
 * and one only by a change of wait, and derives the countdown and the expiry from them.
 */
#include "game/online/silent_rival.h"

#include <algorithm>

namespace Marivo {

void SilentRival::Watch(Wait wait, bool rivalHeard, double now) {
  if (wait != wait_) waitSince_ = now;
  if (wait != wait_ || rivalHeard) quietSince_ = now;
  wait_ = wait;
}

double SilentRival::Limit() const {
  switch (wait_) {
    case Wait::Handshake:
      return kHandshakeLimit;
    case Wait::RivalTurn:
      return kRivalTurnLengths * turnTime_;
    case Wait::None:
      break;
  }
  return 0;
}

std::optional<double> SilentRival::SecondsLeft(double now) const {
  if (wait_ == Wait::None) return std::nullopt;
  const double left = Limit() - (now - quietSince_);
  // A rival last heard 50 seconds into the handshake has 20 seconds of silence left but only 10 of
  // the cap, so 10 is returned.
  if (wait_ == Wait::Handshake) return std::min(left, kHandshakeCap - (now - waitSince_));
  return left;
}

bool SilentRival::CountdownShown(double now) const {
  if (wait_ == Wait::Handshake) return true;
  return wait_ == Wait::RivalTurn && now - quietSince_ > turnTime_ + kRivalTurnGrace;
}

bool SilentRival::Expired(double now) const {
  const auto left = SecondsLeft(now);
  return left && *left <= 0;
}

}  // namespace Marivo
