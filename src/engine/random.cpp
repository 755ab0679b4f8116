#include "engine/random.h"

#include <cmath>

namespace engine {

// The draws are written out here rather than taken from <random>'s distributions: the
// standard fixes the engine's sequence but not how a distribution maps it, and the
// browser build's library (libc++) maps it differently from the desktop's (libstdc++), so
// one seed played two different matches. These are the mappings the desktop has always
// used, so its runs stay as they were.

uint64_t Random::EntropySeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

namespace {
__extension__ using Wide = unsigned __int128;
}  // namespace

uint64_t Random::Below(uint64_t bound) {
  // Lemire's multiply-and-reject: the high half of draw * bound, drawing again in the
  // rare case the low half falls where the mapping would be uneven.
  Wide product = static_cast<Wide>(engine_()) * bound;
  uint64_t low = static_cast<uint64_t>(product);
  if (low < bound) {
    const uint64_t threshold = (0 - bound) % bound;
    while (low < threshold) {
      product = static_cast<Wide>(engine_()) * bound;
      low = static_cast<uint64_t>(product);
    }
  }
  return static_cast<uint64_t>(product >> 64);
}

double Random::Unit() {
  // 64 random bits scaled to [0, 1); the rounding up to 1 is kept below it.
  const double value = static_cast<double>(engine_()) / 18446744073709551616.0;
  return value >= 1.0 ? std::nextafter(1.0, 0.0) : value;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - 1 - a) + 1;
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(Below(span)));
}

float Random::RangeReal(float a, float b) {
  if (b <= a) return a;
  // Draw on the closed interval: [0, 1) scaled to a top widened by one representable step.
  const double top = std::nextafter(static_cast<double>(b), 1e300);
  const double value = Unit() * (top - a) + a;
  return static_cast<float>(value > b ? b : value);
}

}  // namespace engine
