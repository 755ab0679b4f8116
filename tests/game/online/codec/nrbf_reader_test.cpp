// The safe reader against streams written by hand from the binary format: every valid
// form of our object graph decodes to the same record, and every invalid stream is
// refused for the right reason.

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

const Attack_Packet kTriple(Marivo_AttackInfo(Marivo_AttackType::TRIPLE, {{1, 2}, {3, 4}}));

// ---- valid alternative forms ----

struct AttackForm {
  const char* name;
  std::function<void(Stream&)> build;
};

const AttackForm kAttackForms[] = {
    {"class records without member types, primitives as typed records",
     [](Stream& s) {
       s.Header().Library();
       s.ClassNoTypes(1, "Attack_Packet", {"attackInfo_"}).Ref(3);
       s.ClassNoTypes(3, "Marivo_AttackInfo", {"type_", "rowCols_"});
       s.ClassNoTypes(4, "Marivo_AttackType", {"value__"}).TypedInt32(1).Ref(5);
       s.ClassArray(5, 2).Ref(6).Ref(7);
       s.ClassNoTypes(6, "RowCol", {"row_", "col_"}).TypedInt32(1).TypedInt32(2);
       s.ClassById(7, 6).TypedInt32(3).TypedInt32(4);
       s.End();
     }},
    {"array elements inline, the second by id",
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(3);
       AttackInfoClass(s, 3);
       EnumClass(s, 4, "Marivo_AttackType", 1);
       s.Ref(5).ClassArray(5, 2);
       RowColClass(s, 6, 1, 2);
       s.ClassById(7, 6).I32(3).I32(4);
       s.End();
     }},
    {"every object before the one that refers to it, root last",
     [](Stream& s) {
       s.Header(10).Library(20);
       s.ClassWithTypes(30, "RowCol", {Prim("row_", kInt32), Prim("col_", kInt32)}, 20).I32(3).I32(4);
       s.ClassById(31, 30).I32(1).I32(2);
       s.ClassArray(40, 2, "RowCol", 20).Ref(31).Ref(30);
       s.ClassWithTypes(50, "Marivo_AttackInfo",
                        {Cls("type_", "Marivo_AttackType", 20), Cls("rowCols_", "RowCol[]", 20)}, 20);
       s.ClassWithTypes(51, "Marivo_AttackType", {Prim("value__", kInt32)}, 20).I32(1).Ref(40);
       s.ClassWithTypes(10, "Attack_Packet", {Cls("attackInfo_", "Marivo_AttackInfo", 20)}, 20).Ref(50);
       s.End();
     }},
    {"the attack type referenced instead of inline, negative ids, header id 0",
     [](Stream& s) {
       s.Header(-5, 0).Library(-9);
       s.ClassWithTypes(-5, "Attack_Packet", {Cls("attackInfo_", "Marivo_AttackInfo", -9)}, -9).Ref(-6);
       s.ClassWithTypes(-6, "Marivo_AttackInfo",
                        {Cls("type_", "Marivo_AttackType", -9), Cls("rowCols_", "RowCol[]", -9)}, -9);
       s.Ref(-7).Ref(-8);
       s.ClassWithTypes(-7, "Marivo_AttackType", {Prim("value__", kInt32)}, -9).I32(1);
       s.ClassArray(-8, 2, "RowCol", -9).Ref(2147483647).Ref(-2147483647 - 1);
       s.ClassWithTypes(2147483647, "RowCol", {Prim("row_", kInt32), Prim("col_", kInt32)}, -9).I32(1).I32(2);
       s.ClassById(-2147483647 - 1, 2147483647).I32(3).I32(4);
       s.End();
     }},
    {"a second library of the same name declared just before an inline class",
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(3);
       AttackInfoClass(s, 3);
       s.Library(7);
       s.ClassWithTypes(4, "Marivo_AttackType", {Prim("value__", kInt32)}, 7).I32(1);
       s.Ref(5).ClassArray(5, 2, "RowCol", 7).Ref(6);
       s.ClassNoTypes(8, "RowCol", {"row_", "col_"}, 7).TypedInt32(3).TypedInt32(4);
       RowColClass(s, 6, 1, 2);
       s.End();
     }},
    {"one RowCol object written once and referenced twice",
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(3);
       AttackInfoClass(s, 3);
       EnumClass(s, 4, "Marivo_AttackType", 1);
       s.Ref(5).ClassArray(5, 2).Ref(6).Ref(6);
       RowColClass(s, 6, 1, 2);
       s.End();
     }},
};

TEST(NrbfReader, EveryValidFormOfAnAttackDecodesToTheSameRecord) {
  for (const AttackForm& form : kAttackForms) {
    Stream stream;
    form.build(stream);
    const Decoded<Attack_Packet> decoded = Attack_Packet::FromByteArray(stream.bytes);
    ASSERT_TRUE(decoded) << form.name << ": " << decoded.Error().message;
    if (std::string(form.name).find("twice") != std::string::npos) {
      EXPECT_EQ(decoded.Value().attackInfo_.rowCols_, (std::vector<RowCol>{{1, 2}, {1, 2}})) << form.name;
    } else {
      EXPECT_EQ(decoded.Value(), kTriple) << form.name;
    }
  }
}

