#pragma once
// Writes MS-NRBF records by hand for the codec tests, byte by byte as the binary format
// defines them. It knows nothing of the message classes and shares no code with the
// codec's writer, so a stream built here checks the codec against the format itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf_test {

// Record kinds.
inline constexpr uint8_t kHeader = 0, kClassWithId = 1, kClassWithMembers = 3, kSystemClassWithMembersAndTypes = 4,
                         kClassWithMembersAndTypes = 5, kBinaryObjectString = 6, kBinaryArray = 7,
                         kMemberPrimitiveTyped = 8, kMemberReference = 9, kObjectNull = 10, kMessageEnd = 11,
                         kBinaryLibrary = 12, kObjectNullMultiple256 = 13, kObjectNullMultiple = 14,
                         kArraySinglePrimitive = 15, kArraySingleObject = 16, kArraySingleString = 17, kMethodCall = 21;
// Member type kinds.
inline constexpr uint8_t kPrimitive = 0, kString = 1, kObject = 2, kSystemClass = 3, kClass = 4, kObjectArray = 5,
                         kPrimitiveArray = 7;
// Primitive types.
inline constexpr uint8_t kByte = 2, kDouble = 6, kInt16 = 7, kInt32 = 8;

inline constexpr std::string_view kGameLibrary = "Marivo, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// One member of a class record with member types.
struct Member {
  std::string name;
  uint8_t type;           // member type kind
  uint8_t primitive = 0;  // for kPrimitive and kPrimitiveArray
  std::string className;  // for kClass
  int32_t library = 2;    // for kClass
};
inline Member Prim(std::string name, uint8_t primitive) { return {std::move(name), kPrimitive, primitive, {}, 0}; }
inline Member PrimArray(std::string name, uint8_t primitive) {
  return {std::move(name), kPrimitiveArray, primitive, {}, 0};
}
inline Member Cls(std::string name, std::string className, int32_t library = 2) {
  return {std::move(name), kClass, 0, std::move(className), library};
}

class Stream {
 public:
  Stream& U8(uint8_t value) {
    bytes.push_back(value);
    return *this;
  }
  Stream& I32(int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return *this;
  }
  // Length-prefixed: the length in 7-bit groups, low group first.
  Stream& Str(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    do {
      U8(static_cast<uint8_t>((length & 0x7F) | (length > 0x7F ? 0x80 : 0)));
      length >>= 7;
    } while (length != 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }

  Stream& Header(int32_t root = 1, int32_t headerId = -1, int32_t major = 1, int32_t minor = 0) {
    return U8(kHeader).I32(root).I32(headerId).I32(major).I32(minor);
  }
  Stream& Library(int32_t id = 2, std::string_view name = kGameLibrary) { return U8(kBinaryLibrary).I32(id).Str(name); }

  Stream& ClassInfo(int32_t id, std::string_view cls, const std::vector<std::string>& names) {
    I32(id).Str(cls).I32(static_cast<int32_t>(names.size()));
    for (const std::string& name : names) Str(name);
    return *this;
  }
  Stream& ClassWithTypes(int32_t id, std::string_view cls, const std::vector<Member>& members, int32_t library = 2,
                         uint8_t record = kClassWithMembersAndTypes) {
    std::vector<std::string> names;
    for (const Member& member : members) names.push_back(member.name);
    U8(record).ClassInfo(id, cls, names);
    for (const Member& member : members) U8(member.type);
    for (const Member& member : members) {
      if (member.type == kPrimitive || member.type == kPrimitiveArray) U8(member.primitive);
      if (member.type == kClass) Str(member.className).I32(member.library);
    }
    return record == kClassWithMembersAndTypes ? I32(library) : *this;
  }
  Stream& ClassNoTypes(int32_t id, std::string_view cls, const std::vector<std::string>& names, int32_t library = 2) {
    return U8(kClassWithMembers).ClassInfo(id, cls, names).I32(library);
  }
  Stream& ClassById(int32_t id, int32_t metadataId) { return U8(kClassWithId).I32(id).I32(metadataId); }

  Stream& Ref(int32_t id) { return U8(kMemberReference).I32(id); }
  Stream& Null() { return U8(kObjectNull); }
  Stream& NullRun256(uint8_t count) { return U8(kObjectNullMultiple256).U8(count); }
  Stream& NullRun(int32_t count) { return U8(kObjectNullMultiple).I32(count); }
  Stream& TypedInt32(int32_t value) { return U8(kMemberPrimitiveTyped).U8(kInt32).I32(value); }
  Stream& TypedByte(uint8_t value) { return U8(kMemberPrimitiveTyped).U8(kByte).U8(value); }

  Stream& ByteArray(int32_t id, const std::vector<uint8_t>& values) {
    U8(kArraySinglePrimitive).I32(id).I32(static_cast<int32_t>(values.size())).U8(kByte);
    bytes.insert(bytes.end(), values.begin(), values.end());
    return *this;
  }
  Stream& Int32Array(int32_t id, const std::vector<int32_t>& values) {
    U8(kArraySinglePrimitive).I32(id).I32(static_cast<int32_t>(values.size())).U8(kInt32);
    for (int32_t value : values) I32(value);
    return *this;
  }
  // BinaryArray, single-dimensional (shape 0, rank 1), of class elements.
  Stream& ClassArray(int32_t id, int32_t length, std::string_view elementClass = "RowCol", int32_t library = 2) {
    return U8(kBinaryArray).I32(id).U8(0).I32(1).I32(length).U8(kClass).Str(elementClass).I32(library);
  }
  Stream& End() { return U8(kMessageEnd); }

  std::vector<uint8_t> bytes;
};

// The class records of the message classes as .NET writes them, for building streams.
inline Stream& PacketDataClass(Stream& s, int32_t id) {
  return s.ClassWithTypes(id, "PacketData", {Cls("type_", "Marivo_MessageType"), PrimArray("data_", kByte)});
}
inline Stream& EnumClass(Stream& s, int32_t id, std::string_view enumName, int32_t value) {
  return s.ClassWithTypes(id, enumName, {Prim("value__", kInt32)}).I32(value);
}
inline Stream& AttackPacketClass(Stream& s, int32_t id) {
  return s.ClassWithTypes(id, "Attack_Packet", {Cls("attackInfo_", "Marivo_AttackInfo")});
}
inline Stream& AttackInfoClass(Stream& s, int32_t id) {
  return s.ClassWithTypes(id, "Marivo_AttackInfo", {Cls("type_", "Marivo_AttackType"), Cls("rowCols_", "RowCol[]")});
}
inline Stream& RowColClass(Stream& s, int32_t id, int32_t row, int32_t col) {
  return s.ClassWithTypes(id, "RowCol", {Prim("row_", kInt32), Prim("col_", kInt32)}).I32(row).I32(col);
}
inline Stream& MatchInfoClass(Stream& s, int32_t id) {
  return s.ClassWithTypes(id, "MatchInfo_Packet",
                          {Prim("avatarIndex_", kByte), Prim("shipIndex_", kByte), PrimArray("powerUps_", kByte),
                           PrimArray("shipsInfo_", kInt32)});
}

}  // namespace nrbf_test
