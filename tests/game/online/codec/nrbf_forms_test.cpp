// Valid forms of the messages that a standard MS-NRBF writer may produce, written by hand
// from the format's record layouts: each decodes to the record it stands for. The vectors
// are hex with 'quoted' length-prefixed strings (see nrbf_hex.h); unless a vector starts
// its own stream, it follows the usual header (root 1) and library record (id 2).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/codec/nrbf_hex.h"
#include "game/online/codec/nrbf_reader.h"
#include "game/online/codec/packets.h"

namespace {

using namespace Marivo;
using nrbf_test::Hex;
using nrbf_test::StreamOf;

const std::string kLibraryName = "'Marivo, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null'";

template <typename Record>
struct Form {
  const char* what;
  std::vector<uint8_t> bytes;
  Record expected;
};

template <typename Record>
void ExpectEachDecodes(const std::vector<Form<Record>>& forms) {
  for (const Form<Record>& form : forms) {
    const Decoded<Record> decoded = Record::FromByteArray(form.bytes);
    if (!decoded) {
      ADD_FAILURE() << form.what << ": " << decoded.Error().message;
      continue;
    }
    EXPECT_EQ(decoded.Value(), form.expected) << form.what;
  }
}

const Attack_Packet kTriple(Marivo_AttackInfo(Marivo_AttackType::TRIPLE, {{1, 2}, {3, 4}}));

std::vector<Form<Attack_Packet>> AttackForms() {
  return {
      {"class records without member types: Int32 members as bare values, the second RowCol by id "
       "from a record without types",
       StreamOf("03 01000000 'Attack_Packet' 01000000 'attackInfo_' 02000000 09 03000000 "
                "03 03000000 'Marivo_AttackInfo' 02000000 'type_' 'rowCols_' 02000000 "
                "03 fcffffff 'Marivo_AttackType' 01000000 'value__' 02000000 01000000 09 05000000 "
                "07 05000000 00 01000000 02000000 04 'RowCol' 02000000 09 06000000 09 07000000 "
                "03 06000000 'RowCol' 02000000 'row_' 'col_' 02000000 01000000 02000000 "
                "01 07000000 06000000 03000000 04000000 0b"),
       kTriple},
      {"every member declared as Object: the enumeration boxed under a positive id and referenced, "
       "the squares' numbers as typed Int32 records",
       StreamOf("05 01000000 'Attack_Packet' 01000000 'attackInfo_' 02 02000000 09 03000000 "
                "05 03000000 'Marivo_AttackInfo' 02000000 'type_' 'rowCols_' 02 02 02000000 09 04000000 09 05000000 "
                "05 04000000 'Marivo_AttackType' 01000000 'value__' 00 08 02000000 01000000 "
                "07 05000000 00 01000000 02000000 04 'RowCol' 02000000 09 06000000 09 07000000 "
                "05 06000000 'RowCol' 02000000 'row_' 'col_' 02 02 02000000 08 08 01000000 08 08 02000000 "
                "01 07000000 06000000 08 08 03000000 08 08 04000000 0b"),
       kTriple},
      {"the RowCol array inline in its member as an ArraySingleObject, the squares inline in it",
       StreamOf("05 01000000 'Attack_Packet' 01000000 'attackInfo_' 04 'Marivo_AttackInfo' 02000000 02000000 "
                "09 03000000 "
                "05 03000000 'Marivo_AttackInfo' 02000000 'type_' 'rowCols_' 04 04 'Marivo_AttackType' 02000000 "
                "'RowCol[]' 02000000 02000000 "
                "05 fcffffff 'Marivo_AttackType' 01000000 'value__' 00 08 02000000 01000000 "
                "10 05000000 02000000 "
                "05 06000000 'RowCol' 02000000 'row_' 'col_' 00 00 08 08 02000000 01000000 02000000 "
                "01 07000000 06000000 03000000 04000000 0b"),
       kTriple},
      {"the RowCol array as a BinaryArray of Object elements with its lower bound 0 written, the "
       "squares referenced and written after it",
       StreamOf("05 01000000 'Attack_Packet' 01000000 'attackInfo_' 04 'Marivo_AttackInfo' 02000000 02000000 "
                "09 03000000 "
                "05 03000000 'Marivo_AttackInfo' 02000000 'type_' 'rowCols_' 04 04 'Marivo_AttackType' 02000000 "
                "'RowCol[]' 02000000 02000000 "
                "05 fcffffff 'Marivo_AttackType' 01000000 'value__' 00 08 02000000 01000000 09 05000000 "
                "07 05000000 03 01000000 02000000 00000000 02 09 06000000 09 07000000 "
                "05 06000000 'RowCol' 02000000 'row_' 'col_' 00 00 08 08 02000000 01000000 02000000 "
                "01 07000000 06000000 03000000 04000000 0b"),
       kTriple},
      {"every object before the one that refers to it and the root last; root 10, library 20",
       Hex("00 0a000000 ffffffff 01000000 00000000 0c 14000000 " + kLibraryName +
           "05 1e000000 'RowCol' 02000000 'row_' 'col_' 00 00 08 08 14000000 03000000 04000000 "
           "01 1f000000 1e000000 01000000 02000000 "
           "07 28000000 00 01000000 02000000 04 'RowCol' 14000000 09 1f000000 09 1e000000 "
           "05 32000000 'Marivo_AttackInfo' 02000000 'type_' 'rowCols_' 04 04 'Marivo_AttackType' 14000000 "
           "'RowCol[]' 14000000 14000000 "
           "05 33000000 'Marivo_AttackType' 01000000 'value__' 00 08 14000000 01000000 09 28000000 "
           "05 0a000000 'Attack_Packet' 01000000 'attackInfo_' 04 'Marivo_AttackInfo' 14000000 14000000 "
           "09 32000000 0b"),
       kTriple},
      {"negative ids where nothing refers to the object (root -5, the information inline as -6, its "
       "type -7, squares -20 and -21 by id from -20), the array inline as 8, library 9, header id 0",
       Hex("00 fbffffff 00000000 01000000 00000000 0c 09000000 " + kLibraryName +
           "05 fbffffff 'Attack_Packet' 01000000 'attackInfo_' 04 'Marivo_AttackInfo' 09000000 09000000 "
           "05 faffffff 'Marivo_AttackInfo' 02000000 'type_' 'rowCols_' 04 04 'Marivo_AttackType' 09000000 "
           "'RowCol[]' 09000000 09000000 "
           "05 f9ffffff 'Marivo_AttackType' 01000000 'value__' 00 08 09000000 01000000 "
           "07 08000000 00 01000000 02000000 04 'RowCol' 09000000 "
           "05 ecffffff 'RowCol' 02000000 'row_' 'col_' 00 00 08 08 09000000 01000000 02000000 "
           "01 ebffffff ecffffff 03000000 04000000 0b"),
       kTriple},
      {"a second library record of the same name just before the value that needs it; the second "
       "square written before the first",
       StreamOf("05 01000000 'Attack_Packet' 01000000 'attackInfo_' 04 'Marivo_AttackInfo' 02000000 02000000 "
                "09 03000000 "
                "05 03000000 'Marivo_AttackInfo' 02000000 'type_' 'rowCols_' 04 04 'Marivo_AttackType' 02000000 "
                "'RowCol[]' 02000000 02000000 "
                "0c 07000000 " +
                kLibraryName +
                "05 fcffffff 'Marivo_AttackType' 01000000 'value__' 00 08 07000000 01000000 09 05000000 "
                "07 05000000 00 01000000 02000000 04 'RowCol' 07000000 09 06000000 09 08000000 "
                "03 08000000 'RowCol' 02000000 'row_' 'col_' 07000000 03000000 04000000 "
                "05 06000000 'RowCol' 02000000 'row_' 'col_' 00 00 08 08 02000000 01000000 02000000 0b"),
       kTriple},
      {"one RowCol object referenced twice",
       StreamOf("05 01000000 'Attack_Packet' 01000000 'attackInfo_' 04 'Marivo_AttackInfo' 02000000 02000000 "
                "09 03000000 "
                "05 03000000 'Marivo_AttackInfo' 02000000 'type_' 'rowCols_' 04 04 'Marivo_AttackType' 02000000 "
                "'RowCol[]' 02000000 02000000 "
                "05 fcffffff 'Marivo_AttackType' 01000000 'value__' 00 08 02000000 01000000 09 05000000 "
                "07 05000000 00 01000000 02000000 04 'RowCol' 02000000 09 06000000 09 06000000 "
                "05 06000000 'RowCol' 02000000 'row_' 'col_' 00 00 08 08 02000000 01000000 02000000 0b"),
       Attack_Packet(Marivo_AttackInfo(Marivo_AttackType::TRIPLE, {{1, 2}, {1, 2}}))},
  };
}

// The envelope's class record with member types, and its kind inline (id -3) with value 2.
const std::string kEnvelopeHead =
    "05 01000000 'PacketData' 02000000 'type_' 'data_' 04 07 'Marivo_MessageType' 02000000 02 02000000 "
    "05 fdffffff 'Marivo_MessageType' 01000000 'value__' 00 08 02000000 02000000 ";

std::vector<Form<PacketData>> EnvelopeForms() {
  const PacketData withData(Marivo_MessageType::GotMatchInfo, std::vector<uint8_t>{1, 2, 3, 4});
  const PacketData withoutData(Marivo_MessageType::GotMatchInfo, std::nullopt);
  return {
      {"a null data_ as a run of one null (ObjectNullMultiple256)", StreamOf(kEnvelopeHead + "0d 01 0b"), withoutData},
      {"a null data_ as a run of one null (ObjectNullMultiple)", StreamOf(kEnvelopeHead + "0e 01000000 0b"),
       withoutData},
      {"no member types, the data array first in the stream, before the envelope that refers to it",
       StreamOf("0f 09000000 04000000 02 01 02 03 04 "
                "03 01000000 'PacketData' 02000000 'type_' 'data_' 02000000 "
                "03 fdffffff 'Marivo_MessageType' 01000000 'value__' 02000000 02000000 09 09000000 0b"),
       withData},
      {"both members declared as Object: the kind boxed and referenced, the data inline",
       StreamOf("05 01000000 'PacketData' 02000000 'type_' 'data_' 02 02 02000000 "
                "09 03000000 0f 04000000 04000000 02 01 02 03 04 "
                "05 03000000 'Marivo_MessageType' 01000000 'value__' 00 08 02000000 02000000 0b"),
       withData},
      {"the data as a BinaryArray of Byte primitives with its lower bound 0 written, referenced",
       StreamOf(kEnvelopeHead + "09 04000000 07 04000000 03 01000000 04000000 00000000 00 02 01 02 03 04 0b"),
       withData},
      {"the data as a BinaryArray of Byte primitives inline in its member",
       StreamOf(kEnvelopeHead + "07 04000000 00 01000000 04000000 00 02 01 02 03 04 0b"), withData},
  };
}

std::vector<Form<MatchInfo_Packet>> MatchInfoForms() {
  const MatchInfo_Packet expected(
      44, 2, std::vector<Marivo_AttackType>{Marivo_AttackType::TRIPLE, Marivo_AttackType::BURST}, {2466, 1199});
  return {
      {"no member types: the Bytes bare, the arrays referenced, the Int32 array before the root",
       StreamOf("0f 04000000 02000000 08 a2090000 af040000 "
                "03 01000000 'MatchInfo_Packet' 04000000 'avatarIndex_' 'shipIndex_' 'powerUps_' 'shipsInfo_' "
                "02000000 2c 02 09 03000000 09 04000000 0f 03000000 02000000 02 01 03 0b"),
       expected},
      {"every member declared as Object: typed Byte records, the arrays inline, shipsInfo_ as a "
       "BinaryArray of Int32 primitives",
       StreamOf("05 01000000 'MatchInfo_Packet' 04000000 'avatarIndex_' 'shipIndex_' 'powerUps_' 'shipsInfo_' "
                "02 02 02 02 02000000 08 02 2c 08 02 02 0f 03000000 02000000 02 01 03 "
                "07 04000000 00 01000000 02000000 00 08 a2090000 af040000 0b"),
       expected},
      // The format binds values to members by name: a writer may list them in any order.
      {"members listed in another order, without member types: the values follow that order",
       StreamOf("0f 04000000 02000000 08 a2090000 af040000 "
                "03 01000000 'MatchInfo_Packet' 04000000 'shipsInfo_' 'avatarIndex_' 'powerUps_' 'shipIndex_' "
                "02000000 09 04000000 2c 09 03000000 02 0f 03000000 02000000 02 01 03 0b"),
       expected},
      {"members listed in another order with their types, the types and their extra information in "
       "that order too",
       StreamOf("05 01000000 'MatchInfo_Packet' 04000000 'powerUps_' 'shipIndex_' 'shipsInfo_' 'avatarIndex_' "
                "07 00 07 00 02 02 08 02 02000000 09 03000000 02 09 04000000 2c "
                "0f 03000000 02000000 02 01 03 0f 04000000 02000000 08 a2090000 af040000 0b"),
       expected},
  };
}

TEST(NrbfForms, EveryValidFormOfAnAttackDecodesToItsRecord) { ExpectEachDecodes(AttackForms()); }
TEST(NrbfForms, EveryValidFormOfAnEnvelopeDecodesToItsRecord) { ExpectEachDecodes(EnvelopeForms()); }
TEST(NrbfForms, EveryValidFormOfMatchInformationDecodesToItsRecord) { ExpectEachDecodes(MatchInfoForms()); }

// A stream cut anywhere is refused for running out of bytes, whatever form it takes.
TEST(NrbfForms, EveryTruncationOfAValidStreamIsRefused) {
  std::vector<std::vector<uint8_t>> streams = {
      PacketData(kTriple).ToByteArray(),
      PacketData(Marivo_MessageType::ACK, std::nullopt).ToByteArray(),
      PacketData(MatchInfo_Packet(1, 2, std::vector<Marivo_AttackType>{Marivo_AttackType::ATOMIC}, {3400, 1199}))
          .ToByteArray(),
  };
  for (const auto& form : AttackForms()) streams.push_back(form.bytes);
  for (const auto& form : EnvelopeForms()) streams.push_back(form.bytes);
  for (const auto& form : MatchInfoForms()) streams.push_back(form.bytes);
  for (const std::vector<uint8_t>& full : streams) {
    const Decoded<nrbf::Graph> whole = nrbf::ReadStream(full);
    ASSERT_TRUE(whole) << whole.Error().message;
    for (size_t length = 0; length < full.size(); ++length) {
      const Decoded<nrbf::Graph> cut = nrbf::ReadStream(std::span<const uint8_t>(full.data(), length));
      ASSERT_FALSE(cut) << "prefix of " << length << " of " << full.size() << " bytes";
      EXPECT_EQ(cut.Error().kind, DecodeErrorKind::PastEnd) << length << ": " << cut.Error().message;
    }
  }
}

}  // namespace
