#include <string>

#include "game/online/codec/message_reader.h"
#include "game/online/codec/nrbf_writer.h"
#include "game/online/codec/packets.h"

namespace Marivo {

std::string AttackTypeName(Marivo_AttackType type) {
  switch (type) {
    case Marivo_AttackType::BASIC:
      return "BASIC";
    case Marivo_AttackType::TRIPLE:
      return "TRIPLE";
    case Marivo_AttackType::ATOMIC:
      return "ATOMIC";
    case Marivo_AttackType::BURST:
      return "BURST";
  }
  return std::to_string(static_cast<int32_t>(type));
}

// Attack_Packet (id 1) -> its Marivo_AttackInfo (3) with the attack type inline (-4) -> the
// RowCol array (5) -> one RowCol per square (6, 7, ...); each referenced object follows the
// one that refers to it.
std::vector<uint8_t> Attack_Packet::ToByteArray() const {
  using nrbf::ClassId;
  nrbf::StreamWriter writer;
  writer.BeginClass(ClassId::Attack_Packet, nrbf::kRootId);
  const int32_t infoId = writer.ReferenceId();
  writer.Reference(infoId);

  writer.BeginClass(ClassId::Marivo_AttackInfo, infoId);
  writer.BeginClass(ClassId::Marivo_AttackType, writer.NestedId());
  writer.Int32(static_cast<int32_t>(attackInfo_.type_));
  const int32_t arrayId = writer.ReferenceId();
  writer.Reference(arrayId);

  const auto& squares = attackInfo_.rowCols_;
  writer.BeginRowColArray(arrayId, static_cast<int32_t>(squares.size()));
  std::vector<int32_t> squareIds;
  squareIds.reserve(squares.size());
  for (size_t i = 0; i < squares.size(); ++i) {
    squareIds.push_back(writer.ReferenceId());
    writer.Reference(squareIds.back());
  }
  for (size_t i = 0; i < squares.size(); ++i) {
    writer.BeginClass(ClassId::RowCol, squareIds[i]);
    writer.Int32(squares[i].row_);
    writer.Int32(squares[i].col_);
  }
  return writer.Finish();
}

Decoded<Attack_Packet> Attack_Packet::FromByteArray(std::span<const uint8_t> bytes) {
  return nrbf::DecodeAttackPacket(bytes);
}

Decoded<Attack_Packet> Attack_Packet::FromByteArray(const OptionalBytes& bytes) {
  if (!bytes) return nrbf::NullInputError();
  return nrbf::DecodeAttackPacket(*bytes);
}

std::string Attack_Packet::ToString() const {
  std::string text = "[ATTACK PACKET] Attack type: " + AttackTypeName(attackInfo_.type_) + ", Coords (";
  for (const RowCol& square : attackInfo_.rowCols_) {
    text += "[" + std::to_string(square.row_) + ", " + std::to_string(square.col_) + "]";
  }
  return text + ")";
}

}  // namespace Marivo
