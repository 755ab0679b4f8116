#pragma once
// The four online messages. Every message is one PacketData stream; for AttackInfo and
// MatchInfo its data_ holds the stream of an Attack_Packet or a MatchInfo_Packet. Each
// record encodes itself as one MS-NRBF stream and decodes through the safe reader: a
// decode returns the record or an error naming the fault, never throws and never trusts
// a length it has not checked. See docs/packets.md for the byte layout.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/board/records.h"
#include "game/online/codec/decode_result.h"
#include "game/online/codec/message_limits.h"

namespace Marivo {

enum class Marivo_MessageType : int32_t { AttackInfo = 0, MatchInfo = 1, GotMatchInfo = 2, ACK = 3 };

// Names as the debug texts print them; a value outside the enumeration prints as its number.
// (AttackTypeName is beside the attack types, in board/records.h.)
std::string MessageTypeName(Marivo_MessageType type);

// The bytes of one stream, or none (a null data_).
using OptionalBytes = std::optional<std::vector<uint8_t>>;

struct Attack_Packet {
  Marivo_AttackInfo attackInfo_;

  Attack_Packet() = default;
  explicit Attack_Packet(Marivo_AttackInfo attackInfo) : attackInfo_(std::move(attackInfo)) {}

  std::vector<uint8_t> ToByteArray() const;
  // Decodes a stream whose root is an Attack_Packet. No bytes at all is NullInput.
  static Decoded<Attack_Packet> FromByteArray(std::span<const uint8_t> bytes);
  static Decoded<Attack_Packet> FromByteArray(const std::vector<uint8_t>& bytes) {
    return FromByteArray(std::span<const uint8_t>(bytes));
  }
  static Decoded<Attack_Packet> FromByteArray(const OptionalBytes& bytes);
  // "[ATTACK PACKET] Attack type: TRIPLE, Coords ([1, 2][3, 4])"
  std::string ToString() const;
  bool operator==(const Attack_Packet&) const = default;
};

struct MatchInfo_Packet {
  uint8_t avatarIndex_ = 0;
  uint8_t shipIndex_ = 0;
  std::vector<uint8_t> powerUps_;   // one attack type per loadout slot
  std::vector<int32_t> shipsInfo_;  // the fleet codes, in fleet order

  MatchInfo_Packet() = default;
  // Indices and attack types keep their low 8 bits (avatar 300 travels as 44); the fleet
  // codes are stored unchanged.
  MatchInfo_Packet(int32_t avatarIndex, int32_t shipIndex, std::span<const Marivo_AttackType> powerUps,
                   std::vector<int32_t> shipsInfo);

  // The loadout as attack types, in slot order; MalformedLoadout when a slot holds a value
  // that is no attack type (only a broken or hostile peer sends one).
  Decoded<std::vector<Marivo_AttackType>> GetPowerUpsInfo() const;
  // The fleet: ten new, undamaged ships decoded digit by digit from the codes (direction,
  // size, row, column). MalformedFleet unless there are exactly ten four-digit codes that
  // make a legal fleet: sizes in fleet order, every part on the board, no two ships touching.
  Decoded<std::vector<Ship>> GetShipsInfo() const;

  std::vector<uint8_t> ToByteArray() const;
  static Decoded<MatchInfo_Packet> FromByteArray(std::span<const uint8_t> bytes);
  static Decoded<MatchInfo_Packet> FromByteArray(const std::vector<uint8_t>& bytes) {
    return FromByteArray(std::span<const uint8_t>(bytes));
  }
  static Decoded<MatchInfo_Packet> FromByteArray(const OptionalBytes& bytes);
  // "[MATCH INFO PACKET] Avatar (3), Ship (1), PowerUps [(1)(2)], ShipInfo ([3400]...)"
  std::string ToString() const;
  bool operator==(const MatchInfo_Packet&) const = default;
};

struct PacketData {
  Marivo_MessageType type_ = Marivo_MessageType::ACK;
  OptionalBytes data_;

  // GotMatchInfo and ACK carry no data.
  PacketData(Marivo_MessageType type, OptionalBytes data) : type_(type), data_(std::move(data)) {}
  explicit PacketData(const Attack_Packet& attackPacket)
      : type_(Marivo_MessageType::AttackInfo), data_(attackPacket.ToByteArray()) {}
  explicit PacketData(const MatchInfo_Packet& matchInfoPacket)
      : type_(Marivo_MessageType::MatchInfo), data_(matchInfoPacket.ToByteArray()) {}

  std::vector<uint8_t> ToByteArray() const;
  // Decodes the envelope only; the caller decodes data_ by its kind. Any kind value and
  // any data_ are accepted here, as the receiver ignores kinds it does not know.
  static Decoded<PacketData> FromByteArray(std::span<const uint8_t> bytes);
  static Decoded<PacketData> FromByteArray(const std::vector<uint8_t>& bytes) {
    return FromByteArray(std::span<const uint8_t>(bytes));
  }
  static Decoded<PacketData> FromByteArray(const OptionalBytes& bytes);
  // The inner record's text for AttackInfo and MatchInfo, the kind's name otherwise.
  std::string ToString() const;
  bool operator==(const PacketData&) const = default;
};

}  // namespace Marivo
