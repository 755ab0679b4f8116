#include "app/autoplay.h"

#include <cstdio>
#include <vector>

#include "engine/engine.h"
#include "game/board/ship_geometry.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"

namespace app {

Autoplay::Autoplay(engine::Engine& engine, Marivo::GameManager& gm, Marivo::GameScreen& screen, double thinkSeconds)
    : engine_(engine), gm_(gm), screen_(screen), thinkSeconds_(thinkSeconds) {
  // Runs after the controller's tick, so it sees the state the frame starts from.
  engine_.updates.Add(this, 10, [this](float) { Update(); });
}

Autoplay::~Autoplay() { engine_.updates.RemoveAll(this); }

void Autoplay::VaryThinking(uint64_t seed, double maxSeconds) {
  thinkTimes_.emplace(seed ^ 0x5bd1e995u);
  maxThinkSeconds_ = maxSeconds;
  thinkSeconds_ = thinkTimes_->RangeReal(0, static_cast<float>(maxSeconds));
}

bool Autoplay::Finished() const {
  // A moment after the window opens, so that it has settled when the run stops.
  const Marivo::MatchEngine& m = gm_.MatchEngine();
  return m.ResultShown() && engine_.Now() - m.ResultShownAt() >= 1.0;
}

void Autoplay::Update() {
  const Marivo::MatchEngine& m = gm_.MatchEngine();
  const Marivo::MarivoMatch* match = m.CurrentMatch();
  const bool ready = match && !m.ResultShown() && match->status_ == Marivo::MatchStatus::MY_TURN && match->clickTime_ &&
                     !m.PowerUpAttack() && match->rivalsGrid_;
  // A click queued last frame is dispatched at the start of this one; wait for it.
  if (!ready || lastClickFrame_ == static_cast<int>(engine_.FrameCount())) {
    if (!ready) readySince_ = -1;
    return;
  }
  if (readySince_ < 0) readySince_ = engine_.Now();
  if (engine_.Now() - readySince_ < thinkSeconds_) return;

  std::vector<Marivo::RowCol> open;
  for (const Marivo::Square& s : *match->rivalsGrid_)
    if (!s.isRevealed) open.push_back(s.Coords());
  if (open.empty()) return;
  const Marivo::RowCol target = open[static_cast<size_t>(engine_.random->Range(0, static_cast<int>(open.size())))];
  engine::Node* cell = screen_.CellNode(true, target.row_, target.col_);
  if (!cell) return;
  const engine::Vec2 at = cell->WorldCenter();
  engine_.input.PointerDown(at);
  engine_.input.PointerUp(at);
  lastClickFrame_ = static_cast<int>(engine_.FrameCount()) + 1;
  readySince_ = -1;
  if (thinkTimes_) thinkSeconds_ = thinkTimes_->RangeReal(0, static_cast<float>(maxThinkSeconds_));
  ++clicks_;
}

std::string Autoplay::Summary() const {
  const Marivo::MatchEngine& m = gm_.MatchEngine();
  const Marivo::MarivoMatch* match = m.CurrentMatch();
  const auto& stats = m.Stats();
  bool fleetsValid = false;
  int loserSunk = 0;
  if (match) {
    fleetsValid = Marivo::FleetObeysRules(match->myShips_) && Marivo::FleetObeysRules(match->rivalShips_);
    const auto& loser = m.YouWon() ? match->rivalShips_ : match->myShips_;
    for (const auto& ship : loser) loserSunk += ship.isSunk_ ? 1 : 0;
  }
  char line[320];
  std::snprintf(line, sizeof line,
                "{\"result\":\"%s\",\"shots\":{\"player\":%d,\"computer\":%d},\"turns\":%d,\"coins\":%d,"
                "\"seconds\":%.2f,\"fleetsValid\":%s,\"loserShipsSunk\":%d}",
                m.YouWon() ? "win" : "lose", stats.shotsByPlayer, stats.shotsByRival, stats.turns, stats.coinsPaid,
                engine_.Now() - stats.startTime, fleetsValid ? "true" : "false", loserSunk);
  return line;
}

}  // namespace app
