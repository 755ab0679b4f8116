// The sinking sequence: each part of a sunk ship explodes in turn, then the ship shows as
// a dark silhouette, its surroundings get the uncovered-water dot and the HUD's crosses refresh.

#include "engine/engine.h"
#include "game/board/ship_geometry.h"
#include "game/match/match_engine.h"

namespace Marivo {

std::vector<RowCol> MatchEngine::GetSurroundingSquaresCoords(const Ship& ship) {
  return Marivo::GetSurroundingSquaresCoords(ship);
}

void MatchEngine::ExplodeWholeShips() {
  if (!match_) return;
  const bool toEnemy = match_->status_ == MatchStatus::MY_TURN;
  std::vector<Ship>* fleet = FleetOf(toEnemy);
  for (int32_t index : shipIndexesToExplode) {
    if (index < 0 || static_cast<size_t>(index) >= fleet->size()) continue;
    const Ship& ship = (*fleet)[static_cast<size_t>(index)];
    PlaySound("sink");
    const auto parts = Marivo::GetShipSquaresCoords(ship);
    for (size_t i = 0; i < parts.size(); ++i) {
      const bool isLast = i + 1 == parts.size();
      PlaceExplosionSinHumo(toEnemy, parts[i].row_, parts[i].col_, pacing_.Scaled(static_cast<double>(i + 1) * 0.1),
                            isLast, ship.originSquare_);
    }
  }
  if (screen_) screen_->SetTrigger("Shake");
}

void MatchEngine::PlaceExplosionSinHumo(bool toEnemy, int row, int col, double delay, bool isLast,
                                        RowCol imageContainer) {
  engine::Sequence sequence;
  sequence.Wait(delay).Then([this, toEnemy, row, col, isLast, imageContainer] {
    Grid* grid = BoardOf(toEnemy);
    if (grid == nullptr) return;
    Square& square = grid->At(row, col);
    square.explosion = BurningEffect::None;
    if (screen_) screen_->ShowExplosionSinHumo(toEnemy, RowCol(row, col));
    square.SetUltimateMark({1, 1, 1, 0}, {1, 0, 0, 1});
    if (isLast) {
      ShowSunkShip(imageContainer, toEnemy);
      HudOfBoard(toEnemy).UpdateShipCrosses(*FleetOf(toEnemy), 0, SoundOn());
    }
  });
  engine_.scheduler.Start(MatchOwner(), std::move(sequence));
}

void MatchEngine::ShowSunkShip(RowCol imageContainer, bool toEnemy) {
  Grid* grid = BoardOf(toEnemy);
  if (grid == nullptr) return;
  if (auto& picture = grid->At(imageContainer).shipImage) {
    // A silhouette dark enough to tell from the sea and from a ship afloat, on both boards.
    picture->shipColor = sunkShipColor;
    picture->sunk = true;
    if (picture->shadowColor) picture->shadowColor = engine::Color{0, 0, 0, 0};
  }
  for (const RowCol& rc : surroundingSquaresToDisable)
    grid->At(rc.row_, rc.col_).SetSurroundingMark(missBGcolor, surroundingMarkColor);
}

void MatchEngine::PlaceMissX(bool toEnemy, int row, int col, double delay) {
  auto mark = [this, toEnemy, row, col] {
    if (Grid* grid = BoardOf(toEnemy)) grid->At(row, col).SetUltimateMark(missBGcolor, missXcolor);
  };
  if (delay <= 0) {
    mark();
    return;
  }
  engine::Sequence sequence;
  sequence.Wait(pacing_.Scaled(delay)).Then(mark);
  engine_.scheduler.Start(MatchOwner(), std::move(sequence));
}

}  // namespace Marivo
