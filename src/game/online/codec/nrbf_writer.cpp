#include "game/online/codec/nrbf_writer.h"

namespace Marivo::nrbf {

StreamWriter::StreamWriter() {
  out_.reserve(256);
  Record(RecordType::SerializedStreamHeader);
  RawInt32(kRootId);
  RawInt32(kHeaderId);
  RawInt32(kMajorVersion);
  RawInt32(kMinorVersion);
  Record(RecordType::BinaryLibrary);
  RawInt32(kLibraryId);
  String(kLibraryName);
}

void StreamWriter::RawInt32(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<uint8_t>(bits >> shift));
}

// A length-prefixed string: the byte length in 7-bit groups, low group first, then UTF-8.
void StreamWriter::String(std::string_view text) {
  auto length = static_cast<uint32_t>(text.size());
  do {
    uint8_t group = length & 0x7F;
    length >>= 7;
    if (length != 0) group |= 0x80;
    out_.push_back(group);
  } while (length != 0);
  out_.insert(out_.end(), text.begin(), text.end());
}

void StreamWriter::ClassTypeInfo(std::string_view typeName) {
  String(typeName);
  RawInt32(kLibraryId);
}

void StreamWriter::BeginClass(ClassId cls, int32_t id) {
  int32_t& metadataId = metadataIds_[static_cast<size_t>(cls)];
  if (metadataId != 0) {
    Record(RecordType::ClassWithId);
    RawInt32(id);
    RawInt32(metadataId);
    return;
  }
  metadataId = id;
  const ClassSchema& schema = Schema(cls);
  Record(RecordType::ClassWithMembersAndTypes);
  RawInt32(id);
  String(schema.name);
  RawInt32(static_cast<int32_t>(schema.members.size()));
  for (const MemberSchema& member : schema.members) String(member.name);
  for (const MemberSchema& member : schema.members)
    out_.push_back(static_cast<uint8_t>(DeclaredBinaryType(member.kind)));
  for (const MemberSchema& member : schema.members) {
    if (DeclaredBinaryType(member.kind) == BinaryType::Class) {
      ClassTypeInfo(ClassTypeName(member));
    } else {
      out_.push_back(static_cast<uint8_t>(PrimitiveOf(member.kind)));
    }
  }
  RawInt32(kLibraryId);
}

void StreamWriter::Int32(int32_t value) { RawInt32(value); }

void StreamWriter::Byte(uint8_t value) { out_.push_back(value); }

void StreamWriter::Reference(int32_t id) {
  Record(RecordType::MemberReference);
  RawInt32(id);
}

void StreamWriter::Null() { Record(RecordType::ObjectNull); }

void StreamWriter::ByteArray(int32_t id, std::span<const uint8_t> values) {
  Record(RecordType::ArraySinglePrimitive);
  RawInt32(id);
  RawInt32(static_cast<int32_t>(values.size()));
  out_.push_back(static_cast<uint8_t>(PrimitiveType::Byte));
  out_.insert(out_.end(), values.begin(), values.end());
}

void StreamWriter::Int32Array(int32_t id, std::span<const int32_t> values) {
  Record(RecordType::ArraySinglePrimitive);
  RawInt32(id);
  RawInt32(static_cast<int32_t>(values.size()));
  out_.push_back(static_cast<uint8_t>(PrimitiveType::Int32));
  for (int32_t value : values) RawInt32(value);
}

void StreamWriter::BeginRowColArray(int32_t id, int32_t count) {
  Record(RecordType::BinaryArray);
  RawInt32(id);
  out_.push_back(static_cast<uint8_t>(BinaryArrayType::Single));
  RawInt32(1);  // rank
  RawInt32(count);
  out_.push_back(static_cast<uint8_t>(BinaryType::Class));
  ClassTypeInfo(Schema(ClassId::RowCol).name);
}

std::vector<uint8_t> StreamWriter::Finish() {
  Record(RecordType::MessageEnd);
  return std::move(out_);
}

}  // namespace Marivo::nrbf
