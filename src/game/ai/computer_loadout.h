#pragma once
// The computer's ship skin and power-ups for a match.

#include <span>
#include <vector>

#include "engine/random.h"
#include "game/board/records.h"

namespace Marivo {

// A skin whose tier is not above the player's, drawn uniformly over the catalogue; -1
// when the catalogue offers none (an empty catalogue).
int GetRandomRivalShipIndex(std::span<const Marivo_ShipInfo> shipsArray, int playerTier, engine::Random& random);

// `slots` different special attacks in random order (at most the three there are).
std::vector<Marivo_AttackType> GetRandomPowerUps(int slots, engine::Random& random);

}  // namespace Marivo
