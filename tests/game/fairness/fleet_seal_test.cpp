/*
 * Checks that a fleet's seal is the SHA-256 of its string, a colon and the salt in hex, so that it
 * can be recomputed outside the game. A fixed fleet and salt give one known digest, and small
 * changes to either must then give a different one. The last test covers making salts and reading
 * them back from hex.
 */
#include "game/fairness/fleet_seal.h"

#include <gtest/gtest.h>

#include "game/board/fleet_codes.h"

namespace Marivo {
namespace {

// A legal fleet whose string a player could type by hand.
std::vector<Ship> SampleFleet() {
  // Order matters, because the seal covers the ships in sequence. Each becomes direction, length,
  // row and column: the second, pointing right with length 3 at row 2, column 0, is "4320".
  return {Ship({0, 0}, 4, ShipDirection::RIGHT),   Ship({2, 0}, 3, ShipDirection::RIGHT),
          Ship({2, 4}, 3, ShipDirection::RIGHT),   Ship({4, 0}, 2, ShipDirection::RIGHT),
          Ship({4, 3}, 2, ShipDirection::RIGHT),   Ship({4, 6}, 2, ShipDirection::RIGHT),
          Ship({6, 0}, 1, ShipDirection::UPWARDS), Ship({6, 2}, 1, ShipDirection::UPWARDS),
          Ship({6, 4}, 1, ShipDirection::UPWARDS), Ship({6, 6}, 1, ShipDirection::UPWARDS)};
}

SealSalt SampleSalt() { return *SaltFromHex("00112233445566778899aabbccddeeff"); }

TEST(FleetSeal, IsTheSha256OfTheTextAPlayerChecksByHand) {
  // The same text and digest as `printf '%s' TEXT | sha256sum`.
  EXPECT_EQ(SealedText(*GetStringFromShipsInfo(SampleFleet()), SampleSalt()),
            "4400#4320#4324#4240#4243#4246#1160#1162#1164#1166:00112233445566778899aabbccddeeff");
  const std::string seal = FleetSeal(SampleFleet(), SampleSalt());
  EXPECT_EQ(seal, "b0d142e380a5480572e6b71c5cfc2540719f1e9b2f8b2254192e807a84a1ec7a");
  EXPECT_EQ(SealShown(seal), "b0d142e380a5");
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(FleetSeal, AnyChangeToTheFleetOrTheSaltGivesAnotherSeal) {
  const std::string original = FleetSeal(SampleFleet(), SampleSalt());
  struct Tampering {
    const char* what;
    void (*change)(std::vector<Ship>&, SealSalt&);
  };
  // The altered fleets need not be legal. The swap leaves the same squares occupied and changes
  // only the order.
  const Tampering tamperings[] = {
      {"a ship moved", [](std::vector<Ship>& f, SealSalt&) { f[9].originSquare_ = RowCol(9, 9); }},
      {"a ship turned", [](std::vector<Ship>& f, SealSalt&) { f[0].direction_ = ShipDirection::DOWNWARDS; }},
      {"two ships swapped", [](std::vector<Ship>& f, SealSalt&) { std::swap(f[6], f[7]); }},
      {"one salt bit", [](std::vector<Ship>&, SealSalt& s) { s[15] ^= 1; }},
      {"the salt's first byte", [](std::vector<Ship>&, SealSalt& s) { s[0] = 0xff; }},
  };
  for (const Tampering& t : tamperings) {
    // Fresh copies for each row, so every change is tested alone.
    std::vector<Ship> fleet = SampleFleet();
    SealSalt salt = SampleSalt();
    t.change(fleet, salt);
    EXPECT_NE(FleetSeal(fleet, salt), original) << t.what;
  }
}

TEST(FleetSeal, SaltsAreFreshAndReadBackFromTheirHex) {
  const auto a = NewSealSalt(), b = NewSealSalt();
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(SaltFromHex(SaltHex(*a)), a);
  EXPECT_EQ(SaltFromHex("00112233445566778899AABBCCDDEEFF"), SampleSalt());
  // These have 0, 31 and 33 digits, then 32 characters with a 'g' or an 'x' among them, which a
  // length check alone would accept.
  for (const char* bad : {"", "00112233445566778899aabbccddeef", "00112233445566778899aabbccddeeff0",
                          "00112233445566778899aabbccddeefg", "0x112233445566778899aabbccddeeff"})
    EXPECT_FALSE(SaltFromHex(bad)) << bad;
}

}  // namespace
}  // namespace Marivo
