#include "game/ai/marivo_ia.h"

#include <algorithm>
#include <cstdlib>

namespace Marivo {

namespace {

int Draw(engine::Random& random, size_t n) { return random.Range(0, static_cast<int>(n)); }

bool IsOpen(const Grid& grid, RowCol square) { return square.IsOnBoard() && !grid.At(square).isRevealed; }

std::vector<RowCol> Unrevealed(const Grid& grid) {
  std::vector<RowCol> squares;
  for (const Square& s : grid)
    if (!s.isRevealed) squares.push_back(s.Coords());
  return squares;
}

// The centres with the most unrevealed squares under their pattern, row by row, and one
// of them at random.
template <typename Count>
RowCol DensestCentre(int rowLow, int rowHigh, int colLow, int colHigh, Count count, engine::Random& random) {
  std::vector<RowCol> best;
  int bestCount = -1;
  for (int r = rowLow; r <= rowHigh; ++r)
    for (int c = colLow; c <= colHigh; ++c) {
      const int n = count(r, c);
      if (n > bestCount) {
        bestCount = n;
        best.clear();
      }
      if (n == bestCount) best.emplace_back(r, c);
    }
  return best[static_cast<size_t>(Draw(random, best.size()))];
}

}  // namespace

bool MarivoIA::AreContinuous(RowCol a, RowCol b) {
  return (a.row_ == b.row_ && std::abs(a.col_ - b.col_) == 1) ||
         (a.col_ == b.col_ && std::abs(a.row_ - b.row_) == 1);
}

bool MarivoIA::SeedBelongsToSeedGroup(RowCol seed, const SeedGroup& group) {
  if (group.empty()) return false;
  const RowCol first = group[0];
  if (seed.row_ != first.row_ && seed.col_ != first.col_) return false;
  switch (group.size()) {
    case 1: return AreContinuous(seed, first);
    case 2: {
      const RowCol second = group[1];
      if (first.row_ == second.row_) {
        if (seed.row_ != first.row_) return false;
        const int low = std::min(first.col_, second.col_), high = std::max(first.col_, second.col_);
        return seed.col_ == high + 1 || seed.col_ == low - 1;
      }
      if (seed.col_ != first.col_) return false;
      const int low = std::min(first.row_, second.row_), high = std::max(first.row_, second.row_);
      return seed.row_ == high + 1 || seed.row_ == low - 1;
    }
    case 3: {
      const bool horizontal = group[0].row_ == group[1].row_;
      if (horizontal) {
        if (seed.row_ != first.row_) return false;
        const int m = std::min({group[0].col_, group[1].col_, group[2].col_});
        return seed.col_ == m - 1 || seed.col_ == m + 3;
      }
      if (seed.col_ != first.col_) return false;
      const int m = std::min({group[0].row_, group[1].row_, group[2].row_});
      return seed.row_ == m - 1 || seed.row_ == m + 3;
    }
    default: return false;
  }
}

void MarivoIA::InsertSeedInGroup(RowCol seed, SeedGroup& group) {
  if (group.empty()) {
    group.push_back(seed);
    return;
  }
  const RowCol first = group[0];
  const bool horizontal = seed.row_ == first.row_;
  const int seedValue = horizontal ? seed.col_ : seed.row_;
  const int firstValue = horizontal ? first.col_ : first.row_;
  if (seedValue < firstValue)
    group.insert(group.begin(), seed);
  else if (firstValue < seedValue)
    group.push_back(seed);
}

void MarivoIA::AddHitCoordsToSeeds(SeedGroups& seeds, RowCol rowCol) {
  std::vector<size_t> matching;
  for (size_t i = 0; i < seeds.size(); ++i)
    if (SeedBelongsToSeedGroup(rowCol, seeds[i])) matching.push_back(i);

  if (matching.empty()) {
    seeds.push_back(SeedGroup{rowCol});
    return;
  }
  if (matching.size() == 1) {
    InsertSeedInGroup(rowCol, seeds[matching[0]]);
    return;
  }
  // The seed joins separate runs into one line through it.
  const bool alongColumns = rowCol.row_ == seeds[matching[0]][0].row_;
  int low = alongColumns ? rowCol.col_ : rowCol.row_;
  int high = low;
  for (size_t index : matching)
    for (const RowCol& s : seeds[index]) {
      const int value = alongColumns ? s.col_ : s.row_;
      low = std::min(low, value);
      high = std::max(high, value);
    }
  SeedGroup merged;
  for (int v = low; v <= high; ++v) merged.push_back(alongColumns ? RowCol(rowCol.row_, v) : RowCol(v, rowCol.col_));

  SeedGroups rebuilt;
  for (size_t i = 0; i < seeds.size(); ++i)
    if (std::find(matching.begin(), matching.end(), i) == matching.end()) rebuilt.push_back(seeds[i]);
  rebuilt.push_back(std::move(merged));
  seeds = std::move(rebuilt);
}

void MarivoIA::RemoveSunkShipFromSeeds(SeedGroups& seeds, const Grid& playersGrid, int shipId) {
  for (size_t i = seeds.size(); i-- > 0;) {
    const Square& square = playersGrid.At(seeds[i][0]);
    if (!square.isEmpty_ && square.shipIndex == shipId) seeds.erase(seeds.begin() + static_cast<long>(i));
  }
}

bool MarivoIA::SeedTarget(const SeedGroup& group, const Grid& grid, engine::Random& random, RowCol& target) {
  if (group.size() == 1) {
    const RowCol s = group[0];
    std::vector<RowCol> candidates;
    if (s.row_ > 0 && !grid.At(s.row_ - 1, s.col_).isRevealed) candidates.emplace_back(s.row_ - 1, s.col_);
    if (s.col_ < 9 && !grid.At(s.row_, s.col_ + 1).isRevealed) candidates.emplace_back(s.row_, s.col_ + 1);
    if (s.row_ < 9 && !grid.At(s.row_ + 1, s.col_).isRevealed) candidates.emplace_back(s.row_ + 1, s.col_);
    if (s.col_ > 0 && !grid.At(s.row_, s.col_ - 1).isRevealed) candidates.emplace_back(s.row_, s.col_ - 1);
    if (candidates.empty()) return false;
    target = candidates[static_cast<size_t>(Draw(random, candidates.size()))];
    return true;
  }
  if (group.size() == 2 || group.size() == 3) {
    const bool horizontal = group[0].row_ == group[1].row_;
    const RowCol first = group.front(), last = group.back();
    const RowCol low = horizontal ? RowCol(first.row_, first.col_ - 1) : RowCol(first.row_ - 1, first.col_);
    const RowCol high = horizontal ? RowCol(last.row_, last.col_ + 1) : RowCol(last.row_ + 1, last.col_);
    const bool lowOpen = IsOpen(grid, low), highOpen = IsOpen(grid, high);
    if (lowOpen && highOpen) {
      target = Draw(random, 2) == 1 ? high : low;
      return true;
    }
    if (lowOpen || highOpen) {
      target = lowOpen ? low : high;
      return true;
    }
  }
  return false;
}

std::optional<RowCol> MarivoIA::SearchTarget(const Grid& grid, bool firstMatchWon, engine::Random& random) {
  const bool preferWater = firstMatchWon ? Draw(random, 2) == 0 : Draw(random, 4) != 0;
  std::vector<RowCol> all, water;
  for (const Square& s : grid)
    if (!s.isRevealed) {
      all.push_back(s.Coords());
      if (s.isEmpty_) water.push_back(s.Coords());
    }
  if (preferWater && !water.empty()) return water[static_cast<size_t>(Draw(random, water.size()))];
  if (all.empty()) return std::nullopt;
  return all[static_cast<size_t>(Draw(random, all.size()))];
}

std::vector<RowCol> MarivoIA::TripleTargets(const Grid& grid, engine::Random& random) {
  std::vector<RowCol> squares = Unrevealed(grid);
  random.Shuffle(std::span<RowCol>(squares));
  if (squares.size() > 3) squares.resize(3);
  return squares;
}

RowCol MarivoIA::AtomicTarget(const Grid& grid, engine::Random& random) {
  auto count = [&](int r, int c) {
    int n = 0;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) n += grid.At(r + dr, c + dc).isRevealed ? 0 : 1;
    return n;
  };
  return DensestCentre(1, 8, 1, 8, count, random);
}

