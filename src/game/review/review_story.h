#pragma once
// A finished match as the review shows it: both fleets and every attack in order, each
// with the squares it fired at and what each one did, replayed on fresh boards by the
// rules of an attack. The review draws only from this, so a match read back from its
// record shows exactly as it was played.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/board/grid.h"
#include "game/board/records.h"
#include "game/model/match_summary.h"

namespace Marivo {

enum class ShotResult : uint8_t { Miss, Hit, Sunk };  // Sunk: the hit that sank its ship

struct FiredSquare {
  RowCol square;
  ShotResult result = ShotResult::Miss;
};

struct ReviewStep {
  bool byPlayer = false;
  Marivo_AttackInfo attack;
  int sideNumber = 0;                // 1 for the side's first attack, 2 for its second, ...
  std::vector<RowCol> pattern;       // every square the attack covers
  std::vector<FiredSquare> fired;    // the pattern's squares not revealed before, in order
  std::vector<int32_t> sunkShips;    // fleet indexes, in sinking order
};

// Both boards at one moment of the review.
struct ReviewBoards {
  Grid player, rival;  // the player's board (the rival fires at it) and the rival's
  std::vector<Ship> playerFleet, rivalFleet;
};

// Where one side fired: for each square, the number of the side's attack that first fired
// at it (0: never) and what that did.
struct HeatCell {
  int order = 0;
  ShotResult result = ShotResult::Miss;
};
using HeatMap = std::array<HeatCell, GRID_SIZE * GRID_SIZE>;  // row * 10 + col

class ReviewStory {
 public:
  using Attack = std::pair<bool, Marivo_AttackInfo>;  // (fired by the player, attack)

  // Plays the attacks in order. None (and `error` says which attack and why) when a
  // fleet breaks the placement rules, an attack breaks the target rules or aims a plain
  // shot at a revealed square, or an attack comes after a fleet was sunk.
  static std::optional<ReviewStory> Replay(std::vector<Ship> playerFleet, std::vector<Ship> rivalFleet,
                                           const std::vector<Attack>& attacks, std::string* error = nullptr);

  size_t Steps() const { return steps_.size(); }
  const ReviewStep& Step(size_t index) const { return steps_[index]; }
  const std::vector<Ship>& PlayerFleet() const { return playerFleet_; }
  const std::vector<Ship>& RivalFleet() const { return rivalFleet_; }

  // Both boards after the first `count` attacks (count 0: before the first shot).
  ReviewBoards BoardsAfter(size_t count) const;
  // The result window's numbers, for the whole match; its length is not in the story.
  MatchSummary Summary(double seconds = 0) const;
  HeatMap ShotsBy(bool player) const;
  // True when the last attack sank the last ship of a fleet.
  bool Finished() const { return finished_; }

  // The seal the game committed to on the rival's fleet and its salt (lowercase hex), when
  // the computer played the rival; both empty otherwise.
  void SetRivalSeal(std::string seal, std::string salt) {
    rivalSeal_ = std::move(seal);
    rivalSalt_ = std::move(salt);
  }
  const std::string& RivalSeal() const { return rivalSeal_; }
  const std::string& RivalSalt() const { return rivalSalt_; }
  bool Sealed() const { return !rivalSeal_.empty() && !rivalSalt_.empty(); }

 private:
  std::vector<Ship> playerFleet_, rivalFleet_;
  std::vector<ReviewStep> steps_;
  bool finished_ = false;
  std::string rivalSeal_, rivalSalt_;
};

}  // namespace Marivo
