#include "game/ai/hard_targeting.h"

#include <algorithm>
#include <bitset>

namespace Marivo {

namespace {

constexpr int kSquares = GRID_SIZE * GRID_SIZE;
using Mask = std::bitset<kSquares>;

size_t IndexOf(int row, int col) { return static_cast<size_t>(row * GRID_SIZE + col); }
RowCol SquareOf(size_t index) {
  return RowCol(static_cast<int32_t>(index) / GRID_SIZE, static_cast<int32_t>(index) % GRID_SIZE);
}
int Draw(engine::Random& random, size_t n) { return random.Range(0, static_cast<int>(n)); }

// One place a ship of some size can lie: its squares, and its squares with everything
// around them (what another ship may not touch).
struct Placement {
  Mask ship;
  Mask halo;
  std::vector<uint8_t> squares;
  int size = 1;
  bool vertical = false;
};

std::vector<Placement> PlacementsOfSize(int size) {
  std::vector<Placement> placements;
  const int orientations = size == 1 ? 1 : 2;
  for (int vertical = 0; vertical < orientations; ++vertical)
    for (int row = 0; row < GRID_SIZE; ++row)
      for (int col = 0; col < GRID_SIZE; ++col) {
        const int lastRow = vertical ? row + size - 1 : row, lastCol = vertical ? col : col + size - 1;
        if (lastRow >= GRID_SIZE || lastCol >= GRID_SIZE) continue;
        Placement p;
        p.size = size;
        p.vertical = vertical != 0;
        for (int k = 0; k < size; ++k) {
          const int r = vertical ? row + k : row, c = vertical ? col : col + k;
          p.ship.set(IndexOf(r, c));
          p.squares.push_back(static_cast<uint8_t>(IndexOf(r, c)));
          for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
              if (RowCol(r + dr, c + dc).IsOnBoard()) p.halo.set(IndexOf(r + dr, c + dc));
        }
        placements.push_back(std::move(p));
      }
  return placements;
}

// Index by ship size 1-4.
const std::array<std::vector<Placement>, 5>& AllPlacements() {
  static const std::array<std::vector<Placement>, 5> all = {
      std::vector<Placement>{}, PlacementsOfSize(1), PlacementsOfSize(2), PlacementsOfSize(3), PlacementsOfSize(4)};
  return all;
}

// The places of one size and direction by their first square, to go from a mask of
// first squares back to the places.
struct PlaceIndex {
  std::array<std::array<std::array<const Placement*, kSquares>, 2>, 5> at{};  // [size][vertical][first]
  std::array<Mask, 5> columnsFit{};  // [size]: the first squares from which a lying ship stays on its row
};

const PlaceIndex& Places() {
  static const PlaceIndex index = [] {
    PlaceIndex built;
    for (int size = 1; size <= 4; ++size) {
      for (const Placement& p : AllPlacements()[static_cast<size_t>(size)])
        built.at[static_cast<size_t>(size)][p.vertical ? 1 : 0][p.squares.front()] = &p;
      for (size_t i = 0; i < kSquares; ++i)
        if (static_cast<int>(i) % GRID_SIZE + size <= GRID_SIZE) built.columnsFit[static_cast<size_t>(size)].set(i);
    }
    return built;
  }();
  return index;
}

// The first squares of every place of a ship of `size` lying the given way whose squares
// are all in `free`: a few shifts of the board instead of a walk over the places.
Mask FirstSquares(const Mask& free, int size, bool vertical) {
  Mask first = free;
  for (int k = 1; k < size; ++k) first &= free >> static_cast<size_t>(vertical ? k * GRID_SIZE : k);
  // Down a column the shift runs off the board by itself; along a row it would wrap.
  if (!vertical) first &= Places().columnsFit[static_cast<size_t>(size)];
  return first;
}

// The index-th set square of a mask, counting from square 0.
size_t NthSquare(const Mask& mask, size_t index) {
  for (size_t i = 0; i < kSquares; ++i)
    if (mask.test(i) && index-- == 0) return i;
  return kSquares;
}

Mask Around(const Mask& squares) {
  Mask around;
  for (size_t i = 0; i < kSquares; ++i) {
    if (!squares.test(i)) continue;
    const RowCol s = SquareOf(i);
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (RowCol(s.row_ + dr, s.col_ + dc).IsOnBoard()) around.set(IndexOf(s.row_ + dr, s.col_ + dc));
  }
  return around;
}

// Groups of orthogonally adjacent hits: each is part of one ship, because ships are
// straight and never touch.
std::vector<Mask> HitGroups(const Mask& hits) {
  std::vector<Mask> groups;
  Mask left = hits;
  for (size_t start = 0; start < kSquares; ++start) {
    if (!left.test(start)) continue;
    Mask group;
    std::vector<size_t> open{start};
    left.reset(start);
    while (!open.empty()) {
      const size_t i = open.back();
      open.pop_back();
      group.set(i);
      const RowCol s = SquareOf(i);
      const std::array<RowCol, 4> next = {RowCol(s.row_ - 1, s.col_), RowCol(s.row_ + 1, s.col_),
                                          RowCol(s.row_, s.col_ - 1), RowCol(s.row_, s.col_ + 1)};
      for (const RowCol& n : next)
        if (n.IsOnBoard() && left.test(IndexOf(n.row_, n.col_))) {
          left.reset(IndexOf(n.row_, n.col_));
          open.push_back(IndexOf(n.row_, n.col_));
        }
    }
    groups.push_back(group);
  }
  return groups;
}

// Draws possible fleets for one board.
class FleetSampler {
 public:
  explicit FleetSampler(const BoardKnowledge& knowledge) {
    Mask sunkSquares;
    for (size_t i = 0; i < kSquares; ++i) {
      switch (knowledge.squares[i]) {
        case SquareKnowledge::Water: water_.set(i); break;
        case SquareKnowledge::Hit: hits_.set(i); break;
        case SquareKnowledge::Sunk: sunkSquares.set(i); break;
        case SquareKnowledge::Unknown: break;
      }
    }
    // Nothing afloat lies on revealed water, on a sunk ship or in the ring around it.
    closed_ = water_ | Around(sunkSquares);
    for (const Mask& ship : HitGroups(sunkSquares)) {
      const auto& places = AllPlacements()[std::min<size_t>(ship.count(), 4)];
      for (const Placement& place : places)
        if (place.ship == ship) sunk_.push_back(&place);
    }
    groups_ = HitGroups(hits_);
    nearHits_ = Around(hits_);
    for (size_t i = 0; i < SHIP_SIZES.size(); ++i)
      if (!knowledge.sunk[i]) afloat_.push_back(SHIP_SIZES[i]);
    std::sort(afloat_.begin(), afloat_.end(), std::greater<>());
  }

