#include "game/review/review_story.h"

#include <gtest/gtest.h>

#include "game/board/random_fleet.h"

namespace Marivo {
namespace {

std::vector<Ship> Fleet(uint64_t seed) {
  engine::Random random(seed);
  Grid occupancy;
  std::vector<Ship> fleet;
  GetRandomShipsInfo(occupancy, fleet, random);
  return fleet;
}

RowCol FirstShipSquare(const std::vector<Ship>& fleet, size_t ship) {
  return fleet[ship].originSquare_;
}

// The rival's one-square ships sunk one by one, with a miss of the player's in between
// and a shot of the rival's.
struct Sample {
  std::vector<Ship> player = Fleet(1), rival = Fleet(2);
  std::vector<ReviewStory::Attack> attacks;
  Sample() {
    attacks.push_back({true, {Marivo_AttackType::BASIC, {FirstShipSquare(rival, 9)}}});
    attacks.push_back({true, {Marivo_AttackType::BASIC, {WaterOf(rival)}}});
    attacks.push_back({false, {Marivo_AttackType::BASIC, {FirstShipSquare(player, 0)}}});
  }
  static RowCol WaterOf(const std::vector<Ship>& fleet) {
    Grid grid;
    SetShipInfoInOccupiedSquares(grid, fleet);
    for (const Square& s : grid)
      if (s.isEmpty_) {
        bool nearShip = false;
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc)
            if (RowCol n(s.row_ + dr, s.col_ + dc); n.IsOnBoard() && !grid.At(n).isEmpty_) nearShip = true;
        if (!nearShip) return s.Coords();
      }
    return RowCol(0, 0);
  }
};

TEST(ReviewStory, TellsWhatEachAttackDidAndNumbersEachSidesAttacks) {
  Sample sample;
  const auto story = ReviewStory::Replay(sample.player, sample.rival, sample.attacks);
  ASSERT_TRUE(story);
  ASSERT_EQ(story->Steps(), 3u);
  EXPECT_EQ(story->Step(0).fired.size(), 1u);
  EXPECT_EQ(story->Step(0).fired[0].result, ShotResult::Sunk);
  EXPECT_EQ(story->Step(0).sunkShips, std::vector<int32_t>{9});
  EXPECT_EQ(story->Step(1).fired[0].result, ShotResult::Miss);
  EXPECT_EQ(story->Step(2).fired[0].result, ShotResult::Hit);
  EXPECT_EQ(story->Step(1).sideNumber, 2);
  EXPECT_EQ(story->Step(2).sideNumber, 1);
  EXPECT_FALSE(story->Finished());

  const HeatMap mine = story->ShotsBy(true);
  const RowCol sunk = FirstShipSquare(sample.rival, 9), water = Sample::WaterOf(sample.rival);
  EXPECT_EQ(mine[static_cast<size_t>(sunk.row_ * 10 + sunk.col_)].order, 1);
  EXPECT_EQ(mine[static_cast<size_t>(water.row_ * 10 + water.col_)].order, 2);
  int fired = 0;
  for (const HeatCell& c : mine) fired += c.order > 0 ? 1 : 0;
  EXPECT_EQ(fired, 2);  // the ring uncovered around the sunk ship was not fired at

  const ReviewBoards before = story->BoardsAfter(0), after = story->BoardsAfter(3);
  EXPECT_FALSE(before.rival.At(sunk).isRevealed);
  EXPECT_TRUE(after.rival.At(sunk).isRevealed);
  EXPECT_TRUE(after.rivalFleet[9].isSunk_);
  EXPECT_EQ(after.playerFleet[0].partsHit_, 1);
}

TEST(ReviewStory, RefusesAMatchThatDoesNotFollowTheRules) {
  const struct {
    const char* what;
    void (*change)(Sample&);
  } tamperings[] = {
      {"a plain shot at a revealed square",
       [](Sample& s) { s.attacks.push_back(s.attacks[0]); }},
      {"an atomic centre on the edge",
       [](Sample& s) { s.attacks.push_back({true, {Marivo_AttackType::ATOMIC, {RowCol(0, 4)}}}); }},
      {"a square off the board", [](Sample& s) { s.attacks.push_back({false, {Marivo_AttackType::BASIC, {RowCol(10, 0)}}}); }},
      {"touching ships", [](Sample& s) { s.rival[9].originSquare_ = s.rival[8].originSquare_; }},
  };
  for (const auto& t : tamperings) {
    Sample sample;
    t.change(sample);
    std::string error;
    EXPECT_FALSE(ReviewStory::Replay(sample.player, sample.rival, sample.attacks, &error)) << t.what;
    EXPECT_FALSE(error.empty()) << t.what;
  }
}

TEST(ReviewStory, NothingComesAfterTheLastShipSinks) {
  const std::vector<Ship> player = Fleet(3), rival = Fleet(4);
  std::vector<ReviewStory::Attack> attacks;
  for (const Ship& ship : rival) {
    RowCol s = ship.originSquare_;
    for (int part = 0; part < ship.size_; ++part) {
      attacks.push_back({true, {Marivo_AttackType::BASIC, {s}}});
      s = RowCol(s.row_ + (ship.direction_ == ShipDirection::DOWNWARDS) - (ship.direction_ == ShipDirection::UPWARDS),
                 s.col_ + (ship.direction_ == ShipDirection::RIGHT) - (ship.direction_ == ShipDirection::LEFT));
    }
  }
  const auto story = ReviewStory::Replay(player, rival, attacks);
  ASSERT_TRUE(story);
  EXPECT_TRUE(story->Finished());
  EXPECT_EQ(story->Summary().player.shipsSunk, 10);
  EXPECT_EQ(story->Summary().player.AccuracyPercent(), 100);
  attacks.push_back({false, {Marivo_AttackType::BASIC, {RowCol(0, 0)}}});
  EXPECT_FALSE(ReviewStory::Replay(player, rival, attacks));
}

}  // namespace
}  // namespace Marivo
