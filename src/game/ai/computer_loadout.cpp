#include "game/ai/computer_loadout.h"

#include <algorithm>
#include <array>

namespace Marivo {

int GetRandomRivalShipIndex(std::span<const Marivo_ShipInfo> shipsArray, int playerTier, engine::Random& random) {
  std::vector<int> candidates;
  for (size_t i = 0; i < shipsArray.size(); ++i)
    if (shipsArray[i].tier_ <= playerTier) candidates.push_back(static_cast<int>(i));
  if (candidates.empty()) return -1;
  random.Shuffle(std::span<int>(candidates));
  return candidates.front();
}

std::vector<Marivo_AttackType> GetRandomPowerUps(int slots, engine::Random& random) {
  std::array<Marivo_AttackType, 3> types = {Marivo_AttackType::TRIPLE, Marivo_AttackType::ATOMIC,
                                            Marivo_AttackType::BURST};
  random.Shuffle(std::span<Marivo_AttackType>(types));
  const size_t count = static_cast<size_t>(std::clamp(slots, 0, 3));
  return std::vector<Marivo_AttackType>(types.begin(), types.begin() + static_cast<long>(count));
}

}  // namespace Marivo
