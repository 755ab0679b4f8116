#include "game/online/codec/packets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/codec/nrbf_hex.h"

namespace {

using namespace Marivo;
using nrbf_test::StreamOf;

// A legal fleet: sizes in fleet order, on the board, no two ships touching.
const std::vector<int32_t> kFleet = {3400, 3302, 3304, 3206, 3208, 3260, 1199, 1197, 1195, 1193};

Attack_Packet Attack(Marivo_AttackType type, std::vector<RowCol> squares) {
  return Attack_Packet(Marivo_AttackInfo(type, std::move(squares)));
}

MatchInfo_Packet MatchInfo(int32_t avatar, int32_t ship, std::vector<Marivo_AttackType> powerUps,
                           std::vector<int32_t> codes = kFleet) {
  return MatchInfo_Packet(avatar, ship, powerUps, std::move(codes));
}

TEST(Packets, EveryKindRoundTripsThroughItsEnvelope) {
  for (Marivo_MessageType kind : {Marivo_MessageType::GotMatchInfo, Marivo_MessageType::ACK}) {
    const Decoded<PacketData> decoded = PacketData::FromByteArray(PacketData(kind, std::nullopt).ToByteArray());
    ASSERT_TRUE(decoded) << decoded.Error().message;
    EXPECT_EQ(decoded.Value().type_, kind);
    EXPECT_FALSE(decoded.Value().data_.has_value());
  }

  const std::vector<Attack_Packet> attacks = {
      Attack(Marivo_AttackType::BASIC, {{9, 0}}),
      Attack(Marivo_AttackType::TRIPLE, {{7, 7}, {0, 3}, {5, 1}}),
      Attack(Marivo_AttackType::ATOMIC, {{4, 4}}),
      Attack(Marivo_AttackType::BURST, {{2, 8}, {1, 1}}),
      Attack(Marivo_AttackType::TRIPLE, {}),
      Attack(static_cast<Marivo_AttackType>(-7), {{-1, 2147483647}, {-2147483647 - 1, 10}}),
  };
  for (const Attack_Packet& attack : attacks) {
    const Decoded<PacketData> envelope = PacketData::FromByteArray(PacketData(attack).ToByteArray());
    ASSERT_TRUE(envelope) << envelope.Error().message;
    EXPECT_EQ(envelope.Value().type_, Marivo_MessageType::AttackInfo);
    const Decoded<Attack_Packet> inner = Attack_Packet::FromByteArray(envelope.Value().data_);
    ASSERT_TRUE(inner) << inner.Error().message;
    EXPECT_EQ(inner.Value(), attack);
  }

  const MatchInfo_Packet info = MatchInfo(3, 1, {Marivo_AttackType::BURST, Marivo_AttackType::BASIC});
  const Decoded<PacketData> envelope = PacketData::FromByteArray(PacketData(info).ToByteArray());
  ASSERT_TRUE(envelope) << envelope.Error().message;
  EXPECT_EQ(envelope.Value().type_, Marivo_MessageType::MatchInfo);
  const Decoded<MatchInfo_Packet> inner = MatchInfo_Packet::FromByteArray(envelope.Value().data_);
  ASSERT_TRUE(inner) << inner.Error().message;
  EXPECT_EQ(inner.Value(), info);

  const MatchInfo_Packet empty = MatchInfo(0, 0, {}, {});
  EXPECT_EQ(MatchInfo_Packet::FromByteArray(empty.ToByteArray()).Value(), empty);
}

TEST(Packets, ByteMembersKeepTheLowEightBits) {
  const MatchInfo_Packet info = MatchInfo(300, 511, {static_cast<Marivo_AttackType>(258), Marivo_AttackType::ATOMIC});
  EXPECT_EQ(info.avatarIndex_, 44);
  EXPECT_EQ(info.shipIndex_, 255);
  EXPECT_EQ(info.powerUps_, (std::vector<uint8_t>{2, 2}));
  const Decoded<MatchInfo_Packet> decoded = MatchInfo_Packet::FromByteArray(info.ToByteArray());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded.Value().avatarIndex_, 44);
  EXPECT_EQ(decoded.Value().shipIndex_, 255);
}

