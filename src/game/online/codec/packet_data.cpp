#include <string>

#include "game/online/codec/message_reader.h"
#include "game/online/codec/nrbf_writer.h"
#include "game/online/codec/packets.h"

namespace Marivo {

std::string MessageTypeName(Marivo_MessageType type) {
  switch (type) {
    case Marivo_MessageType::AttackInfo:
      return "AttackInfo";
    case Marivo_MessageType::MatchInfo:
      return "MatchInfo";
    case Marivo_MessageType::GotMatchInfo:
      return "GotMatchInfo";
    case Marivo_MessageType::ACK:
      return "ACK";
  }
  return std::to_string(static_cast<int32_t>(type));
}

// PacketData (id 1) with its kind inline (-3), then the data array it refers to (4), or a
// null object.
std::vector<uint8_t> PacketData::ToByteArray() const {
  using nrbf::ClassId;
  nrbf::StreamWriter writer;
  writer.BeginClass(ClassId::PacketData, nrbf::kRootId);
  writer.BeginClass(ClassId::Marivo_MessageType, writer.NestedId());
  writer.Int32(static_cast<int32_t>(type_));
  if (!data_) {
    writer.Null();
    return writer.Finish();
  }
  const int32_t dataId = writer.ReferenceId();
  writer.Reference(dataId);
  writer.ByteArray(dataId, *data_);
  return writer.Finish();
}

Decoded<PacketData> PacketData::FromByteArray(std::span<const uint8_t> bytes) { return nrbf::DecodePacketData(bytes); }

Decoded<PacketData> PacketData::FromByteArray(const OptionalBytes& bytes) {
  if (!bytes) return nrbf::NullInputError();
  return nrbf::DecodePacketData(*bytes);
}

namespace {

// The inner record's text, or a line saying why there is none, so a log of a bad message
// still shows what arrived.
template <typename Inner>
std::string InnerText(Marivo_MessageType type, const OptionalBytes& data) {
  if (!data) return MessageTypeName(type) + " (no data)";
  const Decoded<Inner> inner = Inner::FromByteArray(*data);
  if (!inner) return MessageTypeName(type) + " (undecodable data: " + inner.Error().message + ")";
  return inner.Value().ToString();
}

}  // namespace

std::string PacketData::ToString() const {
  switch (type_) {
    case Marivo_MessageType::AttackInfo:
      return InnerText<Attack_Packet>(type_, data_);
    case Marivo_MessageType::MatchInfo:
      return InnerText<MatchInfo_Packet>(type_, data_);
    default:
      return MessageTypeName(type_);
  }
}

}  // namespace Marivo