  // Draws one possible fleet and adds its ship squares to `weights` with the fleet's
  // weight: the chance that the random arrangement makes it, divided by the chance of
  // this draw (the product of the choices it had at each step). Summed over draws, each
  // possible fleet then counts as often as the random arrangement would make it. Returns
  // that weight, 0 when the draw failed.
  double Draw(engine::Random& random, std::array<double, kSquares>& weights, std::array<double, kSquares>& singles) {
    double weight = 1;
    const auto& all = AllPlacements();
    Mask blocked = closed_;
    std::vector<int> sizes = afloat_;
    chosen_.clear();
    order_.resize(groups_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    random.Shuffle(std::span<size_t>(order_));
    Mask covered;
    for (size_t g : order_) {
      const Mask& group = groups_[g];
      if ((group & covered) == group) continue;
      // Every (ship afloat, place) that covers the whole group, lies in line with any
      // other hit it touches (those are the same ship), and still has a square not yet
      // hit: the ship floats. Ships of a size that appears twice count twice, as in a
      // fleet whose ships have names.
      candidates_.clear();
      for (size_t s = 0; s < sizes.size(); ++s) {
        if (s > 0 && sizes[s] == sizes[s - 1]) {
          // Same size as the previous ship: the same places again.
          const size_t before = candidates_.size();
          for (size_t k = 0; k < before; ++k)
            if (candidates_[k].first == s - 1) candidates_.emplace_back(s, candidates_[k].second);
          continue;
        }
        const auto& places = all[static_cast<size_t>(sizes[s])];
        for (size_t p = 0; p < places.size(); ++p) {
          const Placement& place = places[p];
          if ((place.ship & group) != group || (place.ship & blocked).any()) continue;
          if ((place.halo & hits_ & ~place.ship).any() || (place.ship & ~hits_).none()) continue;
          candidates_.emplace_back(s, p);
        }
      }
      if (candidates_.empty()) return 0;
      weight *= static_cast<double>(candidates_.size());
      const auto [s, p] = candidates_[static_cast<size_t>(Marivo::Draw(random, candidates_.size()))];
      const Placement& place = all[static_cast<size_t>(sizes[s])][p];
      blocked |= place.halo;
      covered |= place.ship & hits_;
      chosen_.push_back(&place);
      sizes.erase(sizes.begin() + static_cast<long>(s));
    }
    for (int size : sizes) {
      // The places that miss everything blocked and touch no hit, in the order of the
      // places' list: lying ones first, then standing ones, each by first square.
      const Mask free = ~(blocked | nearHits_);
      const Mask lying = FirstSquares(free, size, false);
      const Mask standing = size == 1 ? Mask() : FirstSquares(free, size, true);
      const size_t lyingCount = lying.count(), open = lyingCount + standing.count();
      if (open == 0) return 0;
      weight *= static_cast<double>(open);
      const size_t pick = static_cast<size_t>(Marivo::Draw(random, open));
      const bool vertical = pick >= lyingCount;
      const size_t first = vertical ? NthSquare(standing, pick - lyingCount) : NthSquare(lying, pick);
      const Placement* place = Places().at[static_cast<size_t>(size)][vertical ? 1 : 0][first];
      blocked |= place->halo;
      chosen_.push_back(place);
    }
    weight *= ArrangementChance();
    for (const Placement* place : chosen_) {
      for (uint8_t square : place->squares) weights[square] += weight;
      if (place->size == 1) singles[place->squares.front()] += weight;
    }
    return weight;
  }

 private:
  // The chance that the game's random arrangement makes this fleet (ships placed from
  // the largest down, each with a direction drawn first and then a free origin).
  double ArrangementChance() {
    whole_ = chosen_;
    whole_.insert(whole_.end(), sunk_.begin(), sunk_.end());
    std::stable_sort(whole_.begin(), whole_.end(), [](const Placement* a, const Placement* b) { return a->size > b->size; });
    Mask blocked;
    double chance = 1;
    for (const Placement* ship : whole_) {
      const size_t fitting = FirstSquares(~blocked, ship->size, ship->size > 1 && ship->vertical).count();
      chance /= (ship->size == 1 ? 1.0 : 2.0) * static_cast<double>(fitting);
      blocked |= ship->halo;
    }
    return chance;
  }

  Mask water_, hits_, closed_, nearHits_;
  std::vector<const Placement*> sunk_, whole_;
  std::vector<Mask> groups_;
  std::vector<int> afloat_;  // sizes, largest first
  // Scratch space kept between draws.
  std::vector<std::pair<size_t, size_t>> candidates_;
  std::vector<const Placement*> chosen_;
  std::vector<size_t> order_;
};

std::vector<RowCol> UnknownSquares(const BoardKnowledge& knowledge) {
  std::vector<RowCol> squares;
  for (size_t i = 0; i < kSquares; ++i)
    if (knowledge.squares[i] == SquareKnowledge::Unknown) squares.push_back(SquareOf(i));
  return squares;
}

// The centre with the highest score, ties at random; row by row over the given range.
template <typename Score>
RowCol BestCentre(int rowLow, int rowHigh, int colLow, int colHigh, Score score, engine::Random& random) {
  std::vector<RowCol> best;
  double bestScore = -1;
  for (int r = rowLow; r <= rowHigh; ++r)
    for (int c = colLow; c <= colHigh; ++c) {
      const double s = score(r, c);
      if (s > bestScore) {
        bestScore = s;
        best.clear();
      }
      if (s == bestScore) best.emplace_back(r, c);
    }
  return best[static_cast<size_t>(Draw(random, best.size()))];
}

}  // namespace

BoardKnowledge BoardKnowledge::Read(const Grid& grid) {
  BoardKnowledge knowledge;
  std::array<int, SHIP_SIZES.size()> revealedParts{};
  for (const Square& s : grid)
    if (s.isRevealed && !s.isEmpty_ && s.shipIndex >= 0 && static_cast<size_t>(s.shipIndex) < SHIP_SIZES.size())
      ++revealedParts[static_cast<size_t>(s.shipIndex)];
  for (size_t i = 0; i < SHIP_SIZES.size(); ++i) knowledge.sunk[i] = revealedParts[i] == SHIP_SIZES[i];
  for (const Square& s : grid) {
    SquareKnowledge& k = knowledge.squares[IndexOf(s.row_, s.col_)];
    if (!s.isRevealed)
      k = SquareKnowledge::Unknown;
    else if (s.isEmpty_)
      k = SquareKnowledge::Water;
    else
      k = knowledge.sunk[static_cast<size_t>(s.shipIndex)] ? SquareKnowledge::Sunk : SquareKnowledge::Hit;
  }
  return knowledge;
}

ShipOdds HardTargeting::EstimateShipOdds(const BoardKnowledge& knowledge, engine::Random& random, int fleets,
                                         int draws) {
  ShipOdds odds;
  FleetSampler sampler(knowledge);
  for (int attempt = 0; attempt < draws && odds.fleets < fleets; ++attempt)
    if (const double weight = sampler.Draw(random, odds.weightWithShip, odds.weightWithSingle); weight > 0) {
      ++odds.fleets;
      odds.totalWeight += weight;
    }
  // Only unrevealed squares are targets; the hits themselves are certain and not asked.
  for (size_t i = 0; i < kSquares; ++i)
    if (knowledge.squares[i] != SquareKnowledge::Unknown) odds.weightWithShip[i] = odds.weightWithSingle[i] = 0;
  return odds;
}

RowCol HardTargeting::PlainTarget(const BoardKnowledge& knowledge, const ShipOdds& odds, engine::Random& random) {
  std::vector<RowCol> best;
  double bestCount = -1;
  for (const RowCol& square : UnknownSquares(knowledge)) {
    const size_t i = static_cast<size_t>(square.row_ * GRID_SIZE + square.col_);
    const double n = odds.weightWithShip[i] + kSingleBonus * odds.weightWithSingle[i];
    if (n > bestCount) {
      bestCount = n;
      best.clear();
    }
    if (n == bestCount) best.push_back(square);
  }
  if (best.empty()) return RowCol(-1, -1);
  return best[static_cast<size_t>(Draw(random, best.size()))];
}

std::vector<RowCol> HardTargeting::TripleTargets(const BoardKnowledge& knowledge, const ShipOdds& odds,
                                                 engine::Random& random) {
  std::vector<RowCol> squares = UnknownSquares(knowledge);
  random.Shuffle(std::span<RowCol>(squares));
  std::stable_sort(squares.begin(), squares.end(),
                   [&](const RowCol& a, const RowCol& b) { return odds.At(a) > odds.At(b); });
  if (squares.size() > 3) squares.resize(3);
  return squares;
}

RowCol HardTargeting::AtomicTarget(const Grid& grid, const ShipOdds& odds, engine::Random& random) {
  if (odds.fleets == 0) return MarivoIA::AtomicTarget(grid, random);
  auto score = [&](int r, int c) {
    double n = 0;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) n += odds.At(RowCol(r + dr, c + dc));
    return n;
  };
  return BestCentre(1, 8, 1, 8, score, random);
}

RowCol HardTargeting::BurstTarget(const Grid& grid, const ShipOdds& odds, engine::Random& random) {
  if (odds.fleets == 0) return MarivoIA::BurstTarget(grid, random);
  auto score = [&](int r, int c) {
    double n = 0;
    for (int dr = -2; dr <= 2; ++dr) n += odds.At(RowCol(r + dr, c));
    return n;
  };
  return BestCentre(2, 7, 0, 9, score, random);
}

Marivo_AttackInfo HardTargeting::NextAttack(const IATargetingInput& input, engine::Random& random) {
  const Grid& grid = *input.playersGrid;
  const BoardKnowledge knowledge = BoardKnowledge::Read(grid);
  if (UnknownSquares(knowledge).empty()) return {};
  const ShipOdds odds = EstimateShipOdds(knowledge, random);

  std::vector<size_t> enabled;
  const size_t slots = std::min(input.rivalPowerUps.size(), input.rivalPowerUpsUses.size());
  for (size_t i = 0; i < slots; ++i)
    if (input.rivalPowerUpsUses[i] == PowerUpStatus::ENABLED) enabled.push_back(i);
  if (!enabled.empty() && random.RangeReal(0.0f, 1.0f) <= input.porcentajeUsoPowerUp_IA) {
    const Marivo_AttackType type = input.rivalPowerUps[enabled[static_cast<size_t>(Draw(random, enabled.size()))]];
    switch (type) {
      case Marivo_AttackType::TRIPLE: return {type, TripleTargets(knowledge, odds, random)};
      case Marivo_AttackType::ATOMIC: return {type, {AtomicTarget(grid, odds, random)}};
      case Marivo_AttackType::BURST: return {type, {BurstTarget(grid, odds, random)}};
      case Marivo_AttackType::BASIC: break;
    }
  }
  return {Marivo_AttackType::BASIC, {PlainTarget(knowledge, odds, random)}};
}

}  // namespace Marivo
