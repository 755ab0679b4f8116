#include "app/menu_walk.h"

#include <cstdio>

#include "app/autoplay.h"
#include "engine/engine.h"
#include "game/economy/economy.h"
#include "game/frontend/front_end.h"
#include "game/frontend/rate_window.h"
#include "game/game_manager.h"
#include "game/match/match_engine.h"

namespace app {

MenuWalk::MenuWalk(engine::Engine& engine, Marivo::GameManager& gm, Autoplay& autoplay, uint64_t seed)
    : engine_(engine),
      gm_(gm),
      autoplay_(autoplay),
      playAgain_(seed % 2 == 1),
      justPlay_((seed / 2) % 2 == 1),
      matchesLeft_(playAgain_ ? 2 : 1) {
  startBalance_ = gm_.Economy().CoinAmount();
  // The automatic player presses the way into the match; the walk picks which.
  autoplay_.ChooseOnMainMenu(justPlay_ ? "FrontEnd/MainMenu/Buttons/JustPlay" : "FrontEnd/MainMenu/Buttons/Practice");
  engine_.updates.Add(this, 11, [this](float) { Update(); });
}

MenuWalk::~MenuWalk() { engine_.updates.RemoveAll(this); }

bool MenuWalk::Tap(const std::string& path) {
  // One tap at a time: the last one is dispatched at the start of the next frame.
  if (engine_.FrameCount() <= tappedFrame_ + 1) return false;
  if (gm_.FrontEnd().Flow().FadeRunning()) return false;
  const engine::Node* node = engine_.scene.Root().Find(path);
  if (node == nullptr || !node->ActiveInHierarchy()) return false;
  const engine::Vec2 at = node->WorldCenter();
  for (const engine::Node* hit = engine_.scene.HitTest(at);; hit = hit->Parent()) {
    if (hit == nullptr) return false;
    if (hit == node) break;
  }
  engine_.input.PointerDown(at);
  engine_.input.PointerUp(at);
  tappedFrame_ = engine_.FrameCount();
  return true;
}

void MenuWalk::Record() {
  const Marivo::MatchEngine& match = gm_.MatchEngine();
  paid_ += match.Stats().coinsPaid;
  // What the power-up window took for the loadout the match was played with.
  if (const Marivo::MarivoMatch* played = match.CurrentMatch()) {
    for (Marivo::Marivo_AttackType type : played->myPowerUps_)
      if (const Marivo::Marivo_PowerUpInfo* info = gm_.Economy().PowerUpInfo(type);
          info != nullptr && type != Marivo::Marivo_AttackType::BASIC)
        paid_ -= info->price_;
  }
  const int64_t balance = gm_.Economy().CoinAmount();
  const int64_t stored = engine_.preferences->GetInt(Marivo::Economy::PP_Coins, -1);
  const bool consistent = balance == startBalance_ + paid_ && stored == balance;
  consistent_ = consistent_ && consistent;
  std::string line = autoplay_.Summary();
  char extra[96];
  std::snprintf(extra, sizeof extra, ",\"balance\":%lld,\"coinsConsistent\":%s}", static_cast<long long>(balance),
                consistent ? "true" : "false");
  line.pop_back();  // the closing brace
  summaries_.push_back(line + extra);
}

void MenuWalk::Update() {
  using Marivo::Marivo_Layer;
  const Marivo_Layer layer = gm_.ActiveLayer();
  switch (step_) {
    case Step::ToMenu:
      if (layer == Marivo_Layer::MainMenu && !gm_.FrontEnd().Flow().FadeRunning()) step_ = Step::Playing;
      break;
    case Step::Playing:
      if (autoplay_.Finished() && gm_.MatchEngine().ResultShownAt() != lastResultAt_) {
        lastResultAt_ = gm_.MatchEngine().ResultShownAt();
        Record();
        --matchesLeft_;
        step_ = Step::Result;
      }
      break;
    case Step::Result: {
      const auto& match = gm_.MatchEngine();
      // The rate window may come a second after a first win; it is answered first.
      if (engine_.Now() - match.ResultShownAt() < 1.3) break;
      if (gm_.FrontEnd().Rate().IsShown()) {
        Tap("FrontEnd/RateWindow/Window/No");
        break;
      }
      const char* window = match.WinWindow().shown ? "GameScreen/WinWindow/Panel/" : "GameScreen/LoseWindow/Panel/";
      if (matchesLeft_ > 0) {
        if (Tap(std::string(window) + "PlayAgain")) step_ = Step::Playing;
      } else if (Tap(std::string(window) + "MainMenu")) {
        step_ = Step::BackToMenu;
      }
      break;
    }
    case Step::BackToMenu:
      if (layer == Marivo_Layer::MainMenu && !gm_.FrontEnd().Flow().FadeRunning() && !gm_.MatchEngine().CurrentMatch())
        step_ = Step::Done;
      break;
    case Step::Done: break;
  }
}

}  // namespace app
