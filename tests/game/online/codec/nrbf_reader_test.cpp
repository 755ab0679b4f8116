// The safe reader against streams written by hand from the binary format: every invalid
// stream is refused for the right reason (the valid forms are in nrbf_forms_test.cpp).

#include "game/online/codec/nrbf_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/online/codec/nrbf_stream_builder.h"
#include "game/online/codec/packets.h"

namespace {

using namespace Marivo;
using namespace nrbf_test;

// ---- invalid streams ----

enum class As { Envelope, Attack, Info };

struct Invalid {
  const char* name;
  As as;
  std::function<void(Stream&)> build;
  DecodeErrorKind kind;
};

// The error a decode as `as` gives, or nullopt when the stream decoded.
template <typename Record>
std::optional<DecodeError> ErrorOf(const std::vector<uint8_t>& bytes) {
  const Decoded<Record> decoded = Record::FromByteArray(bytes);
  if (decoded) return std::nullopt;
  return decoded.Error();
}

std::optional<DecodeError> ErrorOf(As as, const std::vector<uint8_t>& bytes) {
  switch (as) {
    case As::Envelope:
      return ErrorOf<PacketData>(bytes);
    case As::Attack:
      return ErrorOf<Attack_Packet>(bytes);
    case As::Info:
      return ErrorOf<MatchInfo_Packet>(bytes);
  }
  return std::nullopt;
}

// A valid envelope head: header, library, PacketData class record, the kind inline.
void EnvelopeHead(Stream& s) {
  s.Header().Library();
  PacketDataClass(s, 1);
  EnumClass(s, 3, "Marivo_MessageType", 0);
}

// A valid attack up to the RowCol array record (id 5, `length` elements follow).
void AttackHead(Stream& s, int32_t length = 1) {
  s.Header().Library();
  AttackPacketClass(s, 1).Ref(3);
  AttackInfoClass(s, 3);
  EnumClass(s, 4, "Marivo_AttackType", 0);
  s.Ref(5).ClassArray(5, length);
}

// A valid attack up to its rowCols_ member, which refers to array 5; the case writes it.
void AttackPrefix(Stream& s) {
  s.Header().Library();
  AttackPacketClass(s, 1).Ref(3);
  AttackInfoClass(s, 3);
  EnumClass(s, -4, "Marivo_AttackType", 0);
  s.Ref(5);
}

using K = DecodeErrorKind;

const Invalid kInvalid[] = {
    {"empty", As::Envelope, [](Stream&) {}, K::PastEnd},
    {"no header first", As::Envelope, [](Stream& s) { s.Library().End(); }, K::BadHeader},
    {"version 2.0", As::Envelope, [](Stream& s) { s.Header(1, -1, 2, 0).End(); }, K::BadHeader},
    {"header cut short", As::Envelope, [](Stream& s) { s.U8(kHeader).I32(1).I32(-1); }, K::PastEnd},
    {"no message end", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Null();
     },
     K::PastEnd},
    {"bytes after the end", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Null().End().U8(0);
     },
     K::TrailingBytes},
    {"root not in the stream", As::Envelope, [](Stream& s) { s.Header(8).Library().End(); }, K::DanglingReference},
    {"another library", As::Envelope, [](Stream& s) { s.Header().Library(2, "mscorlib").End(); }, K::UnknownLibrary},
    {"class in an undeclared library", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {Cls("type_", "Marivo_MessageType"), PrimArray("data_", kByte)}, 6);
     },
     K::UnknownLibrary},
    {"root of a foreign class", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "System.Diagnostics.Process", {Prim("value__", kInt32)}).I32(0).End();
     },
     K::UnknownClass},
    {"a system-library class record", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {Cls("type_", "Marivo_MessageType"), PrimArray("data_", kByte)}, 2,
                        kSystemClassWithMembersAndTypes);
     },
     K::UnexpectedRecord},
    {"a string record", As::Envelope, [](Stream& s) { s.Header().Library().U8(kBinaryObjectString).I32(1).Str("x"); },
     K::UnexpectedRecord},
    {"a method call", As::Envelope, [](Stream& s) { s.Header().Library().U8(kMethodCall).I32(0); },
     K::UnexpectedRecord},
    {"an unknown record kind", As::Envelope, [](Stream& s) { s.Header().Library().U8(99); }, K::UnexpectedRecord},
    {"a member of another name", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {Cls("kind_", "Marivo_MessageType"), PrimArray("data_", kByte)});
     },
     K::UnknownMember},
    {"a member listed twice", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {Cls("type_", "Marivo_MessageType"), Cls("type_", "Marivo_MessageType")});
     },
     K::UnknownMember},
    {"a member missing", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {PrimArray("data_", kByte)});
     },
     K::UnknownMember},
    {"an extra member", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData",
                        {Cls("type_", "Marivo_MessageType"), PrimArray("data_", kByte), Prim("extra_", kInt32)});
     },
     K::UnknownMember},
    {"data_ declared as an Int32 array", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {Cls("type_", "Marivo_MessageType"), PrimArray("data_", kInt32)});
     },
     K::WrongType},
    {"type_ declared as a plain Int32", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {Prim("type_", kInt32), PrimArray("data_", kByte)});
     },
     K::WrongType},
    {"type_ declared as the attack type", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {Cls("type_", "Marivo_AttackType"), PrimArray("data_", kByte)});
     },
     K::WrongType},
    {"the kind inline as an object of another class", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       PacketDataClass(s, 1);
       EnumClass(s, 3, "Marivo_AttackType", 0);
     },
     K::WrongType},
    {"data_ refers to an Int32 array", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Ref(4).Int32Array(4, {1}).End();
     },
     K::WrongType},
    {"an array of Double", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Ref(4).U8(kArraySinglePrimitive).I32(4).I32(1).U8(kDouble).I32(0).I32(0);
     },
     K::WrongType},
    {"an Int32 array inline where the Byte array belongs", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Int32Array(4, {1}).End();
     },
     K::WrongType},
    {"an object array inline where the Byte array belongs", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.U8(kArraySingleObject).I32(4).I32(0).End();
     },
     K::WrongType},
    {"an array inline where the kind belongs", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       PacketDataClass(s, 1).ByteArray(3, {0}).Null().End();
     },
     K::WrongType},
    {"a typed Int16 where an Int32 declared as Object belongs", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       PacketDataClass(s, 1);
       s.ClassWithTypes(-3, "Marivo_MessageType", {{"value__", kObject, 0, {}, 0}});
       s.U8(kMemberPrimitiveTyped).U8(kInt16).U8(0).U8(0);
     },
     K::WrongType},
    {"a typed Int32 where a Byte declared as Object belongs", As::Info,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "MatchInfo_Packet",
                        {{"avatarIndex_", kObject, 0, {}, 0},
                         Prim("shipIndex_", kByte),
                         PrimArray("powerUps_", kByte),
                         PrimArray("shipsInfo_", kInt32)});
       s.TypedInt32(44);
     },
     K::WrongType},
    {"a reference where an Int32 declared as Object belongs", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       PacketDataClass(s, 1);
       s.ClassWithTypes(-3, "Marivo_MessageType", {{"value__", kObject, 0, {}, 0}}).Ref(1);
     },
     K::WrongType},
    {"a typed Int32 where the enumeration declared as Object belongs", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {{"type_", kObject, 0, {}, 0}, PrimArray("data_", kByte)});
       s.TypedInt32(3).Null().End();
     },
     K::WrongType},
    {"a member declared as a string", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {{"type_", kString, 0, {}, 0}, PrimArray("data_", kByte)});
     },
     K::WrongType},
    {"a member declared as an object array", As::Attack,
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(3);
       s.ClassWithTypes(3, "Marivo_AttackInfo",
                        {Cls("type_", "Marivo_AttackType"), {"rowCols_", kObjectArray, 0, {}, 0}});
     },
     K::WrongType},
    {"a member declared as a system class", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {{"type_", kSystemClass, 0, {}, 0}, PrimArray("data_", kByte)});
     },
     K::WrongType},
    {"a string as a member value", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassWithTypes(1, "PacketData", {{"type_", kObject, 0, {}, 0}, PrimArray("data_", kByte)});
       s.U8(kBinaryObjectString).I32(3).Str("ACK");
     },
     K::UnexpectedRecord},
    {"an array of strings", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Ref(4).U8(kArraySingleString).I32(4).I32(0).End();
     },
     K::UnexpectedRecord},
    {"a reference to a negative id", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Ref(-4).ByteArray(4, {}).End();
     },
     K::BadValue},
    {"an array with a negative id", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.ByteArray(-4, {}).Null().End();
     },
     K::BadValue},
    {"a library with a negative id", As::Envelope, [](Stream& s) { s.Header().Library(-2).End(); }, K::BadValue},
    {"two objects with one id", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       PacketDataClass(s, 1);
       EnumClass(s, 1, "Marivo_MessageType", 0);
     },
     K::DuplicateId},
    {"two libraries with one id", As::Envelope, [](Stream& s) { s.Header().Library().Library(); }, K::DuplicateId},
    {"object id 0", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       PacketDataClass(s, 1);
       EnumClass(s, 0, "Marivo_MessageType", 0);
     },
     K::BadValue},
    {"a reference to nothing", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Ref(99).End();
     },
     K::DanglingReference},
    {"class by id with no earlier record", As::Envelope, [](Stream& s) { s.Header().Library().ClassById(1, 5); },
     K::DanglingReference},
    {"the kind is null", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       PacketDataClass(s, 1).Null().Null().End();
     },
     K::NullMember},
    {"a null run longer than the members left", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       PacketDataClass(s, 1).NullRun256(3).End();
     },
     K::BadValue},
    {"a run of zero nulls", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.NullRun(0).End();
     },
     K::BadValue},
    {"negative array length", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Ref(4).U8(kArraySinglePrimitive).I32(4).I32(-1).U8(kByte).End();
     },
     K::BadValue},
    {"array length beyond the message limit", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Ref(4).U8(kArraySinglePrimitive).I32(4).I32(1401).U8(kByte).End();
     },
     K::OverLimit},
    {"array length past the end", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Ref(4).U8(kArraySinglePrimitive).I32(4).I32(1000).U8(kByte).U8(1).End();
     },
     K::PastEnd},
    {"string length past the end", As::Envelope,
     [](Stream& s) { s.Header().Library().U8(kClassWithMembersAndTypes).I32(1).U8(120).U8('P'); }, K::PastEnd},
    {"string length wider than 31 bits", As::Envelope,
     [](Stream& s) {
       s.Header().Library().U8(kClassWithMembersAndTypes).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F);
     },
     K::BadValue},
    {"a stream beyond the message limit", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Ref(4).ByteArray(4, std::vector<uint8_t>(1400, 0)).End();
     },
     K::OverLimit},
    {"the root is an array", As::Envelope, [](Stream& s) { s.Header(4).Library().ByteArray(4, {1}).End(); },
     K::WrongRoot},

    {"attackInfo_ is null", As::Attack,
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Null().End();
     },
     K::NullMember},
    {"attackInfo_ refers to a RowCol", As::Attack,
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(3);
       RowColClass(s, 3, 0, 0).End();
     },
     K::WrongType},
    {"attackInfo_ refers back to the root", As::Attack,
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(1).End();
     },
     K::Cycle},
    {"an array element refers to the array", As::Attack,
     [](Stream& s) {
       AttackHead(s);
       s.Ref(5).End();
     },
     K::Cycle},
    {"a null square", As::Attack,
     [](Stream& s) {
       AttackHead(s);
       s.Null().End();
     },
     K::NullMember},
    {"a null run longer than the array", As::Attack,
     [](Stream& s) {
       AttackHead(s, 2);
       s.NullRun(3).End();
     },
     K::BadValue},
    {"an inline square of another class", As::Attack,
     [](Stream& s) {
       AttackHead(s);
       EnumClass(s, 6, "Marivo_AttackType", 0);
       s.End();
     },
     K::WrongType},
    {"a primitive where a square belongs", As::Attack,
     [](Stream& s) {
       AttackHead(s);
       s.TypedInt32(0).End();
     },
     K::WrongType},
    {"a rectangular general array", As::Attack,
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(3);
       AttackInfoClass(s, 3);
       EnumClass(s, 4, "Marivo_AttackType", 0);
       s.Ref(5).U8(kBinaryArray).I32(5).U8(2).I32(2).I32(1).I32(1).U8(kClass).Str("RowCol").I32(2);
     },
     K::WrongType},
    {"a single-shape general array of rank 2", As::Attack,
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(3);
       AttackInfoClass(s, 3);
       EnumClass(s, 4, "Marivo_AttackType", 0);
       s.Ref(5).U8(kBinaryArray).I32(5).U8(0).I32(2).I32(1).I32(1).U8(kClass).Str("RowCol").I32(2);
     },
     K::WrongType},
    {"a general array of another class", As::Attack,
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(3);
       AttackInfoClass(s, 3);
       EnumClass(s, 4, "Marivo_AttackType", 0);
       s.Ref(5).ClassArray(5, 0, "PacketData").End();
     },
     K::WrongType},
    {"a general array of strings", As::Attack,
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(3);
       AttackInfoClass(s, 3);
       EnumClass(s, 4, "Marivo_AttackType", 0);
       s.Ref(5).U8(kBinaryArray).I32(5).U8(0).I32(1).I32(0).U8(kString).End();
     },
     K::WrongType},
    {"a jagged general array", As::Attack,
     [](Stream& s) {
       AttackPrefix(s);
       s.U8(kBinaryArray).I32(5).U8(1).I32(1).I32(1).U8(kClass).Str("RowCol").I32(2);
     },
     K::WrongType},
    {"a general array whose indices start at 1", As::Attack,
     [](Stream& s) {
       AttackPrefix(s);
       s.U8(kBinaryArray).I32(5).U8(3).I32(1).I32(1).I32(1).U8(kClass).Str("RowCol").I32(2);
     },
     K::WrongType},
    {"a general array of Double primitives", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.Ref(4).U8(kBinaryArray).I32(4).U8(0).I32(1).I32(1).U8(kPrimitive).U8(kDouble).I32(0).I32(0).End();
     },
     K::WrongType},
    {"an object array holding a typed Int32", As::Attack,
     [](Stream& s) {
       AttackPrefix(s);
       s.U8(kArraySingleObject).I32(5).I32(1).TypedInt32(1).End();
     },
     K::WrongType},
    {"an object array holding match information", As::Attack,
     [](Stream& s) {
       AttackPrefix(s);
       s.U8(kArraySingleObject).I32(5).I32(1);
       MatchInfoClass(s, 6).U8(0).U8(0).Null().Null().End();
     },
     K::WrongType},
    {"an object array holding an array", As::Attack,
     [](Stream& s) {
       AttackPrefix(s);
       s.U8(kArraySingleObject).I32(5).I32(1).ByteArray(6, {}).End();
     },
     K::WrongType},
    {"an object array with a run of two nulls", As::Attack,
     [](Stream& s) {
       AttackPrefix(s);
       s.U8(kArraySingleObject).I32(5).I32(3).NullRun256(2).Ref(6).End();
     },
     K::NullMember},

    {"powerUps_ is null", As::Info,
     [](Stream& s) {
       s.Header().Library();
       MatchInfoClass(s, 1).U8(0).U8(0).Null().Ref(4).Int32Array(4, {}).End();
     },
     K::NullMember},
    {"shipsInfo_ refers to the Byte array", As::Info,
     [](Stream& s) {
       s.Header().Library();
       MatchInfoClass(s, 1).U8(0).U8(0).Ref(3).Ref(3).ByteArray(3, {}).End();
     },
     K::WrongType},
    {"an Int32 array cut short", As::Info,
     [](Stream& s) {
       s.Header().Library();
       MatchInfoClass(s, 1).U8(0).U8(0).Ref(3).Ref(4).ByteArray(3, {}).U8(kArraySinglePrimitive).I32(4).I32(10);
       s.U8(kInt32).I32(3400).End();
     },
     K::PastEnd},
};

