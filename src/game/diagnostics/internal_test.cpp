#include "game/diagnostics/internal_test.h"

#include <algorithm>

#include "engine/clock.h"

namespace Marivo {

std::vector<TEST_ATTACK> DefaultTestAttacks() {
  std::vector<TEST_ATTACK> attacks(4);  // never fired: the script starts at index 4
  attacks.push_back({Marivo_AttackType::TRIPLE, {{0, 0}, {0, 1}, {0, 2}}});
  attacks.push_back({Marivo_AttackType::ATOMIC, {{4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 5}, {5, 6}, {6, 4}, {6, 5}, {6, 6}}});
  attacks.push_back({Marivo_AttackType::BURST, {{2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}}});
  for (int col = 3; col < 10; ++col) attacks.push_back({Marivo_AttackType::BASIC, {{0, col}}});
  return attacks;
}

void Internaltest::OnEnable() {
  if (started_) return;
  started_ = true;
  textComp = node() ? node()->label() : nullptr;
  startTime = clock_.Now();
}

void Internaltest::Update(float /*dt*/) {
  if (!textComp) return;
  const double t = std::clamp((clock_.Now() - startTime) / phaseTime, 0.0, 1.0);
  const float from = isIncreasing ? minLineSpace : maxLineSpace;
  const float to = isIncreasing ? maxLineSpace : minLineSpace;
  textComp->lineSpacing = from + (to - from) * static_cast<float>(t);
  if (t >= 1) {
    isIncreasing = !isIncreasing;
    startTime = clock_.Now();
  }
}

}  // namespace Marivo