TEST(Packets, NullDataIsAnArgumentErrorForEveryRecord) {
  const OptionalBytes none;
  EXPECT_EQ(PacketData::FromByteArray(none).Error().kind, DecodeErrorKind::NullInput);
  EXPECT_EQ(Attack_Packet::FromByteArray(none).Error().kind, DecodeErrorKind::NullInput);
  EXPECT_EQ(MatchInfo_Packet::FromByteArray(none).Error().kind, DecodeErrorKind::NullInput);
  // An empty block is not null: it is a stream that ends at once.
  EXPECT_EQ(PacketData::FromByteArray(OptionalBytes(std::vector<uint8_t>{})).Error().kind, DecodeErrorKind::PastEnd);
}

TEST(Packets, EachRecordRefusesTheStreamOfAnother) {
  const std::vector<uint8_t> attack = Attack(Marivo_AttackType::BASIC, {{1, 1}}).ToByteArray();
  const std::vector<uint8_t> envelope = PacketData(Marivo_MessageType::ACK, std::nullopt).ToByteArray();
  const std::vector<uint8_t> info = MatchInfo(1, 1, {}).ToByteArray();
  EXPECT_EQ(PacketData::FromByteArray(attack).Error().kind, DecodeErrorKind::WrongRoot);
  EXPECT_EQ(Attack_Packet::FromByteArray(info).Error().kind, DecodeErrorKind::WrongRoot);
  EXPECT_EQ(MatchInfo_Packet::FromByteArray(envelope).Error().kind, DecodeErrorKind::WrongRoot);
}

