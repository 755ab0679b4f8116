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

MenuWalk::MenuWalk(engine::Engine& engine, Marivo::GameManager& gm, Autoplay& autoplay, uint64_t seed, End end)
    : engine_(engine),
      gm_(gm),
      autoplay_(autoplay),
      playAgain_(seed % 2 == 1 && end == End::BackToMenu),
      justPlay_((seed / 2) % 2 == 1),
      end_(end),
      matchesLeft_(playAgain_ ? 2 : 1),
      shopping_(seed % 3 == 0 ? Shopping::Wanted : Shopping::Done) {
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
  const int64_t stored = gm_.Economy().Saved().Get(Marivo::Economy::PP_Coins, -1);
  const bool consistent = balance == startBalance_ + paid_ && stored == balance && SavedStateMatches();
  consistent_ = consistent_ && consistent;
  std::string line = autoplay_.Summary();
  char extra[96];
  std::snprintf(extra, sizeof extra, ",\"balance\":%lld,\"coinsConsistent\":%s}", static_cast<long long>(balance),
                consistent ? "true" : "false");
  line.pop_back();  // the closing brace
  summaries_.push_back(line + extra);
}

bool MenuWalk::SavedStateMatches() const {
  const Marivo::Economy& economy = gm_.Economy();
  const Marivo::SavedState& saved = economy.Saved();
  if (saved.Get(Marivo::Economy::PP_Avatar, -1) != economy.PlayerAvatarIndex()) return false;
  if (saved.Get(Marivo::Economy::PP_Ship, -1) != economy.PlayerShipIndex()) return false;
  for (int i = 0; i < static_cast<int>(economy.AvatarsCatalogue().size()); ++i)
    if ((saved.Get(Marivo::Economy::PP_Avatar_Prefix, static_cast<size_t>(i), 0) == 1) != economy.IsAvatarOwned(i))
      return false;
  return true;
}

void MenuWalk::Shop() {
  Marivo::Economy& economy = gm_.Economy();
  switch (shopping_) {
    case Shopping::Wanted: {
      // The cheapest avatar not yet owned that the balance pays for; none: no shopping.
      avatarToBuy_ = -1;
      const auto& avatars = economy.AvatarsCatalogue();
      for (int i = 0; i < static_cast<int>(avatars.size()); ++i)
        if (!economy.IsAvatarOwned(i) && avatars[static_cast<size_t>(i)].price_ <= economy.CoinAmount() &&
            (avatarToBuy_ < 0 || avatars[static_cast<size_t>(i)].price_ < economy.AvatarPrice(avatarToBuy_)))
          avatarToBuy_ = i;
      if (avatarToBuy_ < 0) {
        shopping_ = Shopping::Done;
      } else if (Tap("PreMatch/Avatar")) {
        shopping_ = Shopping::StoreOpen;
      }
      break;
    }
    case Shopping::StoreOpen:
      if (Tap("FrontEnd/AvatarStore/Panel/List/Content/Avatar_" + std::to_string(avatarToBuy_)))
        shopping_ = Shopping::Confirming;
      break;
    case Shopping::Confirming:
      if (Tap("FrontEnd/ConfirmAvatar/Panel/Buy")) {
        paid_ -= economy.AvatarPrice(avatarToBuy_);
        shopping_ = Shopping::Bought;
      }
      break;
    case Shopping::Bought:
      if (Tap("FrontEnd/AvatarStore/Panel/Close")) shopping_ = Shopping::Done;
      break;
    case Shopping::Done: break;
  }
}

void MenuWalk::Update() {
  using Marivo::Marivo_Layer;
  // An advertisement covers the screen: closed, as a player would, once it can be.
  if (const engine::Node* ad = engine_.scene.Root().Find("AdOverlay"); ad && ad->ActiveInHierarchy()) {
    Tap("AdOverlay/Close");
    return;
  }
  const Marivo_Layer layer = gm_.ActiveLayer();
  if (layer == Marivo_Layer::PreMatch && shopping_ != Shopping::Done) Shop();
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
      } else if (end_ == End::BackToMenu && Tap(std::string(window) + "MainMenu")) {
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
