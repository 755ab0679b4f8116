/*
 * Replays a match's attacks on fresh boards and keeps one step per attack, from which the boards,
 * summary and heat maps are later derived. Replay checks both fleets, then runs each attack
 * through Play, which validates it, resolves it and fills in the step. BoardsAfter runs the stored
 * attacks through Play again from the kept starting fleets, while Summary and ShotsBy read only
 * the stored steps. Order matters, because each attack is judged against the squares revealed by
 * those before it.
 */
#include "game/review/review_story.h"

#include <algorithm>

#include "game/board/random_fleet.h"
#include "game/board/ship_geometry.h"
#include "game/model/attack_resolution.h"
#include "game/powerups/attack_patterns.h"

namespace Marivo {

namespace {

ReviewBoards FreshBoards(const std::vector<Ship>& playerFleet, const std::vector<Ship>& rivalFleet) {
  ReviewBoards boards;
  boards.playerFleet = playerFleet;
  boards.rivalFleet = rivalFleet;
  // The fleets are copied first, so resetting and later damage leave the story's own ships
  // unchanged for the next replay.
  for (Ship& ship : boards.playerFleet) ship.Reset();
  for (Ship& ship : boards.rivalFleet) ship.Reset();
  SetShipInfoInOccupiedSquares(boards.player, boards.playerFleet);
  SetShipInfoInOccupiedSquares(boards.rival, boards.rivalFleet);
  return boards;
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Applies one attack to the boards; fills `step` when it is given.
bool Play(ReviewBoards& boards, const ReviewStory::Attack& attack, ReviewStep* step, size_t index,
          std::string* error) {
  const auto& [byPlayer, info] = attack;
  if (!IsWellFormedAttack(info))
    return Fail(error, "attack " + std::to_string(index + 1) + " breaks the target rules");
  Grid& grid = byPlayer ? boards.rival : boards.player;
  std::vector<Ship>& fleet = byPlayer ? boards.rivalFleet : boards.playerFleet;
  // Only a plain shot is refused here; another attack type may cover revealed squares, which are
  // then left out of the fired list.
  if (info.type_ == Marivo_AttackType::BASIC && grid.At(info.rowCols_[0]).isRevealed)
    return Fail(error, "attack " + std::to_string(index + 1) + " fires at a revealed square");
  const std::vector<RowCol> pattern = CoveredSquares(info);
  std::vector<bool> wasRevealed;
  // Read before ResolveAttack changes the grid; afterwards, squares opened by this attack could
  // not be told from older ones.
  for (const RowCol& s : pattern) wasRevealed.push_back(grid.At(s).isRevealed);
  const AttackOutcome outcome = ResolveAttack(grid, fleet, info);
  if (!step) return true;
  step->byPlayer = byPlayer;
  step->attack = info;
  step->pattern = pattern;
  step->sunkShips = outcome.shipIndexesToExplode;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (wasRevealed[i]) continue;
    // A square that the pattern lists twice is recorded once, so hit counts are not inflated.
    if (std::any_of(step->fired.begin(), step->fired.end(), [&](const FiredSquare& f) { return f.square == pattern[i]; }))
      continue;
    FiredSquare fired{pattern[i], ShotResult::Miss};
    for (const ShipHit& hit : outcome.hits)
      if (hit.square == pattern[i]) fired.result = hit.sank ? ShotResult::Sunk : ShotResult::Hit;
    step->fired.push_back(fired);
  }
  return true;
}

bool AllSunk(const std::vector<Ship>& fleet) {
  return std::all_of(fleet.begin(), fleet.end(), [](const Ship& s) { return s.isSunk_; });
}

}  // namespace

std::optional<ReviewStory> ReviewStory::Replay(std::vector<Ship> playerFleet, std::vector<Ship> rivalFleet,
                                               const std::vector<Attack>& attacks, std::string* error) {
  if (!FleetObeysRules(playerFleet) || !FleetObeysRules(rivalFleet)) {
    Fail(error, "a fleet breaks the placement rules");
    return std::nullopt;
  }
  ReviewStory story;
  story.playerFleet_ = std::move(playerFleet);
  story.rivalFleet_ = std::move(rivalFleet);
  ReviewBoards boards = FreshBoards(story.playerFleet_, story.rivalFleet_);
  int playerAttacks = 0, rivalAttacks = 0;
  for (size_t i = 0; i < attacks.size(); ++i) {
    if (story.finished_) {
      Fail(error, "attack " + std::to_string(i + 1) + " comes after the end of the match");
      return std::nullopt;
    }
    ReviewStep step;
    if (!Play(boards, attacks[i], &step, i, error)) return std::nullopt;
    // Each side counts its own attacks: player, rival, player gives 1, 1, 2.
    step.sideNumber = step.byPlayer ? ++playerAttacks : ++rivalAttacks;
    story.steps_.push_back(std::move(step));
    story.finished_ = AllSunk(boards.playerFleet) || AllSunk(boards.rivalFleet);
  }
  return story;
}

ReviewBoards ReviewStory::BoardsAfter(size_t count) const {
  ReviewBoards boards = FreshBoards(playerFleet_, rivalFleet_);
  // A count past the end gives the final boards. Errors are ignored because Replay already
  // accepted these attacks in this order.
  for (size_t i = 0; i < count && i < steps_.size(); ++i)
    Play(boards, {steps_[i].byPlayer, steps_[i].attack}, nullptr, i, nullptr);
  return boards;
}

MatchSummary ReviewStory::Summary(double seconds) const {
  std::vector<AttackRecord> records;
  for (const ReviewStep& step : steps_) {
    AttackRecord r;
    r.byPlayer = step.byPlayer;
    r.type = step.attack.type_;
    // A sinking shot also counts as a hit: Hit, Sunk, Miss gives 2.
    r.shipSquaresHit = static_cast<int>(std::count_if(step.fired.begin(), step.fired.end(),
                                                      [](const FiredSquare& f) { return f.result != ShotResult::Miss; }));
    r.shipsSunk = static_cast<int>(step.sunkShips.size());
    records.push_back(r);
  }
  return SummariseMatch(records, seconds);
}

HeatMap ReviewStory::ShotsBy(bool player) const {
  HeatMap map{};
  for (const ReviewStep& step : steps_) {
    if (step.byPlayer != player) continue;
    for (const FiredSquare& f : step.fired) {
      HeatCell& cell = map[static_cast<size_t>(f.square.row_ * GRID_SIZE + f.square.col_)];
      // Side numbers start at 1, so order 0 marks an unused cell, and the first attack to fire at
      // a square keeps it.
      if (cell.order == 0) cell = {step.sideNumber, f.result};
    }
  }
  return map;
}

}  // namespace Marivo
