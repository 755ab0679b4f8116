#pragma once
// The Hard computer: it fires where a ship is most likely to be. The odds of a square
// are the share of fleets, among those still possible given every revealed square, that
// put a ship on it. A possible fleet keeps the rules (ten ships of the usual sizes, no
// two touching, not even at a corner), covers every hit square of a ship still afloat,
// leaves every revealed water square and the ring around every sunk ship empty, and puts
// the sunk ships exactly where they were found.
//
// How likely each possible fleet is: as likely as the game's own random arrangement
// (the one behind the placement screen's random button and the computer's fleet) would
// make it. The odds are estimated by drawing possible fleets: the ships still afloat are
// placed one by one, first one for each group of adjacent hits, then the others from the
// largest down, each uniformly over the places left to it; each drawn fleet is weighted
// by its chance under the random arrangement over its chance of being drawn, so the
// estimate does not lean towards what the drawing finds easy to reach.
//
// It reads only what the board shows the side that fires: which squares are revealed,
// whether a revealed square held a ship, and which ships have sunk. It never reads an
// unrevealed square's contents, nor which ship a hit belongs to while that ship floats.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/random.h"
#include "game/ai/marivo_ia.h"
#include "game/board/grid.h"
#include "game/board/records.h"

namespace Marivo {

enum class SquareKnowledge : uint8_t { Unknown, Water, Hit, Sunk };

// What a board shows to the side firing at it.
struct BoardKnowledge {
  std::array<SquareKnowledge, GRID_SIZE * GRID_SIZE> squares{};  // row * 10 + col
  std::array<bool, SHIP_SIZES.size()> sunk{};                    // by fleet index

  // A revealed ship square is Sunk once every square of its ship is revealed, else Hit.
  static BoardKnowledge Read(const Grid& grid);
  SquareKnowledge At(RowCol square) const { return squares[static_cast<size_t>(square.row_ * GRID_SIZE + square.col_)]; }
};

// For each square, the summed weight of the drawn possible fleets that put a ship there
// (divided by totalWeight, the chance of a ship there); 0 on every revealed square.
struct ShipOdds {
  std::array<double, GRID_SIZE * GRID_SIZE> weightWithShip{};
  // The part of weightWithShip from fleets that put a one-square ship there.
  std::array<double, GRID_SIZE * GRID_SIZE> weightWithSingle{};
  double totalWeight = 0;
  int32_t fleets = 0;  // possible fleets drawn

  double At(RowCol square) const { return weightWithShip[static_cast<size_t>(square.row_ * GRID_SIZE + square.col_)]; }
  double Chance(RowCol square) const { return totalWeight > 0 ? At(square) / totalWeight : 0; }
};

class HardTargeting {
 public:
  // Fleets drawn for each choice, and how many draws may fail (a draw fails when the
  // ships placed first leave no room for a later one) before the estimate makes do.
  static constexpr int kFleetsPerChoice = 1000;
  // How much more a plain shot values a square by the chance that a one-square ship lies
  // there: such a hit sinks at once, takes no shots to finish and uncovers its ring.
  static constexpr double kSingleBonus = 0.5;
  static constexpr int kDrawsPerChoice = 4 * kFleetsPerChoice;

  static ShipOdds EstimateShipOdds(const BoardKnowledge& knowledge, engine::Random& random,
                                   int fleets = kFleetsPerChoice, int draws = kDrawsPerChoice);

  // The targets, each among the unrevealed squares of the board. Ties go at random. A
  // plain shot goes where a ship is likeliest, a one-square ship counting kSingleBonus
  // more; the special attacks follow the chance of a ship alone.
  // With no possible fleet drawn (it cannot happen on a board played by the rules) each
  // falls back to the Normal computer's pattern choice, or a uniform square.
  static RowCol PlainTarget(const BoardKnowledge& knowledge, const ShipOdds& odds, engine::Random& random);
  // The up-to-three likeliest squares.
  static std::vector<RowCol> TripleTargets(const BoardKnowledge& knowledge, const ShipOdds& odds,
                                           engine::Random& random);
  // The centre whose 3 x 3 block (rows and columns 1-8) or five-square column (rows
  // 2-7) holds the most expected ship squares.
  static RowCol AtomicTarget(const Grid& grid, const ShipOdds& odds, engine::Random& random);
  static RowCol BurstTarget(const Grid& grid, const ShipOdds& odds, engine::Random& random);

  // The Hard computer's next attack on input.playersGrid. The power-up decision is the
  // Normal computer's (the same chance, a slot at random); only the aim differs. An
  // attack without squares means there is nothing left to fire at.
  static Marivo_AttackInfo NextAttack(const IATargetingInput& input, engine::Random& random);
};

}  // namespace Marivo
