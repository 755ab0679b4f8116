#include "game/powerups/attack_patterns.h"

#include <gtest/gtest.h>

namespace Marivo {
namespace {

using T = Marivo_AttackType;

TEST(AttackPatterns, SquaresCoveredByEachTypeInResolutionOrder) {
  struct Case {
    Marivo_AttackInfo attack;
    std::vector<RowCol> covered;
  };
  const Case cases[] = {
      {{T::BASIC, {{4, 4}, {5, 5}}}, {{4, 4}}},
      {{T::TRIPLE, {{9, 9}, {0, 0}, {5, 1}}}, {{9, 9}, {0, 0}, {5, 1}}},
      {{T::ATOMIC, {{1, 1}}}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
      {{T::ATOMIC, {{8, 8}, {0, 0}}}, {{7, 7}, {7, 8}, {7, 9}, {8, 7}, {8, 8}, {8, 9}, {9, 7}, {9, 8}, {9, 9}}},
      {{T::BURST, {{2, 9}}}, {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}}},
      {{static_cast<T>(7), {{2, 2}}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CoveredSquares(c.attack), c.covered);
}

TEST(AttackPatterns, WellFormedAttacksKeepEveryCoveredSquareOnTheBoard) {
  struct Case {
    Marivo_AttackInfo attack;
    bool ok;
  };
  const Case cases[] = {
      {{T::BASIC, {{0, 9}}}, true},         {{T::BASIC, {{10, 0}}}, false},
      {{T::BASIC, {}}, false},              {{T::TRIPLE, {{1, 1}, {2, 2}}}, true},
      {{T::TRIPLE, {{1, 1}, {1, 1}}}, false}, {{T::TRIPLE, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}}, false},
      {{T::ATOMIC, {{1, 8}}}, true},        {{T::ATOMIC, {{0, 5}}}, false},
      {{T::ATOMIC, {{5, 9}}}, false},       {{T::BURST, {{2, 0}}}, true},
      {{T::BURST, {{7, 9}}}, true},         {{T::BURST, {{8, 3}}}, false},
      {{T::BURST, {{1, 3}}}, false},        {{static_cast<T>(9), {{4, 4}}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWellFormedAttack(c.attack), c.ok) << static_cast<int>(c.attack.type_);
    if (c.ok) {
      for (const RowCol& rc : CoveredSquares(c.attack)) EXPECT_TRUE(rc.IsOnBoard());
    }
  }
}

}  // namespace
}  // namespace Marivo
