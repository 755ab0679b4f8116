#pragma once
// The seven classes the online messages are made of, with their members in stream order.
// Writer and reader both work from this one table, so the two cannot disagree.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/online/codec/nrbf_format.h"

namespace Marivo::nrbf {

enum class ClassId : uint8_t {
  PacketData,
  Attack_Packet,
  MatchInfo_Packet,
  Marivo_AttackInfo,
  RowCol,
  Marivo_MessageType,
  Marivo_AttackType,
};

// What a member holds. Object members refer to an object of `objectClass`.
enum class MemberKind : uint8_t { Int32, Byte, Object, ByteArray, Int32Array, RowColArray };

struct MemberSchema {
  std::string_view name;
  MemberKind kind;
  ClassId objectClass = ClassId::PacketData;  // meaningful for MemberKind::Object only
};

struct ClassSchema {
  std::string_view name;
  std::span<const MemberSchema> members;
};

const ClassSchema& Schema(ClassId cls);
std::optional<ClassId> FindClass(std::string_view name);

inline bool IsPrimitive(MemberKind kind) { return kind == MemberKind::Int32 || kind == MemberKind::Byte; }

// How a member's type is declared in a class record that carries member types.
BinaryType DeclaredBinaryType(MemberKind kind);
// The primitive type of a primitive member, or of the elements of a primitive array.
PrimitiveType PrimitiveOf(MemberKind kind);
// The type name in the class type info of Object and RowColArray members ("RowCol[]").
std::string_view ClassTypeName(const MemberSchema& member);
// Words for error messages ("a Byte array", "an object").
std::string_view MemberKindText(MemberKind kind);
// "an Attack_Packet", "a RowCol": a name with its indefinite article.
std::string WithArticle(std::string_view name);

}  // namespace Marivo::nrbf
