#include "engine/random.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <set>
#include <vector>

namespace {

TEST(Random, RangeExcludesUpperBoundAndReachesEveryValue) {
  engine::Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int value = random.Range(3, 7);
    ASSERT_GE(value, 3);
    ASSERT_LT(value, 7);
    seen.insert(value);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
  EXPECT_EQ(random.Range(5, 5), 5);
}

TEST(Random, RealRangeStaysWithinBothEnds) {
  engine::Random random(11);
  for (int i = 0; i < 2000; ++i) {
    const float value = random.RangeReal(0.5f, 0.75f);
    ASSERT_GE(value, 0.5f);
    ASSERT_LE(value, 0.75f);
  }
  EXPECT_EQ(random.RangeReal(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequenceAndShuffleIsAPermutation) {
  engine::Random a(42), b(42);
  std::array<int, 10> first{}, second{};
  std::iota(first.begin(), first.end(), 0);
  second = first;
  a.Shuffle(std::span<int>(first));
  b.Shuffle(std::span<int>(second));
  EXPECT_EQ(first, second);
  std::array<int, 10> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sorted[i], i);
}

// The draws must not depend on the standard library a build uses: the browser's maps an
// engine's output to a range differently from the desktop's, and a seed must play the
// same match on both. The desktop's mapping is the one kept.
TEST(Random, DrawsAreTheDesktopLibrarysForEveryBuild) {
  engine::Random random(3);
  std::vector<int> draws;
  for (int i = 0; i < 10; ++i) draws.push_back(random.Range(0, 10));
  EXPECT_EQ(draws, (std::vector<int>{5, 1, 5, 3, 5, 3, 7, 4, 7, 1}));
  EXPECT_EQ(random.RangeReal(0.0f, 1.0f), 0.11258003f);
#if defined(__GLIBCXX__)
  // Against the library itself, over ranges that need a second draw now and then.
  struct Case {
    int a, b;
  };
  for (const Case c : {Case{0, 2}, Case{-5, 7}, Case{3, 1000003}, Case{-2000000000, 2000000000}, Case{0, 0x7fffffff}}) {
    engine::Random ours(99);
    std::mt19937_64 engine(99);
    for (int i = 0; i < 5000; ++i) {
      const int expected = std::uniform_int_distribution<int>(c.a, c.b - 1)(engine);
      ASSERT_EQ(ours.Range(c.a, c.b), expected) << c.a << ".." << c.b << " draw " << i;
    }
  }
  engine::Random ours(5);
  std::mt19937_64 engine(5);
  for (int i = 0; i < 5000; ++i) {
    std::uniform_real_distribution<double> real(-1.5, std::nextafter(2.5, 1e300));
    const double value = real(engine);
    ASSERT_EQ(ours.RangeReal(-1.5f, 2.5f), static_cast<float>(value > 2.5 ? 2.5 : value)) << "draw " << i;
  }
#endif
}

}  // namespace
