#include "game/online/codec/message_schema.h"

#include <array>

namespace Marivo::nrbf {

namespace {

constexpr std::array<MemberSchema, 2> kPacketDataMembers = {{
    {"type_", MemberKind::Object, ClassId::Marivo_MessageType},
    {"data_", MemberKind::ByteArray},
}};
constexpr std::array<MemberSchema, 1> kAttackPacketMembers = {{
    {"attackInfo_", MemberKind::Object, ClassId::Marivo_AttackInfo},
}};
constexpr std::array<MemberSchema, 4> kMatchInfoPacketMembers = {{
    {"avatarIndex_", MemberKind::Byte},
    {"shipIndex_", MemberKind::Byte},
    {"powerUps_", MemberKind::ByteArray},
    {"shipsInfo_", MemberKind::Int32Array},
}};
constexpr std::array<MemberSchema, 2> kAttackInfoMembers = {{
    {"type_", MemberKind::Object, ClassId::Marivo_AttackType},
    {"rowCols_", MemberKind::RowColArray},
}};
constexpr std::array<MemberSchema, 2> kRowColMembers = {{
    {"row_", MemberKind::Int32},
    {"col_", MemberKind::Int32},
}};
// An enumeration travels as an object of its own class holding the value.
constexpr std::array<MemberSchema, 1> kEnumMembers = {{
    {"value__", MemberKind::Int32},
}};

// Indexed by ClassId.
const std::array<ClassSchema, 7> kClasses = {{
    {"PacketData", kPacketDataMembers},
    {"Attack_Packet", kAttackPacketMembers},
    {"MatchInfo_Packet", kMatchInfoPacketMembers},
    {"Marivo_AttackInfo", kAttackInfoMembers},
    {"RowCol", kRowColMembers},
    {"Marivo_MessageType", kEnumMembers},
    {"Marivo_AttackType", kEnumMembers},
}};

}  // namespace

const ClassSchema& Schema(ClassId cls) { return kClasses[static_cast<size_t>(cls)]; }

std::optional<ClassId> FindClass(std::string_view name) {
  for (size_t i = 0; i < kClasses.size(); ++i) {
    if (kClasses[i].name == name) return static_cast<ClassId>(i);
  }
  return std::nullopt;
}

BinaryType DeclaredBinaryType(MemberKind kind) {
  switch (kind) {
    case MemberKind::Int32:
    case MemberKind::Byte:
      return BinaryType::Primitive;
    case MemberKind::ByteArray:
    case MemberKind::Int32Array:
      return BinaryType::PrimitiveArray;
    case MemberKind::Object:
    case MemberKind::RowColArray:
      return BinaryType::Class;
  }
  return BinaryType::Class;
}

PrimitiveType PrimitiveOf(MemberKind kind) {
  return (kind == MemberKind::Byte || kind == MemberKind::ByteArray) ? PrimitiveType::Byte : PrimitiveType::Int32;
}

std::string_view ClassTypeName(const MemberSchema& member) {
  if (member.kind == MemberKind::RowColArray) return "RowCol[]";
  return Schema(member.objectClass).name;
}

std::string_view MemberKindText(MemberKind kind) {
  switch (kind) {
    case MemberKind::Int32:
      return "an Int32";
    case MemberKind::Byte:
      return "a Byte";
    case MemberKind::Object:
      return "an object";
    case MemberKind::ByteArray:
      return "a Byte array";
    case MemberKind::Int32Array:
      return "an Int32 array";
    case MemberKind::RowColArray:
      return "a RowCol array";
  }
  return "a value";
}

std::string WithArticle(std::string_view name) {
  const bool vowel = !name.empty() && std::string_view("AEIOUaeiou").find(name[0]) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(name);
}

std::string_view RecordTypeName(uint8_t value) {
  static constexpr std::array<std::string_view, 23> kNames = {"SerializedStreamHeader",
                                                              "ClassWithId",
                                                              "SystemClassWithMembers",
                                                              "ClassWithMembers",
                                                              "SystemClassWithMembersAndTypes",
                                                              "ClassWithMembersAndTypes",
                                                              "BinaryObjectString",
                                                              "BinaryArray",
                                                              "MemberPrimitiveTyped",
                                                              "MemberReference",
                                                              "ObjectNull",
                                                              "MessageEnd",
                                                              "BinaryLibrary",
                                                              "ObjectNullMultiple256",
                                                              "ObjectNullMultiple",
                                                              "ArraySinglePrimitive",
                                                              "ArraySingleObject",
                                                              "ArraySingleString",
                                                              "unknown",
                                                              "unknown",
                                                              "unknown",
                                                              "MethodCall",
                                                              "MethodReturn"};
  return value < kNames.size() ? kNames[value] : "unknown";
}

std::string_view BinaryTypeName(uint8_t value) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "Primitive", "String", "Object", "SystemClass", "Class", "ObjectArray", "StringArray", "PrimitiveArray"};
  return value < kNames.size() ? kNames[value] : "unknown";
}

std::string_view PrimitiveTypeName(uint8_t value) {
  static constexpr std::array<std::string_view, 19> kNames = {
      "unknown", "Boolean", "Byte",     "Char",     "unknown", "Decimal", "Double", "Int16", "Int32", "Int64",
      "SByte",   "Single",  "TimeSpan", "DateTime", "UInt16",  "UInt32",  "UInt64", "Null",  "String"};
  return value < kNames.size() ? kNames[value] : "unknown";
}

}  // namespace Marivo::nrbf