TEST(NrbfReader, EnvelopeFormsWithNullOrEarlyData) {
  const std::vector<uint8_t> payload = {1, 2, 3, 4};
  const struct {
    const char* name;
    std::function<void(Stream&)> build;
    OptionalBytes data;
  } forms[] = {
      {"null data as a run of one null (256 form)",
       [](Stream& s) {
         s.Header().Library();
         PacketDataClass(s, 1);
         EnumClass(s, 3, "Marivo_MessageType", 2);
         s.NullRun256(1).End();
       },
       std::nullopt},
      {"null data as a run of one null",
       [](Stream& s) {
         s.Header().Library();
         PacketDataClass(s, 1);
         EnumClass(s, 3, "Marivo_MessageType", 2);
         s.NullRun(1).End();
       },
       std::nullopt},
      {"data array before the envelope, no member types",
       [&](Stream& s) {
         s.Header(1).Library().ByteArray(9, payload);
         s.ClassNoTypes(1, "PacketData", {"type_", "data_"});
         s.ClassNoTypes(3, "Marivo_MessageType", {"value__"}).TypedInt32(2).Ref(9);
         s.End();
       },
       payload},
  };
  for (const auto& form : forms) {
    Stream stream;
    form.build(stream);
    const Decoded<PacketData> decoded = PacketData::FromByteArray(stream.bytes);
    ASSERT_TRUE(decoded) << form.name << ": " << decoded.Error().message;
    EXPECT_EQ(decoded.Value(), PacketData(Marivo_MessageType::GotMatchInfo, form.data)) << form.name;
  }
}

TEST(NrbfReader, MatchInfoWithoutMemberTypes) {
  Stream s;
  s.Header().Library().Int32Array(4, {2466, 1199});
  s.ClassNoTypes(1, "MatchInfo_Packet", {"avatarIndex_", "shipIndex_", "powerUps_", "shipsInfo_"});
  s.TypedByte(44).TypedByte(2).Ref(3).Ref(4).ByteArray(3, {1, 3}).End();
  const Decoded<MatchInfo_Packet> decoded = MatchInfo_Packet::FromByteArray(s.bytes);
  ASSERT_TRUE(decoded) << decoded.Error().message;
  const std::vector<Marivo_AttackType> powerUps = {Marivo_AttackType::TRIPLE, Marivo_AttackType::BURST};
  EXPECT_EQ(decoded.Value(), MatchInfo_Packet(44, 2, powerUps, {2466, 1199}));
}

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
    {"an array record inline in a member", As::Envelope,
     [](Stream& s) {
       EnvelopeHead(s);
       s.ByteArray(4, {1}).End();
     },
     K::UnexpectedRecord},
    {"a typed Int16 where an Int32 belongs", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassNoTypes(1, "PacketData", {"type_", "data_"});
       s.ClassNoTypes(3, "Marivo_MessageType", {"value__"}).U8(kMemberPrimitiveTyped).U8(kInt16).U8(0).U8(0);
     },
     K::WrongType},
    {"a reference where an Int32 belongs", As::Envelope,
     [](Stream& s) {
       s.Header().Library();
       s.ClassNoTypes(1, "PacketData", {"type_", "data_"});
       s.ClassNoTypes(3, "Marivo_MessageType", {"value__"}).Ref(1);
     },
     K::WrongType},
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
    {"rowCols_ declared as object", As::Attack,
     [](Stream& s) {
       s.Header().Library();
       AttackPacketClass(s, 1).Ref(3);
       s.ClassWithTypes(3, "Marivo_AttackInfo", {Cls("type_", "Marivo_AttackType"), {"rowCols_", kObject, 0, {}, 0}});
     },
     K::WrongType},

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

TEST(NrbfReader, EveryTruncationOfAValidStreamIsRefused) {
  std::vector<std::vector<uint8_t>> streams = {
      PacketData(kTriple).ToByteArray(),
      PacketData(Marivo_MessageType::ACK, std::nullopt).ToByteArray(),
      PacketData(MatchInfo_Packet(1, 2, std::vector<Marivo_AttackType>{Marivo_AttackType::ATOMIC}, {3400, 1199}))
          .ToByteArray(),
  };
  for (const AttackForm& form : kAttackForms) {
    Stream stream;
    form.build(stream);
    streams.push_back(stream.bytes);
  }
  for (const std::vector<uint8_t>& full : streams) {
    Decoded<nrbf::Graph> whole = nrbf::ReadStream(full);
    ASSERT_TRUE(whole) << whole.Error().message;
    for (size_t length = 0; length < full.size(); ++length) {
      const Decoded<nrbf::Graph> cut = nrbf::ReadStream(std::span<const uint8_t>(full.data(), length));
      ASSERT_FALSE(cut) << "prefix of " << length << " of " << full.size() << " bytes";
      EXPECT_EQ(cut.Error().kind, DecodeErrorKind::PastEnd) << length << ": " << cut.Error().message;
    }
  }
}

}  // namespace