RowCol MarivoIA::BurstTarget(const Grid& grid, engine::Random& random) {
  auto count = [&](int r, int c) {
    int n = 0;
    for (int dr = -2; dr <= 2; ++dr) n += grid.At(r + dr, c).isRevealed ? 0 : 1;
    return n;
  };
  return DensestCentre(2, 7, 0, 9, count, random);
}

Marivo_AttackInfo MarivoIA::PowerUpDecision(const IATargetingInput& input, engine::Random& random) {
  std::vector<size_t> enabled;
  const size_t slots = std::min(input.rivalPowerUps.size(), input.rivalPowerUpsUses.size());
  for (size_t i = 0; i < slots; ++i)
    if (input.rivalPowerUpsUses[i] == PowerUpStatus::ENABLED) enabled.push_back(i);
  if (enabled.empty()) return {};
  if (random.RangeReal(0.0f, 1.0f) > input.porcentajeUsoPowerUp_IA) return {};
  const Marivo_AttackType type = input.rivalPowerUps[enabled[static_cast<size_t>(Draw(random, enabled.size()))]];
  const Grid& grid = *input.playersGrid;
  switch (type) {
    case Marivo_AttackType::TRIPLE: return {type, TripleTargets(grid, random)};
    case Marivo_AttackType::ATOMIC: return {type, {AtomicTarget(grid, random)}};
    case Marivo_AttackType::BURST: return {type, {BurstTarget(grid, random)}};
    case Marivo_AttackType::BASIC: break;
  }
  return {};
}

Marivo_AttackInfo MarivoIA::GetNextAttackInfo(bool opponentIA, const IATargetingInput& input,
                                              engine::Random& random) {
  if (!opponentIA) {
    const std::vector<RowCol> squares = Unrevealed(*input.rivalsGrid);
    if (squares.empty()) return {};
    return {Marivo_AttackType::BASIC, {squares[static_cast<size_t>(Draw(random, squares.size()))]}};
  }
  const Grid& grid = *input.playersGrid;
  if (Marivo_AttackInfo special = PowerUpDecision(input, random); !special.rowCols_.empty()) return special;
  if (input.seeds != nullptr && !input.seeds->empty()) {
    const SeedGroup& group = (*input.seeds)[static_cast<size_t>(Draw(random, input.seeds->size()))];
    RowCol target;
    // A group with no square to offer can only come from touching ships; searching
    // instead keeps the computer from aiming off the board or at a revealed square.
    if (SeedTarget(group, grid, random, target)) return {Marivo_AttackType::BASIC, {target}};
  }
  if (auto target = SearchTarget(grid, input.firstMatchWon, random)) return {Marivo_AttackType::BASIC, {*target}};
  // Nothing left to fire at: an attack without squares, which nobody plays.
  return {};
}

}  // namespace Marivo
