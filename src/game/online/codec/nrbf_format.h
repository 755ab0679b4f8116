#pragma once
// The MS-NRBF vocabulary the message codec uses: record kinds, member type kinds and
// primitive types with the numbers the binary format gives them, and the fixed ids and
// library name our writer puts into every stream.

#include <cstdint>
#include <string_view>

namespace Marivo::nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryArrayType : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// Names for error messages; a number outside the format gives "unknown".
std::string_view RecordTypeName(uint8_t value);
std::string_view BinaryTypeName(uint8_t value);
std::string_view PrimitiveTypeName(uint8_t value);

// The library every message class belongs to. Both peers write and expect this exact
// text; a stream naming another library is not one of our messages.
inline constexpr std::string_view kLibraryName = "Marivo, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Ids our writer uses: the root object is 1, the library 2, further objects 3, 4, ...
// in the order the writer meets them (negated for objects written inline). The reader
// accepts any ids a valid stream may hold.
inline constexpr int32_t kRootId = 1;
inline constexpr int32_t kLibraryId = 2;
inline constexpr int32_t kFirstFreeId = 3;

// .NET writes -1 as the header id of a plain object stream; readers ignore it.
inline constexpr int32_t kHeaderId = -1;
inline constexpr int32_t kMajorVersion = 1;
inline constexpr int32_t kMinorVersion = 0;

}  // namespace Marivo::nrbf
