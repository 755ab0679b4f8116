#pragma once
// What the after-hit step does once the hit animation ("Shake" / "LongShake") has ended.

#include <cstdint>

namespace Marivo {

enum class AfterShake_Action : int32_t {
  ChangeTurn = 0,                          // pass the turn after 1 s
  ExplodeWholeShips = 1,                   // sinking sequence, then the same side again
  ExplodeWholeShipsAfterSpecialAttack = 2, // sinking sequence, then pass the turn
  ContinueTurn = 3,                        // the same side fires again
  YouWin = 4,
  YouLose = 5,
  DoNothing = 6,                           // a multi-part special attack is still playing
};

const char* AfterShakeActionName(AfterShake_Action action);

}  // namespace Marivo
