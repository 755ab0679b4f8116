#pragma once
// The largest encoded PacketData, in bytes, that may be sent in one reliable message. The
// sender checks it before sending; the reader refuses anything larger.

#include <cstdint>

namespace Marivo {

inline constexpr int32_t MAX_RELIABLE_DATA_SIZE = 1400;

}  // namespace Marivo
