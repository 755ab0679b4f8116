#pragma once
// The one random source of a run. Seeded from entropy in the game and by the test in tests.

#include <cstdint>
#include <random>
#include <span>
#include <utility>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed), seed_(seed) {}

  // A seed drawn from the system's entropy source.
  static uint64_t EntropySeed();

  uint64_t Seed() const { return seed_; }

  // Uniform integer in [a, b): the upper bound is excluded. Returns a when b <= a.
  int Range(int a, int b);
  // Uniform real in [a, b]: both ends included.
  float RangeReal(float a, float b);

  // Swaps each position from the first to the next-to-last with a position drawn
  // uniformly from itself to the last.
  template <typename T>
  void Shuffle(std::span<T> items) {
    if (items.size() < 2) return;
    for (size_t i = 0; i + 1 < items.size(); ++i) {
      const size_t j = static_cast<size_t>(Range(static_cast<int>(i), static_cast<int>(items.size())));
      std::swap(items[i], items[j]);
    }
  }

 private:
  // Uniform in [0, bound), bound > 0.
  uint64_t Below(uint64_t bound);
  // Uniform in [0, 1).
  double Unit();

  std::mt19937_64 engine_;
  uint64_t seed_;
};

}  // namespace engine
