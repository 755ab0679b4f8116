#include "app/autoplay.h"

#include <cstdio>
#include <vector>

#include "engine/engine.h"
#include "game/board/ship_geometry.h"
#include "game/economy/economy.h"
#include "game/frontend/front_end.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"
#include "game/online/online_play.h"
#include "game/placement/pre_match_screen.h"
#include "game/powerups/power_up_store.h"

namespace app {

namespace {

// How often it fires an available power-up when it may.
constexpr float kPowerUpChance = 0.35f;

}  // namespace

// How long online play may take to sign in before the automatic player gives up.
constexpr double kSignInLimit = 60;

Autoplay::Autoplay(engine::Engine& engine, Marivo::GameManager& gm, Marivo::GameScreen& screen, double thinkSeconds,
                   Mode mode)
    : engine_(engine), gm_(gm), screen_(screen), thinkSeconds_(thinkSeconds), mode_(mode) {
  if (mode_ == Mode::Online) mainMenuChoice_ = "FrontEnd/MainMenu/Buttons/Online";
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
  // Done once the result is on screen, as a player sees it, or the opponent-left dialog
  // has been answered.
  if (mode_ == Mode::Online)
    return !matchSummary_.empty() && leaderboard_.has_value() &&
           (opponentLeftPressed_ || exitPressed_ || voidPressed_ || connectionLostPressed_ ||
            gm_.MatchEngine().ResultShown());
  // A moment after the window opens, so that it has settled when the run stops.
  const Marivo::MatchEngine& m = gm_.MatchEngine();
  return m.ResultShown() && engine_.Now() - m.ResultShownAt() >= 1.0;
}

void Autoplay::AskLeaderboard() {
  if (leaderboardAsked_) return;
  leaderboardAsked_ = true;
  platform::GameServicesClient* client = gm_.Online().Services().Client();
  if (!client) {
    leaderboard_ = -1;
    return;
  }
  // Asked on the connection that reported the new total, so the answer comes after it.
  client->LoadLocalUserScore(Marivo::GameServicesManager::kLeaderboard,
                             [this](const std::string&, int64_t score) { leaderboard_ = score; });
}

void Autoplay::WatchOnline() {
  Marivo::MatchEngine& m = gm_.MatchEngine();
  Marivo::OnlinePlay& online = gm_.Online();
  if (!online.ServicesInitialized() && engine_.Now() > kSignInLimit && !seenMatch_ && !gaveUp_) {
    std::fprintf(stderr, "marivo: not signed in to the game services after %.0f s\n", kSignInLimit);
    gaveUp_ = true;
    return;
  }
  if (const Marivo::MarivoMatch* match = m.CurrentMatch();
      match && gm_.ActiveLayer() == Marivo::Marivo_Layer::Game && match->isOnline_ && !seenMatch_) {
    seenMatch_ = true;
    rivalName_ = match->rivalDisplayName_;
    emulated_ = match->isFakeOnline_;
    scoreBefore_ = m.UserScore();
  }
  if ((opponentLeftPressed_ || voidPressed_ || exitPressed_) && gm_.ActiveLayer() == Marivo::Marivo_Layer::MainMenu) {
    // The points went out before the room was left and the menu came back; the server
    // takes them once the match's room is over.
    AskLeaderboard();
    return;
  }
  if (!matchSummary_.empty() && !emulated_ && !opponentLeftPressed_ && !exitPressed_ && !voidPressed_ &&
      !connectionLostPressed_ && m.ResultShown() && engine_.Now() - m.ResultShownAt() >= 1.0) {
    // A real match: leave from the end window, as a player does, and ask on the menu.
    gm_.PressExitOnlineMatch();
    exitPressed_ = true;
    return;
  }
  if (matchSummary_.empty() && (online.matchVoidShown || online.connectionLostShown) && gm_.PopupOpened()) {
    // The match (or the search) ended early and the game said why: answered, and done.
    matchSummary_ = MatchSummary();
    std::vector<engine::Node*> buttons = gm_.FrontEnd().Dialog().Buttons();
    if (buttons.empty() || !Press(buttons.front())) return;
    if (online.connectionLostShown) {
      connectionLostPressed_ = true;
      leaderboard_ = -1;  // signed out: there is no leaderboard to ask
    } else {
      voidPressed_ = true;
    }
    return;
  }
  if (!seenMatch_ || !matchSummary_.empty()) return;
  if (online.opponentLeftShown && !opponentLeftPressed_ && gm_.PopupOpened()) {
    // The opponent-left dialog: the match is won; its button takes the points.
    matchSummary_ = MatchSummary();
    std::vector<engine::Node*> buttons = gm_.FrontEnd().Dialog().Buttons();
    if (!buttons.empty() && Press(buttons.front())) opponentLeftPressed_ = true;
    return;
  }
  // Taken the moment the match is decided, while the match still holds both fleets: the
  // rival's device may leave the room as soon as its end window opens, and its going drops
  // the match here (once this end window is up too).
  if (m.IsMatchFinished() && m.CurrentMatch()) {
    matchSummary_ = MatchSummary();
    if (emulated_) AskLeaderboard();  // no room to leave
  }
}

bool Autoplay::Press(engine::Node* node) {
  if (!node || !node->ActiveInHierarchy()) return false;
  const engine::Vec2 at = node->WorldCenter();
  engine_.input.PointerDown(at);
  engine_.input.PointerUp(at);
  ++clicks_;
  return true;
}

void Autoplay::Update() {
  if (mode_ == Mode::Online) WatchOnline();
  // A press queued last frame is dispatched at the start of this one; wait for it, and
  // for any fade to finish.
  const bool fading = gm_.HasFrontEnd() && gm_.FrontEnd().Flow().FadeRunning();
  if (lastClickFrame_ == static_cast<int>(engine_.FrameCount()) || fading || gm_.PopupOpened() || !Ready()) {
    readySince_ = -1;
    return;
  }
  if (readySince_ < 0) readySince_ = engine_.Now();
  if (engine_.Now() - readySince_ < thinkSeconds_) return;
  bool pressed = false;
  switch (gm_.ActiveLayer()) {
    case Marivo::Marivo_Layer::MainMenu:
      pressed = OnMainMenu();
      break;
    case Marivo::Marivo_Layer::PreMatch:
      pressed = OnPreMatch();
      break;
    case Marivo::Marivo_Layer::Game:
      pressed = InMatch();
      break;
    default:
      break;
  }
  if (!pressed) return;
  lastClickFrame_ = static_cast<int>(engine_.FrameCount()) + 1;
  readySince_ = -1;
  if (thinkTimes_) thinkSeconds_ = thinkTimes_->RangeReal(0, static_cast<float>(maxThinkSeconds_));
}

bool Autoplay::Ready() const {
  switch (gm_.ActiveLayer()) {
    case Marivo::Marivo_Layer::MainMenu:
      return mode_ == Mode::Practice || (!seenMatch_ && gm_.Online().ServicesInitialized());
    case Marivo::Marivo_Layer::PreMatch: {
      Marivo::GameManager& gm = gm_;
      const Marivo::PowerUpStore& store = gm.PowerUpStore();
      return !gm.PreMatch().board.strategyShipInfo.empty() && (!store.visible || store.controlsEnabled);
    }
    case Marivo::Marivo_Layer::Game: {
      const Marivo::MatchEngine& m = gm_.MatchEngine();
      const Marivo::MarivoMatch* match = m.CurrentMatch();
      return match && !m.ResultShown() && match->status_ == Marivo::MatchStatus::MY_TURN && match->clickTime_ &&
             match->rivalsGrid_;
    }
    default:
      return false;
  }
}

bool Autoplay::OnMainMenu() { return Press(engine_.scene.Root().Find(mainMenuChoice_)); }

bool Autoplay::OnPreMatch() {
  const Marivo::PreMatchPanel& panel = gm_.PreMatch();
  const Marivo::PowerUpStore& store = gm_.PowerUpStore();
  engine::Node& root = gm_.PreMatchView().Root();
  const int coins = gm_.Economy().CoinAmount();
  if (panel.board.strategyShipInfo.empty()) return false;  // the first arrangement comes at the frame's end
  if (!store.visible) {
    if (!arrangementDecided_) {
      arrangementDecided_ = true;
      // Half the time it keeps the saved arrangement.
      if (engine_.random->Range(0, 2) == 0) return Press(root.Find("Random"));
    }
    if (!panel.readyButtonEnabled) return false;
    arrangementDecided_ = false;
    return Press(root.Find("Ready"));
  }
  if (!store.controlsEnabled) return false;
  if (store.currentSlotIndex != -1) {
    // Any power-up it can afford, drawn at random; short of coins it stops buying.
    std::vector<const Marivo::PowerUpStore::PowerUpButton*> affordable;
    for (const auto& button : store.powerUpButtonList)
      if (button.enabled && button.price <= coins) affordable.push_back(&button);
    if (!affordable.empty()) {
      const auto* pick = affordable[static_cast<size_t>(engine_.random->Range(0, static_cast<int>(affordable.size())))];
      return Press(root.Find("PowerUpWindow/Panel/Catalogue/" + pick->name));
    }
  }
  return Press(root.Find("PowerUpWindow/Play"));
}

bool Autoplay::InMatch() {
  const Marivo::MatchEngine& m = gm_.MatchEngine();
  const Marivo::MarivoMatch* match = m.CurrentMatch();
  if (!match || m.ResultShown() || match->status_ != Marivo::MatchStatus::MY_TURN || !match->clickTime_ ||
      !match->rivalsGrid_)
    return false;
  std::vector<Marivo::RowCol> open;
  if (m.PowerUpAttack()) {
    // Aiming: any square of the allowed range that is not chosen yet.
    for (const Marivo::Square& s : *match->rivalsGrid_)
      if (s.isClickable && !s.isMarked) open.push_back(s.Coords());
  } else {
    const auto& buttons = m.OpponentsElements().powerUpList;
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i].GetStatus() == Marivo::PowerUpStatus::ENABLED && engine_.random->RangeReal(0, 1) < kPowerUpChance)
        return Press(screen_.PowerUpButtonNode(static_cast<int>(i)));
    for (const Marivo::Square& s : *match->rivalsGrid_)
      if (!s.isRevealed) open.push_back(s.Coords());
  }
  if (open.empty()) return false;
  const Marivo::RowCol target = open[static_cast<size_t>(engine_.random->Range(0, static_cast<int>(open.size())))];
  return Press(screen_.CellNode(true, target.row_, target.col_));
}

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string Autoplay::Summary() const {
  if (mode_ != Mode::Online) return MatchSummary();
  const auto& stats = gm_.MatchEngine().Stats();
  char extra[384];
  std::snprintf(extra, sizeof extra,
                ",\"emulated\":%s,\"opponentLeft\":%s,\"matchVoid\":%s,\"connectionLost\":%s,"
                "\"scoreBefore\":%lld,\"leaderboard\":%lld,"
                "\"attacks\":{\"player\":\"%016llx\",\"rival\":\"%016llx\"}}",
                emulated_ ? "true" : "false", opponentLeftPressed_ ? "true" : "false", voidPressed_ ? "true" : "false",
                connectionLostPressed_ ? "true" : "false", static_cast<long long>(scoreBefore_),
                static_cast<long long>(leaderboard_.value_or(-1)),
                static_cast<unsigned long long>(stats.playerAttacksDigest),
                static_cast<unsigned long long>(stats.rivalAttacksDigest));
  std::string line = matchSummary_;
  if (!line.empty()) line.pop_back();  // the closing brace
  return line + ",\"rival\":" + JsonString(rivalName_) + extra;
}

