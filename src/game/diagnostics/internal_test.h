#pragma once
// The switches of internal test builds: start-up values for testing, and a scripted list
// of attacks the computer opponent fires. A release build can never turn them on.

#include <vector>

#include "engine/node.h"
#include "game/board/records.h"

#ifndef MARIVO_RELEASE_BUILD
#define MARIVO_RELEASE_BUILD 0
#endif

namespace engine {
class Clock;
}

namespace Marivo {

// False in a release build: no option, flag or scene setting turns the test switches on.
inline constexpr bool kInternalTestAllowed = MARIVO_RELEASE_BUILD == 0;

struct TEST_ATTACK {
  Marivo_AttackType type = Marivo_AttackType::BASIC;
  std::vector<RowCol> coords;
};

// The test scene's script: the first four entries are placeholders (the script starts at
// index 4), then one of each special attack and a run of plain shots along the top row.
std::vector<TEST_ATTACK> DefaultTestAttacks();

// The test build's on-screen mark: its line spacing swells from minLineSpace to
// maxLineSpace over phaseTime seconds and shrinks back, on and on.
class Internaltest final : public engine::Behaviour {
 public:
  explicit Internaltest(const engine::Clock& clock) : clock_(clock) {}
  float minLineSpace = 1;
  float maxLineSpace = 7;
  bool isIncreasing = true;
  float phaseTime = 2;
  double startTime = 0;
  engine::Label* textComp = nullptr;

  void OnEnable() override;
  void Update(float dt) override;

 private:
  const engine::Clock& clock_;
  bool started_ = false;
};

}  // namespace Marivo
