#include "game/board/fleet_codes.h"

#include "game/board/ship_geometry.h"

namespace Marivo {

namespace {

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

std::optional<Ship> ShipFromDigits(int direction, int size, int row, int col) {
  if (!InRange(direction, 1, 4) || !InRange(size, 1, 4) || !InRange(row, 0, 9) || !InRange(col, 0, 9))
    return std::nullopt;
  return Ship(RowCol(row, col), size, static_cast<ShipDirection>(direction));
}

}  // namespace

int32_t FleetCode(const Ship& ship) {
  return static_cast<int32_t>(ship.direction_) * 1000 + ship.size_ * 100 + ship.originSquare_.row_ * 10 +
         ship.originSquare_.col_;
}

std::optional<Ship> ShipFromFleetCode(int32_t code) {
  if (!InRange(code, 1000, 9999)) return std::nullopt;
  return ShipFromDigits(code / 1000, code / 100 % 10, code / 10 % 10, code % 10);
}

std::vector<int32_t> FleetCodes(const std::vector<Ship>& ships) {
  std::vector<int32_t> codes;
  codes.reserve(ships.size());
  for (const Ship& ship : ships) codes.push_back(FleetCode(ship));
  return codes;
}

std::optional<std::vector<Ship>> FleetFromCodes(const std::vector<int32_t>& codes) {
  if (codes.size() != SHIP_SIZES.size()) return std::nullopt;
  std::vector<Ship> ships;
  ships.reserve(codes.size());
  for (int32_t code : codes) {
    auto ship = ShipFromFleetCode(code);
    if (!ship) return std::nullopt;
    ships.push_back(*ship);
  }
  return ships;
}

std::optional<std::string> GetStringFromShipsInfo(const std::optional<std::vector<Ship>>& shipsInfo) {
  if (!shipsInfo) return std::nullopt;
  std::string text;
  for (size_t i = 0; i < shipsInfo->size(); ++i) {
    const Ship& ship = (*shipsInfo)[i];
    if (i > 0) text += '#';
    text += std::to_string(static_cast<int32_t>(ship.direction_));
    text += std::to_string(ship.size_);
    text += std::to_string(ship.originSquare_.row_);
    text += std::to_string(ship.originSquare_.col_);
  }
  return text;
}

std::optional<std::vector<Ship>> GetShipsInfoFromString(const std::string& rawInfo) {
  if (rawInfo.empty()) return std::nullopt;
  std::vector<Ship> ships;
  size_t start = 0;
  while (true) {
    const size_t end = rawInfo.find('#', start);
    const std::string record = rawInfo.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (record.size() != 4) return std::nullopt;
    for (char ch : record)
      if (ch < '0' || ch > '9') return std::nullopt;
    auto ship = ShipFromDigits(record[0] - '0', record[1] - '0', record[2] - '0', record[3] - '0');
    if (!ship) return std::nullopt;
    ships.push_back(*ship);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // A hand-edited or damaged preference must not put ships off the board or touching.
  if (!FleetObeysRules(ships)) return std::nullopt;
  return ships;
}

}  // namespace Marivo
