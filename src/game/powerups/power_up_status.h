#pragma once
// The state of one power-up slot during a match.

#include <cstdint>

namespace Marivo {

enum class PowerUpStatus : int32_t { EMPTY = 0, ENABLED = 1, PRESSED = 2, DISABLED = 3, COOLDOWN = 4 };

}  // namespace Marivo
