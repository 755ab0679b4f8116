#pragma once
// Turns the object table of a read stream into one of the message records, starting at
// the root and following references. Finds roots of another record, references to
// nothing, cycles, nulls where a value must be, and objects of the wrong class.

#include <span>

#include "game/online/codec/packets.h"

namespace Marivo::nrbf {

Decoded<PacketData> DecodePacketData(std::span<const uint8_t> bytes);
Decoded<Attack_Packet> DecodeAttackPacket(std::span<const uint8_t> bytes);
Decoded<MatchInfo_Packet> DecodeMatchInfoPacket(std::span<const uint8_t> bytes);

// The NullInput error every FromByteArray gives for a null block.
DecodeError NullInputError();

}  // namespace Marivo::nrbf
