#pragma once
// Writes one MS-NRBF stream the way .NET's binary formatter lays out our classes: the
// header, the library, then objects in the order the caller writes them. The first object
// of a class gets a class record with member names and types; later objects of that class
// refer to it by id. The caller writes member values in schema order and writes referenced
// objects after the object that refers to them, in the order it referred to them.
//
// Ids come from one counter, as the formatter's do: the root takes 1, the library 2, and
// every later object the next number at the moment the caller first meets it. An object
// referenced from a member takes the number as it is (ReferenceId); a value written inline
// in its owner, as an enumeration is, takes it negated (NestedId), since nothing refers to
// it.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/online/codec/message_schema.h"

namespace Marivo::nrbf {

class StreamWriter {
 public:
  // Starts the stream: header (root id 1) and the library record.
  StreamWriter();

  // The id of an object that a member refers to and that is written later.
  int32_t ReferenceId() { return nextId_++; }
  // The id of an object written inline in the member that holds it.
  int32_t NestedId() { return -nextId_++; }

  // The class record of object `id`; its member values follow.
  void BeginClass(ClassId cls, int32_t id);
  void Int32(int32_t value);
  void Byte(uint8_t value);
  void Reference(int32_t id);
  void Null();

  void ByteArray(int32_t id, std::span<const uint8_t> values);
  void Int32Array(int32_t id, std::span<const int32_t> values);
  // The array record of a RowCol array with `count` elements; the caller writes one
  // Reference per element next, then the elements' objects.
  void BeginRowColArray(int32_t id, int32_t count);

  // Ends the stream with the message-end record and hands the bytes over.
  std::vector<uint8_t> Finish();

 private:
  void Record(RecordType type) { out_.push_back(static_cast<uint8_t>(type)); }
  void RawInt32(int32_t value);
  void String(std::string_view text);
  void ClassTypeInfo(std::string_view typeName);

  std::vector<uint8_t> out_;
  int32_t nextId_ = kFirstFreeId;
  // Per class: the id of the object whose record carries the class's metadata, 0 = none yet.
  std::array<int32_t, 7> metadataIds_{};
};

}  // namespace Marivo::nrbf
