#pragma once
// The seal on the computer's fleet: before the first shot the game commits to the fleet
// it will play, and after the match it shows what it committed to, so a player can check
// that the fleet was never changed.
//
//   sealed text = fleet string + ":" + salt
//   seal        = SHA-256 of the sealed text's bytes, as 64 lowercase hex digits
//
// The fleet string is the saved-arrangement form: each ship in fleet order (sizes 4, 3,
// 3, 2, 2, 2, 1, 1, 1, 1) as four digits (direction 1-4: up, left, down, right; size;
// origin row; origin column, row 0 at the top), joined by "#" — 49 characters. The salt
// is 16 random bytes written as 32 lowercase hex digits; it keeps the seal from being
// matched against a list of all fleets before the match ends.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/records.h"

namespace Marivo {

inline constexpr size_t kSealSaltBytes = 16;
inline constexpr size_t kSealShownDigits = 12;  // shown on the game screen

using SealSalt = std::array<uint8_t, kSealSaltBytes>;

// A fresh salt from the system's cryptographic random source; none when it failed
// (then the match goes on unsealed rather than with a guessable salt).
std::optional<SealSalt> NewSealSalt();

std::string SaltHex(const SealSalt& salt);
// Exactly 32 hex digits (either case); none otherwise.
std::optional<SealSalt> SaltFromHex(std::string_view hex);

std::string SealedText(std::string_view fleetString, const SealSalt& salt);
// SHA-256 of any text, as 64 lowercase hex digits.
std::string Sha256Hex(std::string_view text);
// The seal of a fleet string, or of a fleet (written as its fleet string).
std::string FleetSeal(std::string_view fleetString, const SealSalt& salt);
std::string FleetSeal(const std::vector<Ship>& fleet, const SealSalt& salt);
// The seal's first digits, as the game screen shows them.
std::string SealShown(std::string_view seal);

}  // namespace Marivo
