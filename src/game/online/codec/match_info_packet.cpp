#include <array>
#include <string>

#include "game/online/codec/message_reader.h"
#include "game/online/codec/nrbf_writer.h"
#include "game/online/codec/packets.h"

namespace Marivo {

MatchInfo_Packet::MatchInfo_Packet(int32_t avatarIndex, int32_t shipIndex, std::span<const Marivo_AttackType> powerUps,
                                   std::vector<int32_t> shipsInfo)
    : avatarIndex_(static_cast<uint8_t>(avatarIndex & 0xFF)),
      shipIndex_(static_cast<uint8_t>(shipIndex & 0xFF)),
      shipsInfo_(std::move(shipsInfo)) {
  powerUps_.reserve(powerUps.size());
  for (Marivo_AttackType type : powerUps) powerUps_.push_back(static_cast<uint8_t>(static_cast<int32_t>(type) & 0xFF));
}

Decoded<std::vector<Marivo_AttackType>> MatchInfo_Packet::GetPowerUpsInfo() const {
  std::vector<Marivo_AttackType> types;
  types.reserve(powerUps_.size());
  for (size_t slot = 0; slot < powerUps_.size(); ++slot) {
    if (powerUps_[slot] > static_cast<uint8_t>(Marivo_AttackType::BURST)) {
      return DecodeError{DecodeErrorKind::MalformedLoadout, "power-up slot " + std::to_string(slot) + " holds " +
                                                                std::to_string(powerUps_[slot]) +
                                                                ", which is not an attack type"};
    }
    types.push_back(static_cast<Marivo_AttackType>(powerUps_[slot]));
  }
  return types;
}

namespace {

DecodeError Malformed(const std::string& message) { return DecodeError{DecodeErrorKind::MalformedFleet, message}; }

RowCol PartSquare(const Ship& ship, int32_t part) {
  const RowCol origin = ship.originSquare_;
  switch (ship.direction_) {
    case ShipDirection::UPWARDS:
      return {origin.row_ - part, origin.col_};
    case ShipDirection::LEFT:
      return {origin.row_, origin.col_ - part};
    case ShipDirection::DOWNWARDS:
      return {origin.row_ + part, origin.col_};
    case ShipDirection::RIGHT:
      return {origin.row_, origin.col_ + part};
  }
  return origin;
}

// Ship `index` from its code, or why the code is no ship of this fleet.
Decoded<Ship> DecodeShip(size_t index, int32_t code) {
  auto which = [&] { return "fleet code " + std::to_string(code) + " (ship " + std::to_string(index) + ")"; };
  if (code < 1000 || code > 9999) return Malformed(which() + " is not four digits");
  const int32_t direction = code / 1000, size = code / 100 % 10, row = code / 10 % 10, col = code % 10;
  if (direction < static_cast<int32_t>(ShipDirection::UPWARDS) ||
      direction > static_cast<int32_t>(ShipDirection::RIGHT)) {
    return Malformed(which() + " has direction " + std::to_string(direction) + ", which is no direction");
  }
  if (size != SHIP_SIZES[index]) {
    return Malformed(which() + " has size " + std::to_string(size) + " where the fleet has a ship of " +
                     std::to_string(SHIP_SIZES[index]));
  }
  const Ship ship(RowCol(row, col), size, static_cast<ShipDirection>(direction));
  if (!PartSquare(ship, size - 1).IsOnBoard()) return Malformed(which() + " runs off the board");
  return ship;
}

}  // namespace

Decoded<std::vector<Ship>> MatchInfo_Packet::GetShipsInfo() const {
  if (shipsInfo_.size() != SHIP_SIZES.size()) {
    return Malformed("the fleet has " + std::to_string(shipsInfo_.size()) + " codes instead of " +
                     std::to_string(SHIP_SIZES.size()));
  }
  // Which ship covers each square; a square next to (or on) another ship's part breaks
  // the rule that ships do not touch, not even at a corner.
  std::array<std::array<int, GRID_SIZE>, GRID_SIZE> owner{};
  for (auto& line : owner) line.fill(-1);
  std::vector<Ship> fleet;
  fleet.reserve(SHIP_SIZES.size());
  for (size_t index = 0; index < shipsInfo_.size(); ++index) {
    Decoded<Ship> ship = DecodeShip(index, shipsInfo_[index]);
    if (!ship) return ship.Error();
    for (int32_t part = 0; part < ship.Value().size_; ++part) {
      const RowCol square = PartSquare(ship.Value(), part);
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          const RowCol near(square.row_ + dr, square.col_ + dc);
          if (!near.IsOnBoard()) continue;
          const int other = owner[static_cast<size_t>(near.row_)][static_cast<size_t>(near.col_)];
          if (other >= 0 && other != static_cast<int>(index)) {
            return Malformed("ships " + std::to_string(other) + " and " + std::to_string(index) + " (codes " +
                             std::to_string(shipsInfo_[static_cast<size_t>(other)]) + " and " +
                             std::to_string(shipsInfo_[index]) + ") touch");
          }
        }
      }
    }
    for (int32_t part = 0; part < ship.Value().size_; ++part) {
      const RowCol square = PartSquare(ship.Value(), part);
      owner[static_cast<size_t>(square.row_)][static_cast<size_t>(square.col_)] = static_cast<int>(index);
    }
    fleet.push_back(std::move(ship).Value());
  }
  return fleet;
}

// MatchInfo_Packet (id 1) with its two Byte members inline, then its two arrays (3, 4).
std::vector<uint8_t> MatchInfo_Packet::ToByteArray() const {
  nrbf::StreamWriter writer;
  writer.BeginClass(nrbf::ClassId::MatchInfo_Packet, nrbf::kRootId);
  writer.Byte(avatarIndex_);
  writer.Byte(shipIndex_);
  const int32_t powerUpsId = writer.ReferenceId();
  const int32_t shipsId = writer.ReferenceId();
  writer.Reference(powerUpsId);
  writer.Reference(shipsId);
  writer.ByteArray(powerUpsId, powerUps_);
  writer.Int32Array(shipsId, shipsInfo_);
  return writer.Finish();
}

Decoded<MatchInfo_Packet> MatchInfo_Packet::FromByteArray(std::span<const uint8_t> bytes) {
  return nrbf::DecodeMatchInfoPacket(bytes);
}

Decoded<MatchInfo_Packet> MatchInfo_Packet::FromByteArray(const OptionalBytes& bytes) {
  if (!bytes) return nrbf::NullInputError();
  return nrbf::DecodeMatchInfoPacket(*bytes);
}

std::string MatchInfo_Packet::ToString() const {
  std::string text = "[MATCH INFO PACKET] Avatar (" + std::to_string(avatarIndex_) + "), Ship (" +
                     std::to_string(shipIndex_) + "), PowerUps [";
  for (uint8_t type : powerUps_) text += "(" + std::to_string(type) + ")";
  text += "], ShipInfo (";
  for (int32_t code : shipsInfo_) text += "[" + std::to_string(code) + "]";
  return text + ")";
}

}  // namespace Marivo
