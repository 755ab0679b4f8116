#pragma once
// The kind of match the main menu chose: against the computer, online, or just-play
// (the computer under a human name). Its own header, so that the screens that only
// choose a mode do not rebuild with the match engine.

#include <cstdint>

namespace Marivo {

enum class GameMode : int32_t { PRACTICE = 0, ONLINE = 1, FAKE_ONLINE = 2 };
const char* GameModeName(GameMode mode);

}  // namespace Marivo