const char* Autoplay::Result() const {
  const Marivo::OnlinePlay& online = gm_.Online();
  if (online.connectionLostShown) return "disconnected";
  if (online.matchVoidShown) return "void";
  return gm_.MatchEngine().YouWon() || online.opponentLeftShown ? "win" : "lose";
}

std::string Autoplay::MatchSummary() const {
  const Marivo::MatchEngine& m = gm_.MatchEngine();
  const Marivo::MarivoMatch* match = m.CurrentMatch();
  const auto& stats = m.Stats();
  bool fleetsValid = false;
  int loserSunk = 0;
  std::string bought;
  if (match) {
    fleetsValid = Marivo::FleetObeysRules(match->myShips_) && Marivo::FleetObeysRules(match->rivalShips_);
    const auto& loser = m.YouWon() ? match->rivalShips_ : match->myShips_;
    for (const auto& ship : loser) loserSunk += ship.isSunk_ ? 1 : 0;
    for (Marivo::Marivo_AttackType type : match->myPowerUps_) {
      if (type == Marivo::Marivo_AttackType::BASIC) continue;
      bought += std::string(bought.empty() ? "" : ",") + "\"" + Marivo::AttackTypeName(type) + "\"";
    }
  }
  char line[512];
  std::snprintf(line, sizeof line,
                "{\"result\":\"%s\",\"shots\":{\"player\":%d,\"computer\":%d},\"turns\":%d,\"coins\":%d,"
                "\"seconds\":%.2f,\"fleetsValid\":%s,\"loserShipsSunk\":%d,"
                "\"powerUps\":{\"player\":{\"bought\":[%s],\"fired\":%d},\"computer\":{\"fired\":%d}}}",
                Result(), stats.shotsByPlayer, stats.shotsByRival, stats.turns,
                gm_.Online().opponentLeftShown ? m.coinsForWinning : stats.coinsPaid, engine_.Now() - stats.startTime,
                fleetsValid ? "true" : "false", loserSunk, bought.c_str(), stats.powerUpsFiredByPlayer,
                stats.powerUpsFiredByRival);
  return line;
}

}  // namespace app
