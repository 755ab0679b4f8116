#include "game/ai/hard_targeting.h"

#include <gtest/gtest.h>

#include <set>

#include "game/board/random_fleet.h"
#include "game/model/attack_resolution.h"
#include "game/powerups/attack_patterns.h"

namespace Marivo {
namespace {

// A board with a fleet on it, shot at by hand.
struct Board {
  Grid grid;
  std::vector<Ship> fleet;
  explicit Board(std::vector<Ship> ships) : fleet(std::move(ships)) { SetShipInfoInOccupiedSquares(grid, fleet); }
  explicit Board(uint64_t seed) {
    engine::Random random(seed);
    Grid occupancy;
    GetRandomShipsInfo(occupancy, fleet, random);
    SetShipInfoInOccupiedSquares(grid, fleet);
  }
  void Fire(RowCol square) { ResolveAttack(grid, fleet, {Marivo_AttackType::BASIC, {square}}); }
  BoardKnowledge Knowledge() const { return BoardKnowledge::Read(grid); }
};

std::vector<Ship> SampleFleet() {
  return {Ship({0, 0}, 4, ShipDirection::RIGHT),   Ship({2, 0}, 3, ShipDirection::RIGHT),
          Ship({2, 4}, 3, ShipDirection::RIGHT),   Ship({4, 0}, 2, ShipDirection::RIGHT),
          Ship({4, 3}, 2, ShipDirection::RIGHT),   Ship({4, 6}, 2, ShipDirection::RIGHT),
          Ship({6, 0}, 1, ShipDirection::UPWARDS), Ship({6, 2}, 1, ShipDirection::UPWARDS),
          Ship({6, 4}, 1, ShipDirection::UPWARDS), Ship({9, 9}, 1, ShipDirection::UPWARDS)};
}

TEST(HardTargeting, KnowsOnlyWhatTheBoardHasRevealed) {
  Board board(SampleFleet());
  board.Fire({0, 0});  // a hit on the four-square ship
  board.Fire({9, 9});  // sinks a one-square ship
  board.Fire({5, 5});  // water
  const BoardKnowledge k = board.Knowledge();
  const struct {
    RowCol square;
    SquareKnowledge expected;
  } cases[] = {
      {{0, 0}, SquareKnowledge::Hit},     {{0, 1}, SquareKnowledge::Unknown},  // a ship square not yet shot
      {{9, 9}, SquareKnowledge::Sunk},    {{8, 8}, SquareKnowledge::Water},    // the ring around it
      {{5, 5}, SquareKnowledge::Water},   {{2, 0}, SquareKnowledge::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(k.At(c.square), c.expected) << c.square.row_ << "," << c.square.col_;
  for (size_t i = 0; i < k.sunk.size(); ++i) EXPECT_EQ(k.sunk[i], i == 9) << i;
}

TEST(HardTargeting, TwoFleetsThatLookTheSameAreShotAlike) {
  // The same squares shot and seen, different ships where nothing is seen yet: the Hard
  // computer cannot tell them apart, so it aims the same with the same draws.
  std::vector<Ship> other = SampleFleet();
  other[7].originSquare_ = RowCol(8, 2);
  other[8].originSquare_ = RowCol(8, 4);
  Board a(SampleFleet()), b(other);
  for (RowCol square : {RowCol(0, 0), RowCol(5, 5), RowCol(9, 9)}) {
    a.Fire(square);
    b.Fire(square);
  }
  IATargetingInput inA, inB;
  inA.playersGrid = &a.grid;
  inB.playersGrid = &b.grid;
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    engine::Random ra(seed), rb(seed);
    EXPECT_EQ(HardTargeting::NextAttack(inA, ra), HardTargeting::NextAttack(inB, rb));
  }
}

TEST(HardTargeting, FollowsAHitAlongTheLinesAShipCanLie) {
  const struct {
    std::vector<RowCol> shots;
    std::set<std::pair<int, int>> allowed;
  } cases[] = {
      // One hit on a ship afloat: the ship goes on to one side; the corners are water.
      {{{0, 0}}, {{0, 1}, {1, 0}}},
      // Two hits in a row: only the two ends of the line.
      {{{0, 0}, {0, 1}}, {{0, 2}}},
      {{{2, 4}, {2, 5}}, {{2, 3}, {2, 6}}},
  };
  for (const auto& c : cases) {
    Board board(SampleFleet());
    for (RowCol s : c.shots) board.Fire(s);
    const BoardKnowledge k = board.Knowledge();
    engine::Random random(5);
    const ShipOdds odds = HardTargeting::EstimateShipOdds(k, random);
    ASSERT_GT(odds.fleets, 0);
    const RowCol t = HardTargeting::PlainTarget(k, odds, random);
    EXPECT_TRUE(c.allowed.count({t.row_, t.col_})) << t.row_ << "," << t.col_;
    const RowCol hit = c.shots.front();
    for (int dr : {-1, 1})
      for (int dc : {-1, 1})
        if (RowCol corner(hit.row_ + dr, hit.col_ + dc); corner.IsOnBoard()) {
          EXPECT_EQ(odds.At(corner), 0);
        }
  }
}

TEST(HardTargeting, AimsItsSpecialAttacksWhereTheShipsCanStillBe) {
  // Everything is water but column 7, and only the four-square ship floats.
  BoardKnowledge k;
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c)
      k.squares[static_cast<size_t>(r * 10 + c)] = c == 7 ? SquareKnowledge::Unknown : SquareKnowledge::Water;
  k.sunk.fill(true);
  k.sunk[0] = false;
  engine::Random random(9);
  const ShipOdds odds = HardTargeting::EstimateShipOdds(k, random);
  ASSERT_GT(odds.fleets, 0);
  const Grid unused;
  const RowCol burst = HardTargeting::BurstTarget(unused, odds, random);
  EXPECT_EQ(burst.col_, 7);
  EXPECT_TRUE(IsBurstCentre(burst));
  const RowCol atomic = HardTargeting::AtomicTarget(unused, odds, random);
  EXPECT_GE(atomic.col_, 6);
  EXPECT_LE(atomic.col_, 8);
  const std::vector<RowCol> triple = HardTargeting::TripleTargets(k, odds, random);
  ASSERT_EQ(triple.size(), 3u);
  for (const RowCol& s : triple) EXPECT_EQ(s.col_, 7);
  // The middle rows of a column hold a four-square ship most often.
  EXPECT_GT(odds.At({4, 7}), odds.At({0, 7}));
}

TEST(HardTargeting, NeverAimsAtARevealedSquareOrOffTheBoard) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    Board board(seed);
    const std::vector<Marivo_AttackType> powerUps = {Marivo_AttackType::TRIPLE, Marivo_AttackType::ATOMIC,
                                                     Marivo_AttackType::BURST};
    const std::vector<PowerUpStatus> uses(3, PowerUpStatus::ENABLED);
    IATargetingInput input;
    input.playersGrid = &board.grid;
    input.rivalPowerUps = powerUps;
    input.rivalPowerUpsUses = uses;
    input.porcentajeUsoPowerUp_IA = 0.2f;
    engine::Random random(seed);
    for (int shot = 0; shot < 100; ++shot) {
      const Marivo_AttackInfo attack = HardTargeting::NextAttack(input, random);
      ASSERT_FALSE(attack.rowCols_.empty());
      ASSERT_TRUE(IsWellFormedAttack(attack));
      if (attack.type_ == Marivo_AttackType::BASIC) {
        ASSERT_FALSE(board.grid.At(attack.rowCols_[0]).isRevealed);
      }
      if (ResolveAttack(board.grid, board.fleet, attack).fleetDestroyed) break;
    }
    for (const Ship& ship : board.fleet) EXPECT_TRUE(ship.isSunk_) << "seed " << seed;
  }
}

}  // namespace
}  // namespace Marivo
