#include "engine/random.h"

#include <cmath>

namespace engine {

uint64_t Random::EntropySeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> distribution(a, b - 1);
  return distribution(engine_);
}

float Random::RangeReal(float a, float b) {
  if (b <= a) return a;
  // Draw on the closed interval: uniform_real_distribution is half-open, so widen the top
  // by one representable step.
  std::uniform_real_distribution<double> distribution(a, std::nextafter(static_cast<double>(b), 1e300));
  const double value = distribution(engine_);
  return static_cast<float>(value > b ? b : value);
}

}  // namespace engine
