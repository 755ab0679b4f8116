// The game screen's layout for the canvas width, and laying the screen's nodes out by it.

#include "game/match/game_screen_layout.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/node.h"
#include "game/match/game_screen.h"
#include "game/review/review_screen.h"

namespace Marivo {

using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

constexpr float kMargin = 24;
constexpr float kStripWidth = 720;  // a heads-up strip, drawn at its full size: its texts stay 28 px or more
constexpr float kFrame = 640;       // a board's frame at scale 1
constexpr float kBoardsTop = 280;   // under the strips and the boards' titles
constexpr float kTitleY = 252;

}  // namespace

GameScreenLayout GameScreenLayoutFor(float width) {
  GameScreenLayout l;
  if (width <= engine::Scene::kWidth) return l;
  l.width = width;
  l.pans = false;
  l.twoStrips = true;
  // The rival's board as large as the width allows beside a strip-wide column, up to what
  // the height holds; the player's somewhat smaller, and never under 60 % of the rival's.
  const float bigScale = std::clamp((width - 3 * kMargin - kStripWidth) / kFrame, 1.0f, 1.4f);
  const float smallScale = std::clamp(bigScale - 0.5f, 0.8f, 0.9f);
  const float bigColumn = std::max(kStripWidth, kFrame * bigScale);
  const float smallColumn = kStripWidth;
  // The two columns share the spare width evenly, but stay close enough on a very wide
  // window to be read together; what is left goes to the sides.
  const float spare = width - bigColumn - smallColumn;
  const float between = std::clamp(spare / 3, kMargin, 200.0f);
  const float side = (spare - between) / 2;
  const float mine = side + smallColumn / 2;
  const float rival = side + smallColumn + between + bigColumn / 2;
  l.big = {{rival, kBoardsTop + kFrame * bigScale / 2}, bigScale};
  l.small = {{mine, kBoardsTop + kFrame * smallScale / 2}, smallScale};
  l.firingHudX = rival;
  l.firedAtHudX = mine;
  l.boardTitle = {rival, kTitleY};
  l.smallTitle = {mine, kTitleY};
  l.smallTitleSize = {640, 44};
  l.smallTitleBeside = false;
  l.seal = {rival, 212};
  // Under the player's board: whose turn it is, the rival's name, the aiming hint and the
  // missiles left; the leave button in the corner below.
  const float under = kBoardsTop + kFrame * smallScale;
  l.status = {mine, under + 70};
  l.statusSize = {640, 88};
  l.hint = {mine, under + 138};
  l.hintSize = {640, 36};
  l.aimHint = {mine, under + 70};
  l.aimHintSize = {640, 96};
  l.missiles = {mine, under + 190};
  l.leave = {mine - smallColumn / 2 + 50, 1196};
  l.banner = {width / 2, 640};
  l.bannerSize = {width, 120};
  // The rival's special attack comes down on the player's board.
  l.warning = l.small.centre;
  return l;
}

void GameScreen::ApplyLayout(float width) {
  layout_ = GameScreenLayoutFor(width);
  const GameScreenLayout& l = layout_;
  // The screen covers the canvas: the portrait column, or the whole wide width about it.
  root_->rect.size.x = l.width - engine::Scene::kWidth;
  auto place = [](Node* n, Vec2 centre, Vec2 size) {
    n->rect.position = centre;
    n->rect.size = size;
  };
  place(boardTitle_, l.boardTitle, l.boardTitleSize);
  place(smallBoardTitle_, l.smallTitle, l.smallTitleSize);
  smallBoardTitle_->GetLabel().hAlign = l.smallTitleBeside ? engine::HAlign::Left : engine::HAlign::Center;
  place(statusLabel_, l.status, l.statusSize);
  place(hintLabel_, l.hint, l.hintSize);
  place(sealLabel_, l.seal, l.sealSize);
  place(turnBanner_, l.banner, l.bannerSize);
  if (Node* text = turnBanner_->Find("Text")) place(text, {l.bannerSize.x / 2, 60}, {l.bannerSize.x - 20, 90});
  root_->Find("Leave")->rect.position = l.leave;
  warning_->rect.position = l.warning;
  place(aimHint_, l.aimHint, l.aimHintSize);
  missiles_->rect.position = l.missiles;

  // The strips: one shared (portrait), or each over its board.
  hudStrip_->rect.position = {l.width / 2, 112};
  hudStrip_->rect.size = {l.width, 224};
  hudStrip_->Find("Panel")->rect.position = {l.firingHudX, 100};
  firedAtPanel_->SetActive(l.twoStrips);
  firedAtPanel_->rect.position = {l.firedAtHudX, 100};
  for (bool firing : {true, false}) {
    Node* hud = hudStrip_->Find(firing ? "PlayerHud" : "RivalHud");
    hud->rect = l.twoStrips ? RectTransform::At({0, 0}, {firing ? l.firingHudX : l.firedAtHudX, 112}, {720, 224})
                            : RectTransform::Stretch();
  }
  // Two strips at rest need no cover while the turn changes.
  controlPanelHider_->SetActive(!l.twoStrips);
  controlPanelHider_->rect.position = {l.firingHudX, 100};

  // The aiming curtain frames the rival's board wherever it is.
  curtainHole_->rect.position = l.big.centre;
  curtain_->Find("BigFrame")->rect.position = l.big.centre;
  curtain_->Find("Frame")->rect.position = l.big.centre;
  place(atomicOverlay_, {l.width / 2, 640}, {l.width, 1280});

  // The result windows and the review stay in the middle, as every popup does.
  // Their parts were built for the 720-wide column: each keeps its place in it, the column
  // in the middle.
  if (windowParts_.empty())
    for (const char* window : {"WinWindow", "LoseWindow"})
      for (const auto& part : root_->Find(window)->Children())
        if (part->rect.anchorMin == part->rect.anchorMax) windowParts_.push_back({part.get(), part->rect.position.x});
  const float shift = (l.width - engine::Scene::kWidth) / 2;
  for (auto [part, x] : windowParts_) part->rect.position.x = x + shift;
  review_->Root()->rect = l.twoStrips ? RectTransform{{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {720, 0}, 0, {1, 1}}
                                      : RectTransform::Stretch();
  SetSwap(swap_);
}

}  // namespace Marivo
