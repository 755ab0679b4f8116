#pragma once
// Everything a match starts from: both fleets, both loadouts, who fires first, and what
// the record keeps beside them (the mode, the names, the random seed of the run).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/records.h"
#include "game/model/match_command.h"

namespace Marivo {

// One loadout slot. BASIC is an empty slot. `left` counts the owner's turns until the
// power-up is charged again; 0 while it is charged.
struct PowerUpSlot {
  Marivo_AttackType type = Marivo_AttackType::BASIC;
  int cooldown = 1;  // the catalogue's turns of recharge, at least 1
  int left = 0;
  bool operator==(const PowerUpSlot&) const = default;
};

struct Loadout {
  std::vector<PowerUpSlot> slots;
  // The internal test script fires special attacks of any type at any time; its side's
  // loadout is not checked and never cools down.
  bool unchecked = false;
  bool operator==(const Loadout&) const = default;
};

struct MatchSetup {
  std::string mode;      // "PRACTICE", "FAKE_ONLINE", "ONLINE"
  uint64_t seed = 0;     // the run's random seed
  std::array<std::string, 2> names;             // by SideIndex
  std::array<std::vector<Ship>, 2> fleets;      // by SideIndex: the fleet on that side's board
  std::array<Loadout, 2> loadouts;              // by SideIndex
  Side first = Side::Player;
  // The seal on the rival's fleet when the computer played it (docs/fairness.md): the
  // SHA-256 committed to before the first shot and the salt it was taken with, both as
  // lowercase hex; empty when the rival was not sealed.
  std::string rivalSeal, rivalSalt;
  bool operator==(const MatchSetup&) const = default;
};

}  // namespace Marivo
