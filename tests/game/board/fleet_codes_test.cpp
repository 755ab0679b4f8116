#include "game/board/fleet_codes.h"

#include <gtest/gtest.h>

#include "engine/random.h"
#include "game/board/random_fleet.h"

namespace Marivo {
namespace {

std::vector<Ship> RandomFleet(uint64_t seed) {
  engine::Random random(seed);
  Grid scratch;
  std::vector<Ship> ships;
  GetRandomShipsInfo(scratch, ships, random);
  return ships;
}

TEST(FleetCodes, CodeDigitsAreDirectionSizeRowColumn) {
  EXPECT_EQ(FleetCode(Ship({2, 7}, 3, ShipDirection::RIGHT)), 4327);
  EXPECT_EQ(FleetCode(Ship({0, 0}, 1, ShipDirection::UPWARDS)), 1100);
  const auto ship = ShipFromFleetCode(3402);
  ASSERT_TRUE(ship);
  EXPECT_EQ(*ship, Ship({0, 2}, 4, ShipDirection::DOWNWARDS));
  for (int32_t bad : {0, 999, 5100, 1500, 1099, 10000, -3400}) EXPECT_FALSE(ShipFromFleetCode(bad)) << bad;
}

TEST(FleetCodes, StringRoundTripKeepsEveryShipUndamagedAndEqualsTheCodes) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    std::vector<Ship> fleet = RandomFleet(seed);
    fleet[0].partsHit_ = 2;
    const auto text = GetStringFromShipsInfo(fleet);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 49u);
    const auto back = GetShipsInfoFromString(*text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 10u);
    const auto codes = FleetCodes(fleet);
    for (size_t i = 0; i < fleet.size(); ++i) {
      EXPECT_EQ((*back)[i].originSquare_, fleet[i].originSquare_);
      EXPECT_EQ((*back)[i].size_, fleet[i].size_);
      EXPECT_EQ((*back)[i].direction_, fleet[i].direction_);
      EXPECT_EQ((*back)[i].partsHit_, 0);
      EXPECT_EQ(std::stoi(text->substr(i * 5, 4)), codes[i]);
    }
    EXPECT_EQ(FleetFromCodes(codes), back);
  }
}

TEST(FleetCodes, NoFleetEmptyFleetAndMalformedTexts) {
  EXPECT_FALSE(GetStringFromShipsInfo(std::nullopt));
  EXPECT_EQ(GetStringFromShipsInfo(std::vector<Ship>{}), "");
  EXPECT_FALSE(GetShipsInfoFromString(""));

  const std::string good = *GetStringFromShipsInfo(RandomFleet(3));
  const std::string bad[] = {
      good.substr(0, 44),          // nine records: a partial fleet is no fleet
      good + "#1100",              // eleven records
      "34x0" + good.substr(4),     // not a digit
      "340#" + good.substr(5),     // a short record
      "5400" + good.substr(4),     // direction out of range
      good.substr(0, 48) + "#",    // trailing separator
  };
  for (const std::string& text : bad) EXPECT_FALSE(GetShipsInfoFromString(text)) << text;

  // A well-formed text whose ships touch is refused too.
  std::string touching = "4400#4310#4314#4220#4223#4226#1130#1132#1134#1136";
  EXPECT_FALSE(GetShipsInfoFromString(touching));
  EXPECT_TRUE(GetShipsInfoFromString("4400#4320#4324#4240#4243#4246#1160#1162#1164#1166"));
}

TEST(FleetCodes, CodesMustBeOnePerShip) {
  auto codes = FleetCodes(RandomFleet(5));
  codes.pop_back();
  EXPECT_FALSE(FleetFromCodes(codes));
  codes.push_back(7777);
  EXPECT_FALSE(FleetFromCodes(codes));
}

}  // namespace
}  // namespace Marivo
