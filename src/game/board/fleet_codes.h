#pragma once
// The two forms in which a fleet leaves the device: fleet codes (direction x 1000 +
// size x 100 + row x 10 + col, one per ship) and the fleet string (the four digits of
// each ship joined by "#"), which the preferences keep as the saved arrangement.

#include <optional>
#include <string>
#include <vector>

#include "game/board/records.h"

namespace Marivo {

int32_t FleetCode(const Ship& ship);

// The ship of one code, read digit by digit; nullopt unless it is a four-digit code with
// a direction 1-4, a size 1-4, and a row and column 0-9.
std::optional<Ship> ShipFromFleetCode(int32_t code);

std::vector<int32_t> FleetCodes(const std::vector<Ship>& ships);
// A fleet from its codes; nullopt unless there is exactly one valid code per entry of
// SHIP_SIZES.
std::optional<std::vector<Ship>> FleetFromCodes(const std::vector<int32_t>& codes);

// No fleet gives none; a fleet of no ships gives the empty text.
std::optional<std::string> GetStringFromShipsInfo(const std::optional<std::vector<Ship>>& shipsInfo);

// The empty text is no fleet. Anything but ten well-formed four-digit records of a fleet
// that obeys the placement rules is read as no fleet as well: a partial or broken fleet
// would leave holes or off-board ships the match cannot play with.
std::optional<std::vector<Ship>> GetShipsInfoFromString(const std::string& rawInfo);

}  // namespace Marivo
