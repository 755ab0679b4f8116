#include "app/stress.h"

#include <algorithm>
#include <cstdio>

#include "app/options.h"
#include "engine/engine.h"
#include "game/match/match_engine.h"

namespace app {

FrameStep IrregularFrameTimes::Next() {
  // A real loop's mix: mostly display-rate frames, some quick ones (a burst of events),
  // some slow ones (a busy machine), stalls of a second or so (a dragged window) and now
  // and then a long one (a debugger, a suspended laptop).
  struct Band {
    float share;
    float from, to;
  };
  static constexpr Band kBands[] = {
      {0.50f, 1 / 60.0f, 1 / 60.0f}, {0.05f, 0.0f, 0.0005f}, {0.13f, 1 / 500.0f, 1 / 120.0f},
      {0.17f, 1 / 30.0f, 0.1f},      {0.12f, 0.1f, 1.5f},    {0.03f, 1.5f, 12.0f},
  };
  float pick = random_.RangeReal(0, 1);
  const Band* band = &kBands[0];
  for (const Band& b : kBands) {
    band = &b;
    if (pick < b.share) break;
    pick -= b.share;
  }
  const double step = band->from == band->to ? band->from : random_.RangeReal(band->from, band->to);
  return {step, static_cast<float>(std::min(step, kMaxFrameTime))};
}

FrameSource FrameTimesOf(const Options& options) {
  if (options.frameTimes != "irregular") return nullptr;
  auto times = std::make_shared<IrregularFrameTimes>(options.seed.value_or(0));
  return [times] { return times->Next(); };
}

BoardCheck::BoardCheck(engine::Engine& engine, std::function<Marivo::MatchEngine*()> matchInPlay)
    : engine_(engine), matchInPlay_(std::move(matchInPlay)) {
  // Before the controller's tick: what the previous frame left is what a player sees.
  engine_.updates.Add(this, -100, [this](float) { Check(); });
  // The screen draws the state as of its own update: compare right after it.
  engine_.updates.Add(this, 31, [this](float) { CheckShown(); });
}

BoardCheck::~BoardCheck() { engine_.updates.RemoveAll(this); }

void BoardCheck::Check() {
  Marivo::MatchEngine* m = InPlay();
  // Between matches nothing is in play: the next match (which may reuse the last one's
  // memory) starts from clean boards.
  if (m == nullptr) match_ = nullptr;
  if (!fault_.empty() || m == nullptr) return;
  if (m->CurrentMatch() != match_) {
    // A new match starts from clean boards.
    match_ = m->CurrentMatch();
    for (auto& board : seen_) board.assign(100, {});
    for (auto& fleet : sunk_) fleet.clear();
  }
  ++checks_;
  CheckBoard(true);
  CheckBoard(false);
}

void BoardCheck::Fail(bool rival, const Marivo::Square& s, const std::string& what) {
  if (!fault_.empty()) return;
  fault_ = std::string(rival ? "the computer's board" : "the player's board") + ", square " + std::to_string(s.row_) +
           "," + std::to_string(s.col_) + ": " + what + " (frame " + std::to_string(engine_.FrameCount()) + ", " +
           std::to_string(engine_.Now()) + " s)";
}

void BoardCheck::CheckBoard(bool rival) {
  Marivo::MatchEngine& m = *InPlay();
  const Marivo::Grid* grid = m.BoardOf(rival);
  const std::vector<Marivo::Ship>* fleet = m.FleetOf(rival);
  if (grid == nullptr || fleet == nullptr) return;
  auto fail = [&](const Marivo::Square& s, const std::string& what) { Fail(rival, s, what); };
  std::vector<int> revealedParts(fleet->size(), 0);
  auto& seen = seen_[rival ? 1 : 0];
  for (const Marivo::Square& s : *grid) {
    SquareSeen& before = seen[static_cast<size_t>(s.row_ * 10 + s.col_)];
    const bool burning = s.explosion != Marivo::BurningEffect::None;
    const Marivo::Ship* ship = s.isEmpty_ || s.shipIndex < 0 || static_cast<size_t>(s.shipIndex) >= fleet->size()
                                   ? nullptr
                                   : &(*fleet)[static_cast<size_t>(s.shipIndex)];
    if (ship && s.isRevealed) ++revealedParts[static_cast<size_t>(s.shipIndex)];
    if (burning && !s.isRevealed) fail(s, "a fire mark where no attack was resolved");
    if (burning && !ship) fail(s, "a fire mark on open water");
    if (s.isUltimateMarked && !s.isRevealed) fail(s, "an X mark where no attack was resolved");
    if (before.revealed && !s.isRevealed) fail(s, "a revealed square became unrevealed");
    if (before.finalMark && !s.isUltimateMarked) fail(s, "an X mark went away");
    if (before.burning && !burning && !(ship && ship->isSunk_)) fail(s, "a fire went out on a ship still afloat");
    before = {s.isRevealed, s.isUltimateMarked, burning};
  }
  auto& sunk = sunk_[rival ? 1 : 0];
  sunk.resize(fleet->size(), false);
  for (size_t i = 0; i < fleet->size(); ++i) {
    const Marivo::Ship& ship = (*fleet)[i];
    const Marivo::Square& origin = grid->At(ship.originSquare_);
    if (revealedParts[i] != ship.partsHit_) {
      fail(origin, "ship " + std::to_string(i) + " has " + std::to_string(revealedParts[i]) + " revealed squares but " +
                       std::to_string(ship.partsHit_) + " hits");
    }
    if (sunk[i] && !ship.isSunk_) fail(origin, "ship " + std::to_string(i) + " is afloat again");
    sunk[i] = ship.isSunk_;
  }
}

void BoardCheck::CheckShown() {
  Marivo::MatchEngine* m = InPlay();
  if (!fault_.empty() || m == nullptr) return;
  for (bool rival : {true, false})
    if (const Marivo::Grid* grid = m->BoardOf(rival)) CheckMarksShown(rival, *grid);
}

void BoardCheck::CheckMarksShown(bool rival, const Marivo::Grid& grid) {
  // What the player sees: every fire and X node on the board stands for that mark on its
  // own square.
  const engine::Node* marks =
      engine_.scene.Root().Find(rival ? "GameScreen/Boards/RivalBoard/Marks" : "GameScreen/Boards/MyBoard/Marks");
  if (marks == nullptr) return;
  for (const auto& child : marks->Children()) {
    if (!child->ActiveSelf()) continue;
    int row = -1, col = -1;
    char kind[8] = {};
    if (std::sscanf(child->Name().c_str(), "%7[A-Za-z]_%d_%d", kind, &row, &col) != 3 || row < 0 || row > 9 ||
        col < 0 || col > 9)
      continue;
    const Marivo::Square& s = grid.At(row, col);
    const std::string shown = kind;
    if (shown == "Fire" && s.explosion == Marivo::BurningEffect::None)
      Fail(rival, s, "a fire is shown on a square that does not burn");
    if (shown == "Mark" && !s.isUltimateMarked) Fail(rival, s, "an X is shown on a square without one");
  }
}

std::unique_ptr<BoardCheck> MakeBoardCheck(engine::Engine& engine, std::function<Marivo::MatchEngine*()> matchInPlay) {
  return std::make_unique<BoardCheck>(engine, std::move(matchInPlay));
}

}  // namespace app