TEST(Packets, DebugTexts) {
  EXPECT_EQ(Attack(Marivo_AttackType::TRIPLE, {{1, 2}, {3, 4}}).ToString(),
            "[ATTACK PACKET] Attack type: TRIPLE, Coords ([1, 2][3, 4])");
  EXPECT_EQ(Attack(Marivo_AttackType::ATOMIC, {}).ToString(), "[ATTACK PACKET] Attack type: ATOMIC, Coords ()");
  EXPECT_EQ(MatchInfo(12, 3, {Marivo_AttackType::TRIPLE, Marivo_AttackType::BURST}, {3400, 1199}).ToString(),
            "[MATCH INFO PACKET] Avatar (12), Ship (3), PowerUps [(1)(3)], ShipInfo ([3400][1199])");

  const Attack_Packet attack = Attack(Marivo_AttackType::BURST, {{5, 6}});
  const MatchInfo_Packet info = MatchInfo(300, 2, {Marivo_AttackType::ATOMIC}, {2466});
  const struct {
    PacketData packet;
    std::string text;
  } cases[] = {
      {PacketData(attack), "[ATTACK PACKET] Attack type: BURST, Coords ([5, 6])"},
      {PacketData(info), "[MATCH INFO PACKET] Avatar (44), Ship (2), PowerUps [(2)], ShipInfo ([2466])"},
      {PacketData(Marivo_MessageType::GotMatchInfo, std::nullopt), "GotMatchInfo"},
      {PacketData(Marivo_MessageType::ACK, std::nullopt), "ACK"},
      {PacketData(static_cast<Marivo_MessageType>(9), std::nullopt), "9"},
      {PacketData(Marivo_MessageType::AttackInfo, std::nullopt), "AttackInfo (no data)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.packet.ToString(), c.text);

  const std::string garbled = PacketData(Marivo_MessageType::MatchInfo, attack.ToByteArray()).ToString();
  EXPECT_EQ(garbled.rfind("MatchInfo (undecodable data: the root is an Attack_Packet object", 0), 0u) << garbled;
}

TEST(Packets, PowerUpsDecodeToAttackTypesAndRefuseOtherValues) {
  const Decoded<std::vector<Marivo_AttackType>> loadout =
      MatchInfo(0, 0, {Marivo_AttackType::BURST, Marivo_AttackType::BASIC, Marivo_AttackType::TRIPLE})
          .GetPowerUpsInfo();
  ASSERT_TRUE(loadout);
  EXPECT_EQ(loadout.Value(), (std::vector<Marivo_AttackType>{Marivo_AttackType::BURST, Marivo_AttackType::BASIC,
                                                             Marivo_AttackType::TRIPLE}));

  MatchInfo_Packet hostile = MatchInfo(0, 0, {Marivo_AttackType::ATOMIC});
  hostile.powerUps_.push_back(4);
  const auto refused = hostile.GetPowerUpsInfo();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Error().kind, DecodeErrorKind::MalformedLoadout);
  EXPECT_EQ(refused.Error().message, "power-up slot 1 holds 4, which is not an attack type");
}

TEST(Packets, ShipsDecodeDigitByDigit) {
  const std::vector<int32_t> codes = {2466, 3302, 3304, 3206, 3208, 3280, 1199, 1197, 1195, 1193};
  const Decoded<std::vector<Ship>> fleet = MatchInfo(0, 0, {}, codes).GetShipsInfo();
  ASSERT_TRUE(fleet) << fleet.Error().message;
  ASSERT_EQ(fleet.Value().size(), 10u);
  const Ship& first = fleet.Value()[0];
  EXPECT_EQ(first.size_, 4);
  EXPECT_EQ(first.direction_, ShipDirection::LEFT);
  EXPECT_EQ(first.originSquare_, RowCol(6, 6));
  EXPECT_EQ(fleet.Value()[5].originSquare_, RowCol(8, 0));
  EXPECT_EQ(fleet.Value()[5].direction_, ShipDirection::DOWNWARDS);
  for (size_t i = 0; i < fleet.Value().size(); ++i) {
    EXPECT_EQ(fleet.Value()[i].size_, SHIP_SIZES[i]);
    EXPECT_FALSE(fleet.Value()[i].isSunk_);
    EXPECT_EQ(fleet.Value()[i].partsHit_, 0);
  }
}

TEST(Packets, FleetsThatBreakTheRulesAreMalformed) {
  auto with = [](size_t index, int32_t code) {
    std::vector<int32_t> codes = kFleet;
    codes[index] = code;
    return codes;
  };
  std::vector<int32_t> swapped = kFleet;
  std::swap(swapped[0], swapped[1]);
  std::vector<int32_t> eleven = kFleet;
  eleven.push_back(1100);
  const struct {
    const char* name;
    std::vector<int32_t> codes;
    const char* message;
  } cases[] = {
      {"nine codes", std::vector<int32_t>(kFleet.begin(), kFleet.end() - 1), "the fleet has 9 codes instead of 10"},
      {"eleven codes", eleven, "the fleet has 11 codes instead of 10"},
      {"no codes", {}, "the fleet has 0 codes instead of 10"},
      {"three digits", with(6, 199), "fleet code 199 (ship 6) is not four digits"},
      {"five digits", with(0, 34000), "fleet code 34000 (ship 0) is not four digits"},
      {"negative", with(0, -3400), "fleet code -3400 (ship 0) is not four digits"},
      {"direction 5", with(0, 5400), "fleet code 5400 (ship 0) has direction 5, which is no direction"},
      {"size 0", with(6, 1099), "fleet code 1099 (ship 6) has size 0 where the fleet has a ship of 1"},
      {"sizes out of order", swapped, "fleet code 3302 (ship 0) has size 3 where the fleet has a ship of 4"},
      {"off the top", with(0, 1400), "fleet code 1400 (ship 0) runs off the board"},
      {"off the right", with(3, 4209), "fleet code 4209 (ship 3) runs off the board"},
      {"off the left", with(5, 2260), "fleet code 2260 (ship 5) runs off the board"},
      {"off the bottom", with(5, 3290), "fleet code 3290 (ship 5) runs off the board"},
      {"touching at a corner", with(6, 1141), "ships 0 and 6 (codes 3400 and 1141) touch"},
      {"side by side", with(3, 3205), "ships 2 and 3 (codes 3304 and 3205) touch"},
      {"overlapping", with(9, 1100), "ships 0 and 9 (codes 3400 and 1100) touch"},
  };
  for (const auto& c : cases) {
    const Decoded<std::vector<Ship>> fleet = MatchInfo(0, 0, {}, c.codes).GetShipsInfo();
    ASSERT_FALSE(fleet) << c.name;
    EXPECT_EQ(fleet.Error().kind, DecodeErrorKind::MalformedFleet) << c.name;
    EXPECT_EQ(fleet.Error().message, c.message) << c.name;
  }
}

// The writer's layout, byte by byte, as .NET's binary formatter lays out these objects:
// header and library first (ids 1 and 2), the root's class record with member types, an
// enumeration inline in its owner with a negative id (a value type, never referenced), a
// class or array member as a reference to an object written after the root, in the order
// the references were met, the second RowCol by id only, a null data_ as ObjectNull.
const std::string kAckRecords =
    // PacketData, id 1: two members, type_ of class Marivo_MessageType (library 2) and
    // data_ a Byte array; the class in library 2.
    "05 01000000 'PacketData' 02000000 'type_' 'data_' 04 07 'Marivo_MessageType' 02000000 02 02000000 "
    // type_: the enumeration inline, id -3, value__ an Int32 = 3 (ACK).
    "05 fdffffff 'Marivo_MessageType' 01000000 'value__' 00 08 02000000 03000000 "
    // data_: null; message end.
    "0a 0b";

const std::string kTripleRecords =
    // Attack_Packet, id 1: attackInfo_ refers to object 3.
    "05 01000000 'Attack_Packet' 01000000 'attackInfo_' 04 'Marivo_AttackInfo' 02000000 02000000 09 03000000 "
    // Marivo_AttackInfo, id 3: type_ inline (id -4, TRIPLE = 1), rowCols_ refers to array 5.
    "05 03000000 'Marivo_AttackInfo' 02000000 'type_' 'rowCols_' 04 04 'Marivo_AttackType' 02000000 "
    "'RowCol[]' 02000000 02000000 "
    "05 fcffffff 'Marivo_AttackType' 01000000 'value__' 00 08 02000000 01000000 09 05000000 "
    // The RowCol array, id 5: one dimension, two elements of class RowCol, each a reference.
    "07 05000000 00 01000000 02000000 04 'RowCol' 02000000 09 06000000 09 07000000 "
    // RowCol 6 = (1, 2) with the class's metadata; RowCol 7 = (3, 4) takes it from 6.
    "05 06000000 'RowCol' 02000000 'row_' 'col_' 00 00 08 08 02000000 01000000 02000000 "
    "01 07000000 06000000 03000000 04000000 "
    "0b";

TEST(Packets, WriterLaysRecordsOutLikeTheDotNetFormatter) {
  EXPECT_EQ(PacketData(Marivo_MessageType::ACK, std::nullopt).ToByteArray(), StreamOf(kAckRecords));

  EXPECT_EQ(PacketData(Marivo_MessageType::AttackInfo, std::vector<uint8_t>{7, 8, 9}).ToByteArray(),
            StreamOf(
                // PacketData as above, kind 0 (AttackInfo) ...
                "05 01000000 'PacketData' 02000000 'type_' 'data_' 04 07 'Marivo_MessageType' 02000000 02 02000000 "
                "05 fdffffff 'Marivo_MessageType' 01000000 'value__' 00 08 02000000 00000000 "
                // ... data_ refers to object 4, a Byte array of three elements.
                "09 04000000 0f 04000000 03000000 02 07 08 09 0b"));

  EXPECT_EQ(Attack(Marivo_AttackType::TRIPLE, {{1, 2}, {3, 4}}).ToByteArray(), StreamOf(kTripleRecords));

  EXPECT_EQ(MatchInfo(300, 2, {Marivo_AttackType::TRIPLE, Marivo_AttackType::BURST}, {2466, 1199}).ToByteArray(),
            StreamOf(
                // MatchInfo_Packet, id 1: two Bytes, a Byte array and an Int32 array.
                "05 01000000 'MatchInfo_Packet' 04000000 'avatarIndex_' 'shipIndex_' 'powerUps_' 'shipsInfo_' "
                "00 00 07 07 02 02 02 08 02000000 "
                // avatar 300 as its low 8 bits (44), ship 2, the arrays as objects 3 and 4.
                "2c 02 09 03000000 09 04000000 "
                // powerUps_ = {1, 3}; shipsInfo_ = {2466, 1199}.
                "0f 03000000 02000000 02 01 03 "
                "0f 04000000 02000000 08 a2090000 af040000 "
                "0b"));

  // The envelope of an attack carries the inner stream whole, as its Byte array.
  const std::vector<uint8_t> inner = StreamOf(kTripleRecords);
  std::string carrying =
      "05 01000000 'PacketData' 02000000 'type_' 'data_' 04 07 'Marivo_MessageType' 02000000 02 02000000 "
      "05 fdffffff 'Marivo_MessageType' 01000000 'value__' 00 08 02000000 00000000 09 04000000 0f 04000000 ";
  std::vector<uint8_t> expected = StreamOf(carrying);
  const auto length = static_cast<uint32_t>(inner.size());
  for (int shift = 0; shift < 32; shift += 8) expected.push_back(static_cast<uint8_t>(length >> shift));
  expected.push_back(0x02);
  expected.insert(expected.end(), inner.begin(), inner.end());
  expected.push_back(0x0b);
  EXPECT_EQ(PacketData(Attack(Marivo_AttackType::TRIPLE, {{1, 2}, {3, 4}})).ToByteArray(), expected);
}

// What the previous build wrote: the same layout with the enumerations under positive ids
// (3 in the envelope, 4 in an attack). A peer still on it must be understood.
TEST(Packets, StreamsOfThePreviousWriterStillDecode) {
  const std::string oldAck =
      "05 01000000 'PacketData' 02000000 'type_' 'data_' 04 07 'Marivo_MessageType' 02000000 02 02000000 "
      "05 03000000 'Marivo_MessageType' 01000000 'value__' 00 08 02000000 03000000 0a 0b";
  const Decoded<PacketData> ack = PacketData::FromByteArray(StreamOf(oldAck));
  ASSERT_TRUE(ack) << ack.Error().message;
  EXPECT_EQ(ack.Value(), PacketData(Marivo_MessageType::ACK, std::nullopt));

  std::string oldTriple = kTripleRecords;
  oldTriple.replace(oldTriple.find("05 fcffffff"), 11, "05 04000000");
  const Decoded<Attack_Packet> triple = Attack_Packet::FromByteArray(StreamOf(oldTriple));
  ASSERT_TRUE(triple) << triple.Error().message;
  EXPECT_EQ(triple.Value(), Attack(Marivo_AttackType::TRIPLE, {{1, 2}, {3, 4}}));
}

TEST(Packets, LargestMessagesStayWithinTheLimit) {
  // Three missiles and a full loadout are the largest messages the game sends.
  const size_t attack = PacketData(Attack(Marivo_AttackType::TRIPLE, {{1, 1}, {2, 2}, {3, 3}})).ToByteArray().size();
  const size_t info =
      PacketData(MatchInfo(255, 255, {Marivo_AttackType::TRIPLE, Marivo_AttackType::ATOMIC, Marivo_AttackType::BURST}))
          .ToByteArray()
          .size();
  EXPECT_LE(attack, static_cast<size_t>(MAX_RELIABLE_DATA_SIZE));
  EXPECT_LE(info, static_cast<size_t>(MAX_RELIABLE_DATA_SIZE));
}

}  // namespace