TEST(NrbfReader, InvalidStreamsAreRefusedForTheRightReason) {
  for (const Invalid& c : kInvalid) {
    Stream stream;
    c.build(stream);
    const std::optional<DecodeError> error = ErrorOf(c.as, stream.bytes);
    ASSERT_TRUE(error.has_value()) << c.name << ": decoded";
    EXPECT_EQ(DecodeErrorKindName(error->kind), DecodeErrorKindName(c.kind)) << c.name << ": " << error->message;
  }
}

TEST(NrbfReader, ErrorsNameTheFaultAndWhere) {
  Stream s;
  s.Header().Library();
  s.ClassWithTypes(1, "System.Diagnostics.Process\n", {Prim("value__", kInt32)}).I32(0).End();
  const Decoded<PacketData> decoded = PacketData::FromByteArray(s.bytes);
  ASSERT_FALSE(decoded);
  // The offset is where the class name starts: header 17 bytes, library 67, record kind and id 5.
  EXPECT_EQ(decoded.Error().message,
            "class 'System.Diagnostics.Process\\x0a' is not one of the message classes at byte 89");
}

// Members are bound by name: only a member the class lacks, one listed twice or one
// missing is refused, each named.
TEST(NrbfReader, AMemberListIsRefusedOnlyForAnUnknownARepeatedOrAMissingName) {
  struct Case {
    std::vector<Member> members;
    const char* says;
  };
  const Case cases[] = {
      {{Cls("kind_", "Marivo_MessageType"), PrimArray("data_", kByte)}, "class PacketData has no member 'kind_'"},
      {{PrimArray("data_", kByte), PrimArray("data_", kByte)}, "class PacketData lists the member 'data_' twice"},
      {{PrimArray("data_", kByte)}, "class PacketData lacks the member 'type_'"},
  };
  for (const Case& c : cases) {
    Stream s;
    s.Header().Library();
    s.ClassWithTypes(1, "PacketData", c.members);
    const Decoded<PacketData> decoded = PacketData::FromByteArray(s.bytes);
    ASSERT_FALSE(decoded) << c.says;
    EXPECT_NE(decoded.Error().message.find(c.says), std::string::npos) << decoded.Error().message;
  }
  // The same members in the other order are a valid envelope.
  Stream s;
  s.Header().Library();
  s.ClassWithTypes(1, "PacketData", {PrimArray("data_", kByte), Cls("type_", "Marivo_MessageType")}).Null();
  EnumClass(s, 3, "Marivo_MessageType", 2);
  s.End();
  const Decoded<PacketData> decoded = PacketData::FromByteArray(s.bytes);
  ASSERT_TRUE(decoded) << decoded.Error().message;
  EXPECT_EQ(decoded.Value(), PacketData(static_cast<Marivo_MessageType>(2), std::nullopt));
}

}  // namespace
