#include "engine/random.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <set>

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

}  // namespace
