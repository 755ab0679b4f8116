// What the pre-match screen and the power-up window write: the placed fleet and the
// loadout of the coming match.

#include <algorithm>

#include "engine/engine.h"
#include "game/board/fleet_codes.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"

namespace Marivo {

void Economy::SaveFleet(const std::vector<Ship>& fleet) {
  std::vector<Ship> copy;
  copy.reserve(fleet.size());
  for (const Ship& ship : fleet) copy.push_back(ship.GetCopy());
  shipsInfo = std::move(copy);
  saved_.Set(PP_ShipsInfo, GetStringFromShipsInfo(shipsInfo).value_or(""));
  saved_.Save("the arrangement stays for this run only");
}

void Economy::ClearLoadout() {
  powerUps.assign(static_cast<size_t>(std::max(0, SkinTier(shipIndex))), Marivo_AttackType::BASIC);
}

void Economy::SetLoadout(const std::vector<Marivo_AttackType>& slots) { powerUps = slots; }

std::string Economy::ShipTierFlag(int32_t skin) const {
  const int tier = SkinTier(skin);
  return tier >= 1 && tier <= 3 ? shipTierFlags[static_cast<size_t>(tier - 1)] : std::string();
}

}  // namespace Marivo
