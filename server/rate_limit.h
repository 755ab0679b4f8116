#pragma once
// A token bucket: `burst` tokens at most, refilled at `perSecond`.

#include <algorithm>
#include <chrono>

namespace marivo_server {

using SteadyTime = std::chrono::steady_clock::time_point;

class TokenBucket {
 public:
  TokenBucket() = default;
  TokenBucket(double perSecond, double burst, SteadyTime now)
      : perSecond_(perSecond), burst_(burst), tokens_(burst), last_(now) {}

  // Takes one token; false when none is left.
  bool Take(SteadyTime now) {
    Refill(now);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }
  // Full again: nothing to remember about this bucket.
  bool Full(SteadyTime now) {
    Refill(now);
    return tokens_ >= burst_;
  }

 private:
  void Refill(SteadyTime now) {
    const double seconds = std::chrono::duration<double>(now - last_).count();
    if (seconds > 0) tokens_ = std::min(burst_, tokens_ + seconds * perSecond_);
    last_ = std::max(last_, now);
  }
  double perSecond_ = 0;
  double burst_ = 0;
  double tokens_ = 0;
  SteadyTime last_{};
};

}  // namespace marivo_server
