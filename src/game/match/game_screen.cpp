#include "game/match/game_screen.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <span>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/fairness/fleet_seal.h"
#include "game/economy/match_economy.h"
#include "game/match/match_engine.h"
#include "game/ui/match_summary_view.h"
#include "game/review/review_record.h"
#include "game/review/review_screen.h"
#include "game/ui/screen_nodes.h"

namespace Marivo {

using engine::Clip;
using engine::Color;
using engine::Ease;
using engine::Key;
using engine::Node;
using engine::Property;
using engine::RectTransform;
using engine::Track;
using engine::Vec2;

namespace {

// The HUD's fleet row: each ship this wide per square, with a gap between ships.
constexpr float kFleetRowLeft = 183;
constexpr float kFleetSquare = 16;
constexpr float kFleetRowHeight = 21;
constexpr float kFleetGap = 7;
const engine::Color kSunkFleetShip{0.55f, 0.6f, 0.68f, 0.55f};

// The layout of the 720 x 1280 canvas.
constexpr float kCell = 60;
constexpr float kFrame = 640;  // board frame; the cells fill its middle 600 x 600
constexpr Vec2 kBigCentre{360, 596};
constexpr float kHudTop = 0;

// The shared palette and node shapes of every screen.
using ui::Image;
using ui::kAccent;
using ui::kFoam;
using ui::kInk;
using ui::kSky;
using ui::kMinFontSize;
using ui::kWhite;
using ui::Text;

Vec2 CellCentre(int row, int col) { return {20 + kCell / 2 + col * kCell, 20 + kCell / 2 + row * kCell}; }

Track Curve(const std::string& target, Property property, std::vector<Key> keys) {
  Track t;
  t.target = target;
  t.property = property;
  t.keys = std::move(keys);
  return t;
}

Track Custom(std::function<void(float)> setter, std::vector<Key> keys) {
  Track t;
  t.property = Property::Custom;
  t.setter = std::move(setter);
  t.keys = std::move(keys);
  return t;
}

// Owns an effect's logic for as long as its node lives.
template <typename Effect>
class EffectHolder final : public engine::Behaviour {
 public:
  explicit EffectHolder(std::unique_ptr<Effect> effect) : effect_(std::move(effect)) {}
  Effect& Get() { return *effect_; }
  void Update(float) override {
    if (effect_->IsDestroyed() && node()) node()->Destroy();
  }

 private:
  std::unique_ptr<Effect> effect_;
};

// Removes its node a fixed time after it became active.
class DeleteObjectDelay final : public engine::Behaviour {
 public:
  DeleteObjectDelay(const engine::Clock& clock, double delay) : clock_(clock), delay(delay) {}
  void OnEnable() override {
    startTime = clock_.Now();
    started = true;
  }
  void Update(float) override {
    if (started && clock_.Now() - startTime >= delay && node()) node()->Destroy();
  }

 private:
  const engine::Clock& clock_;
  double delay;
  double startTime = 0;
  bool started = false;
};

// The plane of a plain shot or of a missile, with its shadow, crossing a cell: upward
// for the local player's shots, downward for the rival's.
void AddPlane(Node& effect, const PlaneLook& look, bool upward, Clip& clip, float impact, float length) {
  const float span = 420;
  const float dir = upward ? -1.0f : 1.0f;
  Node* shadow = Image(effect, "Shadow", look.shadowImage, {18, 24}, {118, 118});
  shadow->rect.anchorMin = shadow->rect.anchorMax = {0.5f, 0.5f};
  shadow->rect.rotation = upward ? 0 : 180;
  Node* plane = Image(effect, "Plane", look.planeImage, {0, 0}, {132, 132});
  plane->rect.anchorMin = plane->rect.anchorMax = {0.5f, 0.5f};
  plane->rect.rotation = upward ? 0 : 180;
  const float from = -dir * span, to = dir * span * (length - impact) / impact;
  clip.tracks.push_back(Curve("Plane", Property::PositionY, {{0, from}, {impact, 0}, {length, to}}));
  clip.tracks.push_back(Curve("Shadow", Property::PositionY, {{0, from + 24}, {impact, 24}, {length, to + 24}}));
  clip.tracks.push_back(Curve("Plane", Property::Alpha, {{0, 0}, {0.12f, 1}, {length - 0.15f, 1}, {length, 0}}));
  clip.tracks.push_back(Curve("Shadow", Property::Alpha, {{0, 0}, {0.12f, 1}, {length - 0.15f, 1}, {length, 0}}));
}

}  // namespace

// ---- Views --------------------------------------------------------------------------

struct CellView {
  Node* cell = nullptr;
  Node* highlight = nullptr;
  Node* ultimateBg = nullptr;
  Node* x = nullptr;
  Node* aim = nullptr;
  Node* atomic = nullptr;
  Node* burst = nullptr;
  Node* range = nullptr;
  Node* fire = nullptr;
  Node* hitX = nullptr;  // the red X under a burning hit's fire
  Node* smoke = nullptr;
  Node* ship = nullptr;
  Node* shipImage = nullptr;
  Node* shadowImage = nullptr;
  int aimRemovals = 0;
  double aimRemovedAt = -1;
  double atomicShownAt = -1;
  double burstShownAt = -1;
};

struct GameScreen::BoardView {
  bool enemy = false;
  Node* root = nullptr;
  Node* cells = nullptr;
  Node* ships = nullptr;
  Node* marks = nullptr;
  // Sunk ships lie over the X marks of their squares, so that a one-square wreck is not
  // hidden under its own X.
  Node* wrecks = nullptr;
  Node* aims = nullptr;
  Node* effects = nullptr;
  Node* title = nullptr;
  std::array<Node*, 6> Layers() const { return {cells, ships, marks, wrecks, aims, effects}; }
  std::array<CellView, 100> views{};
  // Cells that change with time alone (fire, a pulsing or shrinking aim, a blinking
  // mark): drawn every frame, the others only when the board says they were touched.
  std::vector<uint8_t> animated, animatedNext;
  bool built = false;
  bool drawWhole = false;  // the next frame draws every cell (the view was just built)
};

struct GameScreen::HudView {
  Node* root = nullptr;
  Node* avatar = nullptr;
  Node* ship = nullptr;
  Node* name = nullptr;
  Node* timerBack = nullptr;
  Node* timer = nullptr;
  std::array<Node*, 10> crosses{};
  Node* powerUps = nullptr;
  float shownAlpha = 0;
};

struct GameScreen::WindowView {
  Node* root = nullptr;
  Node* avatar = nullptr;
  Node* ship = nullptr;
  Node* coins = nullptr;
  Node* rewarded = nullptr;
  Node* rewardedLabel = nullptr;
  Node* rewardedIcon = nullptr;
  Node* confetti = nullptr;
  Node* title = nullptr;
  Node* coinsTitle = nullptr;
  Node* againLabel = nullptr;
  Node* menuLabel = nullptr;
  Node* reviewLabel = nullptr;
  Node* fleetCheck = nullptr;  // the sealed fleet's salt and the way to the fleet's page
  std::unique_ptr<MatchSummaryView> summary;
  int confettiSeen = 0;
  float appear = 0;
};

GameScreen::GameScreen(engine::Engine& engine, GameScreenHost& host, Node& parent)
    : engine_(engine), host_(host), gm_(host.MatchEngine()) {
  root_ = parent.CreateChild("GameScreen");
  root_->rect = RectTransform::Stretch();
  Node* background = root_->CreateChild("Background");
  background->rect = RectTransform::Stretch();
  background->GetImage().sprite = "background_sea";
  background->GetImage().raycastTarget = false;

  boardTitle_ = Text(*root_, "BoardTitle", "", {360, 252}, {640, 44}, 32, true, kSky);
  boards_ = root_->CreateChild("Boards");
  boards_->rect = RectTransform::Stretch();
  rival_ = std::make_unique<BoardView>();
  mine_ = std::make_unique<BoardView>();
  rival_->enemy = true;
  for (BoardView* board : {mine_.get(), rival_.get()}) {
    board->root = boards_->CreateChild(board->enemy ? "RivalBoard" : "MyBoard");
    board->root->rect = RectTransform::At({0, 0}, kBigCentre, {kFrame, kFrame});
    board->root->GetImage().sprite = "board_frame";
    board->root->GetImage().raycastTarget = false;
    for (const char* layer : {"Cells", "Ships", "Marks", "Wrecks", "Aims", "Effects"}) {
      Node* n = board->root->CreateChild(layer);
      n->rect = RectTransform::Stretch();
    }
    board->cells = board->root->Find("Cells");
    board->ships = board->root->Find("Ships");
    board->marks = board->root->Find("Marks");
    board->wrecks = board->root->Find("Wrecks");
    board->aims = board->root->Find("Aims");
    board->effects = board->root->Find("Effects");
    // While a board moves, its frame, cells, ships, marks and wrecks go as pictures kept
    // whole; what burns, pulses or flies on it is drawn by itself.
    for (Node* apart : {board->aims, board->effects}) apart->layering = Node::Layering::Apart;
    // Planes fly over everything on the screen, the HUD strip included.
    board->effects->overrideSorting = true;
    board->effects->sortingOrder = 20;
  }
  SetSwap(0);

  // Two lines where a language needs them ("Tocca all'avversario" does not fit beside the
  // small board on one), and the rival's name under it at the game's smallest size.
  statusLabel_ = Text(*root_, "Status", "", {528, 1016}, {336, 88}, 32, true, kFoam);
  statusLabel_->GetLabel().wrap = true;
  hintLabel_ = Text(*root_, "Hint", "", {528, 1090}, {336, 36}, 28, false, kSky);
  // The start of the seal on the computer's fleet, small, under the heads-up strip: the
  // player can note it and check it after the match.
  // 31 px: readable at 28 px even when the screen shrinks above a banner.
  sealLabel_ = Text(*root_, "Seal", "", {360, 212}, {672, 36}, 31, false, kSky.WithAlpha(0.75f));
  turnBanner_ = Image(*root_, "TurnBanner", "", {360, 596}, {720, 120}, {0.02f, 0.05f, 0.1f, 0.7f});
  Text(*turnBanner_, "Text", "", {360, 60}, {700, 90}, 56, true, kFoam);
  turnBanner_->overrideSorting = true;
  turnBanner_->sortingOrder = 30;
  turnBanner_->groupAlpha = 0;

  BuildHud();
  // The leave button (the back key does the same), in the bottom corner beside the small
  // board, clear of the HUD's power-up buttons.
  Node* leave = Image(*root_, "Leave", "button_secondary", {652, 1196}, {100, 100});
  leave->GetImage().raycastTarget = true;
  leave->GetButton().onClick = [this] { host_.PressExitOnlineMatch(); };
  Image(*leave, "Icon", "icon_close", {50, 46}, {56, 56});

  BuildAiming();
  BuildWarning();
  BuildWindows();
  BuildAnimations();
  ApplyLayout(engine_.scene.Width());
  engine_.updates.Add(this, 30, [this](float dt) { Sync(dt); });
}

GameScreen::~GameScreen() {
  engine_.updates.RemoveAll(this);
  if (gm_.Screen() == this) gm_.SetScreen(nullptr);
  root_->Destroy();
}

void GameScreen::SetSwap(float swap) {
  swap = std::clamp(swap, 0.0f, 1.0f);
  if (!layout_.pans) {
    // Side by side the boards stay where they are: the turn change moves nothing.
    for (auto [board, place] : {std::pair{rival_.get(), layout_.big}, std::pair{mine_.get(), layout_.small}}) {
      board->root->groupAlpha = 1;
      board->root->rect.position = place.centre;
      board->root->rect.scale = {place.scale, place.scale};
    }
    swap_ = 0;
    swapMoving_ = false;
    LayerMovingBoards();
    return;
  }
  // Without the camera pan the boards trade places at once, hidden by a quick fade.
  const bool pan = gm_.Economy().CameraPan();
  for (BoardView* board : {rival_.get(), mine_.get()})
    board->root->groupAlpha = pan ? 1.0f : std::clamp(std::abs(2 * swap - 1) * 1.6f - 0.6f, 0.0f, 1.0f);
  swap_ = pan ? swap : (swap < 0.5f ? 0.0f : 1.0f);
  const float s = swap_ * swap_ * (3 - 2 * swap_);
  const BoardPlace big = layout_.big, small = layout_.small;
  auto place = [&](Node* node, float bigness) {
    node->rect.position = small.centre + (big.centre - small.centre) * bigness;
    const float scale = small.scale + (big.scale - small.scale) * bigness;
    node->rect.scale = {scale, scale};
  };
  place(rival_->root, 1 - s);
  place(mine_->root, s);
  swapMoving_ = swap > 0 && swap < 1;
  LayerMovingBoards();
  // The large board draws over the small one while they pass each other.
  (swap_ < 0.5f ? rival_ : mine_)->root->SetAsLastSibling();
}

void GameScreen::LayerMovingBoards() {
  const bool shaking = boards_->GetAnimator().CurrentState().find("Shake") != std::string::npos;
  const bool moving = swapMoving_ || shaking;
  for (BoardView* board : {rival_.get(), mine_.get()})
    board->root->layering = moving ? Node::Layering::Cached : Node::Layering::Inherit;
}

void GameScreen::BuildAnimations() {
  InGameAnimationsFunctions& events = gm_.InGameAnimations();
  auto& turn = root_->GetAnimator();
  auto swapTo = [this](float from, float to, float start, float end) {
    return Custom([this](float v) { SetSwap(v); }, {{0, from}, {start, from}, {end, to, Ease::InOut}});
  };
  auto panel = [&events](std::vector<Key> keys) {
    return Custom([&events](float v) { events.controlPanelAlpha = v; }, std::move(keys));
  };
  auto banner = [](std::vector<Key> keys) { return Curve("TurnBanner", Property::GroupAlpha, std::move(keys)); };

  Clip idle;
  idle.length = 0.1f;
  idle.loop = true;
  turn.AddState("Idle", idle);
  // The opening and the turn changes only show: the match's pacing (MatchPacing) switches
  // the HUDs, steps the cooldowns and begins each turn at the same moments of these clips.
  for (int who = 1; who <= 2; ++who) {
    Clip opening;
    opening.length = MatchPacing::kOpeningLength;
    const float layout = who == 1 ? 0.0f : 1.0f;
    opening.tracks.push_back(swapTo(layout, layout, 0, 0.1f));
    opening.tracks.push_back(panel({{0, 1}, {0.7f, 1}, {1.1f, 0}}));
    opening.tracks.push_back(banner({{0, 0},
                                     {MatchPacing::kOpeningBannerUp, 1},
                                     {MatchPacing::kOpeningBannerDown, 1},
                                     {MatchPacing::kOpeningLength, 0}}));
    const std::string name = who == 1 ? "OpeningPlayer" : "OpeningRival";
    turn.AddState(name, opening);
    turn.AddTransition({"Idle", name, {{engine::Condition::Kind::IntEquals, "StartTurn", who}}, false});
  }
  Clip playerTurn, rivalTurn;
  playerTurn.length = rivalTurn.length = 0.1f;
  playerTurn.loop = rivalTurn.loop = true;
  turn.AddState("PlayerTurn", playerTurn);
  turn.AddState("RivalTurn", rivalTurn);
  turn.AddTransition({"OpeningPlayer", "PlayerTurn", {}, true});
  turn.AddTransition({"OpeningRival", "RivalTurn", {}, true});
  for (int toRival = 0; toRival <= 1; ++toRival) {
    Clip change;
    change.length = MatchPacing::kChangeLength;
    change.tracks.push_back(swapTo(toRival ? 0.0f : 1.0f, toRival ? 1.0f : 0.0f, 0.2f, 0.85f));
    change.tracks.push_back(panel({{0, 0}, {0.25f, 1}, {0.8f, 1}, {1.05f, 0}}));
    change.tracks.push_back(banner({{0, 0},
                                    {MatchPacing::kChangeBannerIn, 0},
                                    {MatchPacing::kChangeBannerUp, 1},
                                    {MatchPacing::kChangeBannerDown, 1},
                                    {MatchPacing::kChangeLength, 0}}));
    const std::string name = toRival ? "ToRival" : "ToPlayer";
    turn.AddState(name, change);
    const std::string from = toRival ? "PlayerTurn" : "RivalTurn";
    turn.AddTransition({from, name, {{engine::Condition::Kind::Trigger, "ChangeTurn"}}, false});
    turn.AddTransition({name, toRival ? "RivalTurn" : "PlayerTurn", {}, true});
  }
  // The power-up view: the curtain comes down over everything but the targets, the
  // announcer speaks and the range lights up; once the target is complete the pilot
  // confirms, the curtain lifts and the attack is fired.
  auto curtain = [this](std::vector<Key> keys) { return Custom([this](float v) { curtainAlpha_ = v; }, std::move(keys)); };
  Clip view;
  view.length = 0.6f;
  view.tracks.push_back(curtain({{0, 0}, {0.3f, 1, Ease::Out}}));
  view.events = {{0.0f, "EnableZoomInSound"}, {0.3f, "LockZoom"}, {0.45f, "EnablePowerUpView"}};
  turn.AddState("PowerUpView", view);
  Clip aiming;
  aiming.length = 0.1f;
  aiming.loop = true;
  aiming.tracks.push_back(curtain({{0, 1}, {0.1f, 1}}));
  turn.AddState("PowerUpAiming", aiming);
  Clip confirm;
  confirm.length = 1.0f;
  confirm.tracks.push_back(curtain({{0, 1}, {0.35f, 1}, {0.6f, 0, Ease::InOut}}));
  confirm.events = {{0.05f, "PowerUpConfirmedAudio"}, {0.45f, "HidePowerAttackReticulas"},
                    {0.45f, "EnableZoomOutSound"}, {0.6f, "DoSpecialAttack"}, {0.95f, "RestoreBackgroundMusicVolume"}};
  turn.AddState("PowerUpConfirm", confirm);
  turn.AddTransition({"PlayerTurn", "PowerUpView", {{engine::Condition::Kind::Trigger, "UsePowerUp"}}, false});
  turn.AddTransition({"PowerUpView", "PowerUpConfirm", {{engine::Condition::Kind::Trigger, "PowerUpAttackDefined"}}, true});
  turn.AddTransition({"PowerUpView", "PowerUpAiming", {}, true});
  turn.AddTransition({"PowerUpAiming", "PowerUpConfirm", {{engine::Condition::Kind::Trigger, "PowerUpAttackDefined"}}, false});
  turn.AddTransition({"PowerUpConfirm", "PlayerTurn", {}, true});
  turn.On("EnableZoomInSound", [&events] { events.EnableZoomInSound(); });
  turn.On("EnableZoomOutSound", [&events] { events.EnableZoomOutSound(); });
  turn.On("LockZoom", [&events] { events.LockZoom(); });
  turn.On("EnablePowerUpView", [&events] { events.EnablePowerUpView(); });
  turn.On("PowerUpConfirmedAudio", [&events] { events.PowerUpConfirmedAudio(); });
  turn.On("HidePowerAttackReticulas", [&events] { events.HidePowerAttackReticulas(); });
  turn.On("DoSpecialAttack", [&events] { events.DoSpecialAttack(); });
  turn.On("RestoreBackgroundMusicVolume", [&events] { events.RestoreBackgroundMusicVolume(); });


  // The hit shakes live on the boards' holder. Two copies of each clip let a new shake
  // restart the motion (a state is never re-entered from itself): only the shake that
  // plays to its end runs the after-hit step.
  auto& shaker = boards_->GetAnimator();
  Clip still;
  still.length = 0.1f;
  still.loop = true;
  shaker.AddState("Still", still);
  auto shakeClip = [](float length, float amplitude) {
    Clip c;
    c.length = length;
    const float a = amplitude;
    c.tracks.push_back(Curve("", Property::PositionX,
                             {{0, 0},
                              {length * 0.12f, a},
                              {length * 0.3f, -a * 0.8f},
                              {length * 0.5f, a * 0.55f},
                              {length * 0.7f, -a * 0.3f},
                              {length * 0.88f, a * 0.1f},
                              {length, 0}}));
    c.tracks.push_back(Curve(
        "", Property::PositionY,
        {{0, 0}, {length * 0.2f, -a * 0.5f}, {length * 0.45f, a * 0.4f}, {length * 0.75f, -a * 0.2f}, {length, 0}}));
    c.events.push_back({length, "AfterShake"});
    return c;
  };
  for (const char* kind : {"Shake", "LongShake"}) {
    const bool isLong = std::string(kind) == "LongShake";
    for (const char* copy : {"A", "B"}) {
      const std::string name = std::string(kind) + copy;
      shaker.AddState(name, isLong ? shakeClip(0.48f, 18) : shakeClip(0.3f, 9));
      shaker.AddTransition({name, "Still", {}, true});
    }
  }
  for (const char* trigger : {"Shake", "LongShake"}) {
    const std::string a = std::string(trigger) + "A", b = std::string(trigger) + "B";
    for (const char* from : {"Still", "ShakeB", "LongShakeB"})
      shaker.AddTransition({from, a, {{engine::Condition::Kind::Trigger, trigger}}, false});
    for (const char* from : {"ShakeA", "LongShakeA"})
      shaker.AddTransition({from, b, {{engine::Condition::Kind::Trigger, trigger}}, false});
  }
  shaker.On("AfterShake", [&events] { events.AfterShake("Shake"); });
}

void GameScreen::BuildHud() {
  Node* strip = hudStrip_ = root_->CreateChild("Hud");
  strip->rect = RectTransform::At({0, 0}, {360, kHudTop + 112}, {720, 224});
  Image(*strip, "Panel", "hud_panel", {360, 100}, {720, 200});
  firedAtPanel_ = Image(*strip, "FiredAtPanel", "hud_panel", {360, 100}, {720, 200});
  firedAtPanel_->SetActive(false);
  for (bool rival : {false, true}) {
    auto view = std::make_unique<HudView>();
    view->root = strip->CreateChild(rival ? "RivalHud" : "PlayerHud");
    view->root->rect = RectTransform::Stretch();
    Node& r = *view->root;
    view->avatar = Image(r, "Avatar", "", {92, 100}, {124, 124});
    Image(r, "Frame", "avatar_frame", {92, 100}, {136, 136});
    view->ship = Image(r, "Ship", "", {148, 152}, {84, 84});
    view->ship->GetImage().preserveAspect = true;
    view->name = Text(r, "Name", "", {330, 44}, {300, 40}, 31, true, kFoam, engine::HAlign::Left);
    view->timerBack = Image(r, "TimerBack", "timer_bar_back", {180 + 126, 86}, {252, 20});
    view->timer = Image(r, "Timer", "timer_bar", {180, 86}, {252, 20});
    view->timer->rect.pivot = {0, 0.5f};
    // The fleet as ten silhouettes by size, in fleet order; a sunk one is crossed out.
    float x = kFleetRowLeft;
    for (size_t i = 0; i < view->crosses.size(); ++i) {
      const int size = SHIP_SIZES[i];
      const Vec2 box{kFleetSquare * static_cast<float>(size), kFleetRowHeight};
      Node* ship = Image(r, "FleetShip_" + std::to_string(i), "hud_ship_" + std::to_string(size), {x + box.x / 2, 124}, box);
      Image(*ship, "Strike", "hud_strike_" + std::to_string(size), {box.x / 2, box.y / 2}, box)->SetActive(false);
      view->crosses[i] = ship;
      x += box.x + kFleetGap;
    }
    view->powerUps = r.CreateChild("PowerUps");
    view->powerUps->rect = RectTransform::Stretch();
    (rival ? hudRival_ : hudPlayer_) = std::move(view);
  }
  BuildFleetLabels();
  controlPanelHider_ = Image(*strip, "ControlPanelHider", "", {360, 100}, {720, 200}, {0.04f, 0.1f, 0.2f, 1});
}

void GameScreen::BuildWarning() {
  warning_ = Image(*root_, "Warning", "warning", {360, 596}, {720, 240});
  warning_->overrideSorting = true;
  warning_->sortingOrder = 40;
  warning_->groupAlpha = 0;
}

namespace {

// The result windows' layer; their titles draw one above it, over the confetti.
constexpr int kWindowOrder = 60;

// The result window's two rows of buttons, in the panel's space: the double-coins offer
// and the review, then the two ways on.
constexpr float kOfferRowY = 900, kOfferRowHeight = 140;
constexpr float kWaysOnRowY = 1044, kWaysOnRowHeight = 124;

// Where a label sits on a button plate `height` tall: in the plate's body, between the
// shine (its top 44 %) and the lip (its bottom 12 %, with the rim). The box is at least two
// lines of the smallest text high (66 px), which a 140 px plate's body holds.
struct PlateBody {
  float centreY, height;
};
PlateBody BodyOfPlate(float height) {
  const float top = height * 0.44f, bottom = height * 0.88f;
  return {(top + bottom) / 2, std::max(bottom - top, 66.0f)};
}

// A button's label at the largest size up to `largest` that fits one line, never below the
// game's smallest text; a label that wraps then takes two lines of that smallest text.
void SetFittedLabel(Node* label, const std::string& text, float largest) {
  auto& l = label->GetLabel();
  l.text = text;
  l.fontSize = ui::FittingFontSize(text, label->rect.size.x, largest);
}

}  // namespace

void GameScreen::BuildWindows() {
  for (bool won : {true, false}) {
    auto view = std::make_unique<WindowView>();
    Node* w = root_->CreateChild(won ? "WinWindow" : "LoseWindow");
    w->rect = RectTransform::Stretch();
    w->overrideSorting = true;
    w->sortingOrder = kWindowOrder;
    w->SetActive(false);
    Node* backdrop = w->CreateChild("Backdrop");
    backdrop->rect = RectTransform::Stretch();
    backdrop->GetImage().color = {0.01f, 0.03f, 0.07f, 0.72f};  // takes the pointer: the board stays still
    // Tall enough for the match summary between the coins and the buttons.
    Node* panel = Image(*w, "Panel", "popup_panel", {360, 644}, {640, 1140});
    // The title sits on the banner's ribbon.
    Image(*panel, "Banner", won ? "win_banner" : "lose_banner", {320, 60}, {640, 240});
    view->title = Text(*panel, "Title", "", {320, won ? 102.0f : 98.0f}, {440, 64}, 46, true, kWhite);
    // The confetti flies over the panel and its ribbon but never over the title's words.
    view->title->overrideSorting = true;
    view->title->sortingOrder = kWindowOrder + 1;
    // From the top: the portraits, the coins, the summary, the double-coins offer and the
    // two ways on, each with a clear gap.
    view->avatar = Image(*panel, "Avatar", "", {won ? 220.0f : 320.0f, 240}, {150, 150});
    Image(*panel, "AvatarFrame", "avatar_frame", {won ? 220.0f : 320.0f, 240}, {166, 166});
    if (won) {
      view->ship = Image(*panel, "Ship", "", {430, 240}, {170, 170});
      view->ship->GetImage().preserveAspect = true;
    }
    view->coinsTitle = Text(*panel, "CoinsTitle", "", {320, 348}, {560, 40}, 28, false, kSky);
    Image(*panel, "Coin", "coin", {220, 404}, {64, 64});
    view->coins =
        Text(*panel, "Coins", "0", {380, 404}, {220, 70}, 54, true, Color::Hex("#FFC53D"), engine::HAlign::Left);
    view->summary = std::make_unique<MatchSummaryView>(*panel, 446);
    // The double-coins offer shares its row with the way into the match's review. Its label
    // takes two lines in French, German and Italian ("Münzen verdoppeln"), so the row is
    // tall enough for two lines under the plate's shine, the light top band a white label
    // would not read on: every label of the row sits in the plate's body, below it.
    Node* rewarded = Image(*panel, "Rewarded", "button_secondary", {205, kOfferRowY}, {370, kOfferRowHeight});
    rewarded->GetImage().raycastTarget = true;
    rewarded->GetButton().onClick = [this] {
      // The reward arrives through the controller when the advertisement has been watched.
      host_.PressRewardedVideoWin();
    };
    const PlateBody body = BodyOfPlate(kOfferRowHeight);
    view->rewardedIcon = Image(*rewarded, "Icon", "icon_video", {36, body.centreY}, {48, 48});
    view->rewardedLabel =
        Text(*rewarded, "Label", "", {213, body.centreY}, {290, body.height}, kMinFontSize, true, kWhite);
    view->rewardedLabel->GetLabel().wrap = true;
    Node* review = Image(*panel, "Review", "button_secondary", {511, kOfferRowY}, {218, kOfferRowHeight});
    review->GetImage().raycastTarget = true;
    review->GetButton().onClick = [this] { OpenReview(); };
    view->reviewLabel = Text(*review, "Label", "", {109, body.centreY}, {190, body.height}, kMinFontSize, true, kWhite);
    // Under the panel, small: the salt of the computer's sealed fleet, and a tap away the
    // fleet, the salt and the seal in full.
    // The tap target reaches up over the panel's empty foot: a whole touch target tall.
    view->fleetCheck = Image(*w, "FleetCheck", "", {360, 1232}, {640, 96}, {1, 1, 1, 0});
    view->fleetCheck->GetImage().raycastTarget = true;
    view->fleetCheck->GetButton().onClick = [this] { OpenReview(true); };
    Text(*view->fleetCheck, "Label", "", {320, 56}, {620, 40}, 28, false, kSky);
    view->rewarded = rewarded;
    // The two ways on: their labels fit one line in every language ("Noch mal spielen",
    // "Menu principale" at 28 px), in the plate's body as in the row above.
    const PlateBody lower = BodyOfPlate(kWaysOnRowHeight);
    Node* again = Image(*panel, "PlayAgain", "button_primary", {470, kWaysOnRowY}, {300, kWaysOnRowHeight});
    again->GetImage().raycastTarget = true;
    again->GetButton().onClick = [this] { gm_.PressPlayAgain(); };
    view->againLabel = Text(*again, "Label", "", {150, lower.centreY}, {276, lower.height}, kMinFontSize, true, kWhite);
    // Leaving a finished match: the same way out as the leave button.
    Node* menu = Image(*panel, "MainMenu", "button_secondary", {165, kWaysOnRowY}, {290, kWaysOnRowHeight});
    menu->GetImage().raycastTarget = true;
    menu->GetButton().onClick = [this] { host_.PressExitOnlineMatch(); };
    view->menuLabel = Text(*menu, "Label", "", {145, lower.centreY}, {262, lower.height}, kMinFontSize, true, kWhite);
    if (won) {
      view->confetti = w->CreateChild("Confetti");
      view->confetti->rect = RectTransform::At({0, 0}, {360, 360}, {10, 10});
      auto& emitter = view->confetti->GetParticles();
      emitter.sprites = {"confetti_0", "confetti_1", "confetti_2", "confetti_3"};
      emitter.speedMin = {-420, -900};
      emitter.speedMax = {420, -300};
      emitter.gravity = {0, 700};
      emitter.lifeMin = 2.0f;
      emitter.lifeMax = 3.2f;
      emitter.sizeMin = 16;
      emitter.sizeMax = 26;
    }
    view->root = w;
    (won ? win_ : lose_) = std::move(view);
  }
  // The review opens over the result window and closes back to it.
  review_ = std::make_unique<ReviewScreen>(
      *root_, [this](const std::string& key) { return gm_.Text(key); },
      [this] {
        review_->Pause();
        review_->Root()->SetActive(false);
      });
  review_->UseScheduler(&engine_.scheduler);
  review_->SetCopy([this](const std::string& text) { return engine_.system && engine_.system->SetClipboardText(text); });
  review_->Root()->overrideSorting = true;
  review_->Root()->sortingOrder = kWindowOrder + 10;
  review_->Root()->SetActive(false);
}

void GameScreen::OpenReview(bool fleetPage) {
  const MatchModel* model = gm_.Model();
  if (!model || !model->Over()) return;
  std::string error;
  auto story = StoryOfRecord(model->Record(), &error);
  // The record is the model's own: it always replays.
  assert(story && "a match record that does not replay");
  if (!story) return;
  const EndWindow& window = gm_.WinWindow().shown ? gm_.WinWindow() : gm_.LoseWindow();
  review_->Show(std::move(*story), window.avatarImage.value_or(""), gm_.PlayersElements().avatarImage_.value_or(""),
                gm_.Summary().seconds);
  if (fleetPage) review_->ShowPage(ReviewScreen::Page::FleetCheck);
  review_->Root()->SetActive(true);
}

// ---- Boards -------------------------------------------------------------------------

void GameScreen::GridCreated(bool isEnemyGrid) {
  BoardView& board = Board(isEnemyGrid);
  for (Node* layer : board.Layers()) layer->DestroyChildren();
  board.views = {};
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 10; ++col) {
      CellView& v = board.views[static_cast<size_t>(row * 10 + col)];
      const Vec2 c = CellCentre(row, col);
      const std::string suffix = std::to_string(row) + "_" + std::to_string(col);
      v.cell = Image(*board.cells, "Cell_" + suffix, "cell", c, {kCell, kCell});
      if (isEnemyGrid) {
        v.cell->GetImage().raycastTarget = true;
        v.cell->GetButton().pressedDarken = 0.08f;
        v.cell->GetButton().onClick = [this, row, col] { gm_.ClickOnSquare(row, col, false); };
      }
    }
  Image(*board.cells, "GridLines", "grid_line", {320, 320}, {600, 600}, {1, 1, 1, 0.7f});
  board.animated.clear();
  board.built = true;
  board.drawWhole = true;
}

void GameScreen::GridsDeleted() {
  for (BoardView* board : {rival_.get(), mine_.get()}) {
    for (Node* layer : board->Layers()) layer->DestroyChildren();
    board->views = {};
    board->animated.clear();
    board->built = false;
  }
}

Node* GameScreen::CellNode(bool enemyBoard, int row, int col) const {
  const BoardView& board = enemyBoard ? *rival_ : *mine_;
  if (!board.built || row < 0 || row > 9 || col < 0 || col > 9) return nullptr;
  return board.views[static_cast<size_t>(row * 10 + col)].cell;
}

// ---- Effects ------------------------------------------------------------------------

Node* GameScreen::EffectAt(bool toEnemy, RowCol cell, const std::string& name) {
  BoardView& board = Board(toEnemy);
  if (!board.built) return nullptr;
  Node* n = board.effects->CreateChild(name + "_" + std::to_string(++effectSerial_));
  n->rect = RectTransform::At({0, 0}, CellCentre(cell.row_, cell.col_), {kCell, kCell});
  // Every effect plays at the match's speed (twice as fast with "Fast animations").
  n->GetAnimator().speed = gm_.Pacing().Speed();
  return n;
}

namespace {

// A plane that drops one charge: its clip's events reach the effect's callbacks.
template <typename Effect>
void PlayPlaneStrike(Node& n, Clip clip, Effect& e) {
  auto& animator = n.GetAnimator();
  animator.AddState("Play", std::move(clip));
  animator.On("StartPlaneSound", [&e] { e.StartPlaneSound(); });
  animator.On("RemoveAttackMark", [&e] { e.RemoveAttackMark(); });
  animator.On("Explosion", [&e] { e.Explosion(); });
  animator.On("Destroy", [&e] { e.Destroy(); });
}

}  // namespace

void GameScreen::PlayAirAttack(std::unique_ptr<AirAttackAnimationFunctions> effect) {
  Node* n = EffectAt(effect->toEnemy_, RowCol(effect->row_, effect->col_), "AirAttack");
  if (!n) return;
  auto* holder = n->Add<EffectHolder<AirAttackAnimationFunctions>>(std::move(effect));
  auto& e = holder->Get();
  Clip clip;
  clip.length = 1.15f;
  AddPlane(*n, e.look, e.toEnemy_, clip, 0.6f, clip.length);
  Node* bomb = Image(*n, "Bomb", "missile", {30, 30}, {16, 48});
  bomb->rect.rotation = e.toEnemy_ ? 0 : 180;
  clip.tracks.push_back(Curve("Bomb", Property::Scale, {{0, 1.6f}, {0.38f, 1.6f}, {0.6f, 0.5f}}));
  clip.tracks.push_back(Curve("Bomb", Property::Alpha, {{0, 0}, {0.38f, 0}, {0.42f, 1}, {0.58f, 1}, {0.6f, 0}}));
  clip.events = {
      {0.02f, "StartPlaneSound"}, {0.55f, "RemoveAttackMark"}, {0.6f, "Explosion"}, {clip.length, "Destroy"}};
  PlayPlaneStrike(*n, std::move(clip), e);
}

void GameScreen::PlayTripleAttackUnit(std::unique_ptr<TripleAttackUnitAnimationFunctions> effect) {
  Node* n = EffectAt(effect->toEnemy_, RowCol(effect->row_, effect->col_), "TripleAttackUnit");
  if (!n) return;
  auto* holder = n->Add<EffectHolder<TripleAttackUnitAnimationFunctions>>(std::move(effect));
  auto& e = holder->Get();
  Clip clip;
  clip.length = 1.15f;
  AddPlane(*n, e.look, e.toEnemy_, clip, 0.5f, clip.length);
  Node* missile = Image(*n, "Missile", "missile", {30, 30}, {22, 66});
  missile->rect.rotation = e.toEnemy_ ? 0 : 180;
  clip.tracks.push_back(Curve("Missile", Property::Scale, {{0, 1.5f}, {0.45f, 1.5f}, {0.72f, 0.45f}}));
  clip.tracks.push_back(Curve("Missile", Property::Alpha, {{0, 0}, {0.45f, 0}, {0.48f, 1}, {0.7f, 1}, {0.72f, 0}}));
  clip.events = {
      {0.02f, "StartPlaneSound"}, {0.68f, "RemoveAttackMark"}, {0.72f, "Explosion"}, {clip.length, "Destroy"}};
  PlayPlaneStrike(*n, std::move(clip), e);
}

void GameScreen::PlayAtomicAttack(std::unique_ptr<AtomicAttackAnimationFunctions> effect) {
  Node* n = EffectAt(effect->toEnemy_, RowCol(effect->row_, effect->col_), "AtomicAttack");
  if (!n) return;
  auto* holder = n->Add<EffectHolder<AtomicAttackAnimationFunctions>>(std::move(effect));
  auto& e = holder->Get();
  Image(*n, "Bomb", "bomb", {30, 30}, {72, 72});
  Clip clip;
  clip.length = 1.25f;
  clip.tracks.push_back(Curve("Bomb", Property::Scale, {{0, 3.0f}, {1.0f, 0.55f, Ease::In}}));
  clip.tracks.push_back(Curve("Bomb", Property::Rotation, {{0, 0}, {1.0f, 200}}));
  clip.tracks.push_back(Curve("Bomb", Property::Alpha, {{0, 0}, {0.2f, 1}, {0.98f, 1}, {1.0f, 0}}));
  clip.events = {{1.0f, "Explosion"}, {clip.length, "Destroy"}};
  auto& animator = n->GetAnimator();
  animator.AddState("Play", clip);
  animator.On("Explosion", [&e] { e.Explosion(); });
  animator.On("Destroy", [&e] { e.Destroy(); });
}

void GameScreen::PlayBurstAttack(std::unique_ptr<BurstAttackAnimationFunctions> effect) {
  Node* n = EffectAt(effect->toEnemy_, RowCol(effect->row_, effect->col_), "BurstAttack");
  if (!n) return;
  auto* holder = n->Add<EffectHolder<BurstAttackAnimationFunctions>>(std::move(effect));
  auto& e = holder->Get();
  // The plane strafes the column from the top down; each square is hit as it passes.
  Node* shadow = Image(*n, "Shadow", e.look.shadowImage, {48, 54}, {118, 118});
  shadow->rect.rotation = 180;
  Node* plane = Image(*n, "Plane", e.look.planeImage, {30, 30}, {132, 132});
  plane->rect.rotation = 180;
  Node* tracers = Image(*n, "Tracers", "bullet", {30, 30}, {12, 36});
  Clip clip;
  clip.length = 1.7f;
  const float v = 520;  // px per second
  const float start = -2 * kCell - 380;
  auto y = [&](float t) { return start + v * t; };
  clip.tracks.push_back(Curve("Plane", Property::PositionY, {{0, y(0) + 30}, {clip.length, y(clip.length) + 30}}));
  clip.tracks.push_back(Curve("Shadow", Property::PositionY, {{0, y(0) + 54}, {clip.length, y(clip.length) + 54}}));
  clip.tracks.push_back(Curve("Tracers", Property::PositionY, {{0, y(0) + 110}, {clip.length, y(clip.length) + 110}}));
  clip.tracks.push_back(Curve("Tracers", Property::Alpha, {{0, 0}, {0.55f, 0}, {0.6f, 1}, {1.25f, 1}, {1.3f, 0}}));
  for (const char* part : {"Plane", "Shadow"})
    clip.tracks.push_back(
        Curve(part, Property::Alpha, {{0, 0}, {0.15f, 1}, {clip.length - 0.2f, 1}, {clip.length, 0}}));
  clip.events.push_back({0.02f, "StartPlaneSound"});
  clip.events.push_back({0.55f, "StartMachineGunSound"});
  for (int p = 0; p < 5; ++p) {
    // The tracers land when the plane's guns reach the square.
    const float t = ((p - 2) * kCell - start - 110 + 30) / v;
    clip.events.push_back({t, "Explosion" + std::to_string(p + 1)});
  }
  clip.events.push_back({clip.length, "Destroy"});
  auto& animator = n->GetAnimator();
  animator.AddState("Play", clip);
  animator.On("StartPlaneSound", [&e] { e.StartPlaneSound(); });
  animator.On("StartMachineGunSound", [&e] { e.StartMachineGunSound(); });
  animator.On("Explosion1", [&e] { e.Explosion1(); });
  animator.On("Explosion2", [&e] { e.Explosion2(); });
  animator.On("Explosion3", [&e] { e.Explosion3(); });
  animator.On("Explosion4", [&e] { e.Explosion4(); });
  animator.On("Explosion5", [&e] { e.Explosion5(); });
  animator.On("Destroy", [&e] { e.Destroy(); });
  (void)plane;
  (void)tracers;
  (void)shadow;
}

namespace {

// A one-shot sprite that grows and fades, then removes itself.
void Burst(Node& at, const engine::Clock& clock, float speed, const std::string& sprite, Vec2 size, float fromScale,
           float toScale, float length) {
  Node* n = Image(at, "Sprite", sprite, {30, 30}, size);
  Clip clip;
  clip.length = length;
  clip.tracks.push_back(Curve("", Property::Scale, {{0, fromScale}, {length, toScale, Ease::Out}}));
  clip.tracks.push_back(Curve("", Property::Alpha, {{0, 1}, {length * 0.5f, 0.9f}, {length, 0}}));
  n->GetAnimator().AddState("Play", clip);
  n->GetAnimator().speed = speed;
  at.Add<DeleteObjectDelay>(clock, 2.0 / speed);
}

}  // namespace

void GameScreen::ShowHitBlast(bool toEnemy, RowCol cell, bool atomic) {
  Node* n = EffectAt(toEnemy, cell, atomic ? "AtomicExplosion" : "Explosion");
  if (!n) return;
  if (atomic)
    Burst(*n, *engine_.clock, gm_.Pacing().Speed(), "explosion_big", {240, 240}, 0.4f, 1.5f, 0.7f);
  else
    Burst(*n, *engine_.clock, gm_.Pacing().Speed(), "explosion", {120, 120}, 0.4f, 1.1f, 0.35f);
}

void GameScreen::ShowMissSplash(bool toEnemy, RowCol cell) {
  Node* n = EffectAt(toEnemy, cell, "MissScript");
  if (n) Burst(*n, *engine_.clock, gm_.Pacing().Speed(), "splash", {60, 60}, 0.6f, 1.1f, 0.45f);
}

void GameScreen::ShowExplosionSinHumo(bool toEnemy, RowCol cell) {
  Node* n = EffectAt(toEnemy, cell, "ExplosionSinHumo");
  if (n) Burst(*n, *engine_.clock, gm_.Pacing().Speed(), "explosion", {120, 120}, 0.3f, 0.9f, 0.35f);
}

// ---- Animation parameters and the fade -----------------------------------------------

void GameScreen::SetInteger(const std::string& name, int value) { root_->GetAnimator().SetInteger(name, value); }

void GameScreen::SetTrigger(const std::string& name) {
  if (name == "Restart") {
    // A new match: its clips play at the pacing's speed, which the match has just read.
    root_->GetAnimator().speed = boards_->GetAnimator().speed = gm_.Pacing().Speed();
    // Back to the start of the graph at once; a trigger left set in the idle state would
    // fire later at the wrong moment.
    root_->GetAnimator().ResetTrigger("ChangeTurn");
    for (const char* trigger : {"UsePowerUp", "PowerUpAttackDefined"}) root_->GetAnimator().ResetTrigger(trigger);
    curtainAlpha_ = 0;
    root_->GetAnimator().Play("Idle");
    boards_->GetAnimator().Play("Still");
    SetSwap(0);
    return;
  }
  if (name == "Shake" || name == "LongShake")
    boards_->GetAnimator().SetTrigger(name);
  else
    root_->GetAnimator().SetTrigger(name);
}


// ---- Drawing the state ----------------------------------------------------------------

namespace {

// How long the atomic and burst aiming marks stay before their own animation removes
// them: until their attack has landed.
constexpr double kAtomicMarkTime = 1.3;
constexpr double kBurstMarkTime = 1.5;
constexpr float kSunkXSize = 84;
const engine::Color kHitRed{1, 0.16f, 0.12f, 0.95f};

// A cell's marks are made the first time they are needed: an untouched board is only
// its hundred cells.
template <typename Make>
Node* Wanted(Node*& slot, bool wanted, Make make) {
  if (!wanted) {
    if (slot && slot->ActiveSelf()) slot->SetActive(false);
    return nullptr;
  }
  if (!slot) slot = make();
  if (!slot->ActiveSelf()) slot->SetActive(true);
  return slot;
}

// `flameTime` drives the fire and smoke: it stands still while they should rest.
void SyncCell(Node& marks, Node& aims, CellView& v, Square& s, double now, double flameTime, float speed) {
  const Vec2 c = CellCentre(s.row_, s.col_);
  auto name = [&s](const char* kind) {
    return std::string(kind) + std::to_string(s.row_) + "_" + std::to_string(s.col_);
  };
  // The row-and-column highlight is short-lived: its nodes go with it.
  if (s.temporalMarkBackgroundColor.a > 0) {
    if (!v.highlight) v.highlight = Image(*v.cell, "Highlight", "row_col_highlight", {30, 30}, {kCell, kCell});
    v.highlight->GetImage().color = s.temporalMarkBackgroundColor;
  } else if (v.highlight) {
    v.highlight->Destroy();
    v.highlight = nullptr;
  }
  if (Node* bg = Wanted(v.ultimateBg, s.isUltimateMarked, [&] {
        Node* n = Image(marks, name("Mark_"), "", c, {kCell - 2, kCell - 2});
        v.x = Image(*n, "X", "mark_miss", {29, 29}, {56, 56});
        return n;
      })) {
    bg->GetImage().color = s.ultimateMarkBackgroundColor;
    // Each final mark has its own shape: a splash for a miss, a bold X under a sunk ship,
    // a small soft dot for the water uncovered around it.
    const char* sprite = s.isSurrounding ? "mark_water" : s.isEmpty_ ? "mark_miss" : "mark_hit_x";
    if (v.x->GetImage().sprite != sprite) v.x->GetImage().sprite = sprite;
    v.x->GetImage().color = s.xColor;
    // A sunk ship lies over its X: the X spans the whole square, so its arms stand out
    // beside even the narrow one-square hull.
    const float size = s.isEmpty_ ? 56 : kSunkXSize;
    if (v.x->rect.size.x != size) v.x->rect.size = {size, size};
  }
  const bool burning = s.explosion != BurningEffect::None;
  const int phase = s.row_ * 3 + s.col_ * 7;
  static const char* const kFire[] = {"fire_0", "fire_1", "fire_2", "fire_3"};
  // A hit reads as fire over a red X, a shape no miss has.
  // Drawn across the square, so its arms show beside the flame.
  Wanted(v.hitX, burning, [&] { return Image(marks, name("HitX_"), "mark_hit_x", c, {76, 76}, kHitRed); });
  if (Node* fire = Wanted(v.fire, burning, [&] {
        Node* n = Image(marks, name("Fire_"), "fire_0", c + Vec2{0, -6}, {kCell, kCell});
        n->layering = Node::Layering::Apart;  // it flickers all the time
        return n;
      })) {
    const char* frame = kFire[(static_cast<int>(flameTime * 8) + phase) % 4];
    if (fire->GetImage().sprite != frame) fire->GetImage().sprite = frame;
  }
  if (Node* smoke = Wanted(v.smoke, burning, [&] {
        Node* n = Image(marks, name("Smoke_"), "smoke", c, {56, 56});
        n->layering = Node::Layering::Apart;
        return n;
      })) {
    const float t = static_cast<float>(std::fmod(flameTime * 0.7 + phase * 0.13, 1.0));
    smoke->rect.position = c + Vec2{6.0f * std::sin(t * 6), -12 - 34 * t};
    smoke->rect.scale = {0.6f + 0.6f * t, 0.6f + 0.6f * t};
    smoke->GetImage().color = {1, 1, 1, 0.55f * (1 - t)};
  }
  Wanted(v.range, s.rangeEffectShown, [&] { return Image(aims, name("Range_"), "range_cell", c, {kCell, kCell}); });

  // The plain aiming mark shrinks away once its removal has started.
  if (s.attackMark.removals != v.aimRemovals) {
    v.aimRemovals = s.attackMark.removals;
    v.aimRemovedAt = now;
  }
  const bool removing = v.aimRemovedAt >= 0 && now - v.aimRemovedAt < 0.25;
  const bool aimShown = s.attackMark.shown && (v.aimRemovedAt < 0 || removing);
  if (Node* aim = Wanted(v.aim, aimShown, [&] { return Image(aims, name("Aim_"), "mark_aim", c, {kCell, kCell}); })) {
    const float k = removing ? static_cast<float>(1 - (now - v.aimRemovedAt) / 0.25) : 1.0f;
    aim->GetImage().color = s.attackMark.color.WithAlpha(k);
    const float pulse = removing ? 0.6f + 0.4f * k : 1.0f + 0.06f * static_cast<float>(std::sin(now * 9));
    aim->rect.scale = {pulse, pulse};
  }

  // The atomic and burst marks blink while their attack comes in; the end of their
  // animation removes them from the cell (RemoveAtomicMark / RemoveBurstMark).
  if (s.atomicAttackMark.shown && v.atomicShownAt < 0) v.atomicShownAt = now;
  if (s.atomicAttackMark.shown && now - v.atomicShownAt >= kAtomicMarkTime / speed) s.RemoveAtomicMark();
  if (!s.atomicAttackMark.shown) v.atomicShownAt = -1;
  if (s.burstMark.shown && v.burstShownAt < 0) v.burstShownAt = now;
  if (s.burstMark.shown && now - v.burstShownAt >= kBurstMarkTime / speed) s.RemoveBurstMark();
  if (!s.burstMark.shown) v.burstShownAt = -1;
  // Only a blinking mark needs the blink (a sine per cell per frame adds up).
  const float blink =
      s.atomicAttackMark.shown || s.burstMark.shown ? 0.75f + 0.25f * static_cast<float>(std::sin(now * 14)) : 1.0f;
  if (Node* atomic = Wanted(v.atomic, s.atomicAttackMark.shown, [&] {
        return Image(aims, name("Atomic_"), "mark_atomic", c, {3 * kCell, 3 * kCell});
      }))
    atomic->GetImage().color = s.atomicAttackMark.color.WithAlpha(blink);
  if (Node* burst = Wanted(v.burst, s.burstMark.shown, [&] {
        return Image(aims, name("Burst_"), "mark_burst", c, {kCell, 5 * kCell});
      }))
    burst->GetImage().color = s.burstMark.color.WithAlpha(blink);
}

// Whether the cell's look changes with time alone, so that it is drawn every frame.
bool ChangesWithTime(const CellView& v, const Square& s) {
  return s.explosion != BurningEffect::None || s.atomicAttackMark.shown || s.burstMark.shown ||
         (v.aim != nullptr && v.aim->ActiveSelf());
}

void SyncShip(CellView& v, const Square& s, Node& ships, Node& wrecks) {
  Node* layer = s.shipImage ? (s.shipImage->sunk ? &wrecks : &ships) : nullptr;
  if (v.ship && v.ship->Parent() != layer) {
    v.ship->Destroy();
    v.ship = v.shipImage = v.shadowImage = nullptr;
  }
  if (!layer) return;
  const ShipPicture& p = *s.shipImage;
  const float n = static_cast<float>(p.size);
  if (!v.ship) {
    v.ship = layer->CreateChild("Ship_" + std::to_string(s.row_) + "_" + std::to_string(s.col_));
    v.ship->rect = RectTransform::At({0, 0}, CellCentre(s.row_, s.col_), {kCell, kCell});
    const Vec2 pivot{0.5f, (kCell * n - kCell / 2) / (kCell * n)};
    v.shadowImage =
        Image(*v.ship, "Shadow", "ship_shadow_" + std::to_string(p.size), {30 + 4, 30 + 6}, {kCell, kCell * n});
    v.shipImage = Image(*v.ship, "Ship", p.skin, {30, 30}, {kCell, kCell * n});
    for (Node* part : {v.shadowImage, v.shipImage}) {
      part->rect.pivot = pivot;
      part->rect.rotation = p.rotation;
    }
  }
  v.shipImage->GetImage().color = p.shipColor;
  v.shadowImage->SetActive(p.shadowColor.has_value());
  if (p.shadowColor) v.shadowImage->GetImage().color = *p.shadowColor;
}

}  // namespace

void GameScreen::Sync(float dt) {
  const double now = engine_.Now();
  // Shrunk above a banner, a wide screen lays out a little wider, so that it still covers
  // the window's width.
  const float scale = root_->rect.scale.x;
  const float width = engine_.scene.Wide() && scale > 0 ? engine_.scene.Width() / scale : engine_.scene.Width();
  if (width != layout_.width) ApplyLayout(width);
  if (review_->Root()->ActiveSelf()) review_->Advance(dt);
  MarivoMatch* match = gm_.CurrentMatch();
  // Once a result window has come in over the boards, their fire and smoke hold still:
  // the match is over, the window hides them, and moving flames would keep the screen
  // redrawing under it for nothing.
  const bool resultIn =
      (win_->root->ActiveSelf() && win_->appear >= 1) || (lose_->root->ActiveSelf() && lose_->appear >= 1);
  if (!resultIn) flameTime_ = now;
  LayerMovingBoards();
  for (BoardView* board : {rival_.get(), mine_.get()}) {
    Grid* grid = match ? (board->enemy ? (match->rivalsGrid_ ? &*match->rivalsGrid_ : nullptr)
                                       : (match->myGrid_ ? &*match->myGrid_ : nullptr))
                       : nullptr;
    board->root->SetActive(gm_.GameLayerShown());
    if (!grid || !board->built) continue;
    // Only the cells the match touched since the last frame, and those that move by
    // themselves, in row-major order (the order their marks were always made in).
    static constexpr std::array<uint8_t, 100> kEveryCell = [] {
      std::array<uint8_t, 100> all{};
      for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
      return all;
    }();
    const std::span<const uint8_t> alsoDraw =
        board->drawWhole ? std::span<const uint8_t>(kEveryCell) : std::span<const uint8_t>(board->animated);
    board->drawWhole = false;
    board->animatedNext.clear();
    grid->TakeTouched(alsoDraw, [&](Square& s) {
      const auto i = static_cast<uint8_t>(s.row_ * 10 + s.col_);
      CellView& v = board->views[i];
      SyncCell(*board->marks, *board->aims, v, s, now, flameTime_, gm_.Pacing().Speed());
      SyncShip(v, s, *board->ships, *board->wrecks);
      if (ChangesWithTime(v, s)) board->animatedNext.push_back(i);
    });
    std::swap(board->animated, board->animatedNext);
  }

  // The HUDs: the one of the side whose turn it is fades in. Side by side, both stay once
  // the match has begun, the other side's dimmed.
  const bool hudsBegun = gm_.PlayersElements().alpha > 0 || gm_.OpponentsElements().alpha > 0;
  for (bool rival : {false, true}) {
    HudView& view = rival ? *hudRival_ : *hudPlayer_;
    const HudElements& hud = rival ? gm_.PlayersElements() : gm_.OpponentsElements();
    constexpr float kRestingHud = 0.6f;
    const float target =
        !layout_.twoStrips ? hud.alpha : (hudsBegun ? kRestingHud + (1 - kRestingHud) * hud.alpha : 0.0f);
    view.shownAlpha += (target - view.shownAlpha) * std::min(1.0f, dt * 12);
    if (std::fabs(target - view.shownAlpha) < 0.01f) view.shownAlpha = target;
    view.root->groupAlpha = view.shownAlpha;
    view.root->SetActive(view.shownAlpha > 0.001f);
    view.name->GetLabel().text = hud.nameText;
    view.avatar->GetImage().sprite = hud.avatarImage_.value_or("");
    view.avatar->SetActive(hud.avatarImage_.has_value() && !hud.avatarImage_->empty());
    view.ship->GetImage().sprite = hud.shipImage_.value_or("");
    view.ship->SetActive(hud.shipImage_.has_value() && !hud.shipImage_->empty());
    for (size_t i = 0; i < view.crosses.size(); ++i) {
      Node* ship = view.crosses[i];
      ship->SetActive(static_cast<int>(i) < hud.crossCount);
      const bool sunk = hud.shipsSunk_[i];
      ship->GetImage().color = sunk ? kSunkFleetShip : kFoam;
      Node* strike = ship->Find("Strike");
      if (strike->ActiveSelf() != sunk) strike->SetActive(sunk);
      strike->GetImage().color = hud.shipsCrosses_[i];
    }
    view.timer->SetActive(hud.hasTimer);
    view.timerBack->SetActive(hud.hasTimer);
    if (hud.hasTimer) {
      view.timer->rect.size.x = std::max(0.0f, gm_.TurnTimerBarWidth());
      const bool low = gm_.TurnTimerBarWidth() < gm_.maxTimerWidth * 0.3f;
      view.timer->GetImage().color = low ? Color::Hex("#E8413A") : kWhite;
    }
    SyncPowerUps(view, hud, !rival, now);
  }
  SyncAiming(dt, now);
  controlPanelHider_->GetImage().color =
      gm_.InGameAnimations().controlPanelHiderColor.WithAlpha(gm_.InGameAnimations().controlPanelAlpha * 0.85f);
  controlPanelHider_->GetImage().color.r = 0.04f;
  controlPanelHider_->GetImage().color.g = 0.1f;
  controlPanelHider_->GetImage().color.b = 0.2f;

  // Texts of the turn.
  SyncFleetLabels();
  const MatchStatus status = match ? match->status_ : MatchStatus::WAITING_FOR_MATCH_INFO;
  std::string statusText, hint;
  if (match && !gm_.IsMatchFinished()) {
    if (status == MatchStatus::MY_TURN && gm_.PowerUpAttack()) {
      // The aiming hint over the curtain says what to do.
    } else if (status == MatchStatus::MY_TURN) {
      statusText = gm_.Text("hud_your_turn");
    } else if (status == MatchStatus::OTHERS_TURN) {
      statusText = gm_.Text("hud_rival_turn");
      hint = match->rivalDisplayName_;
    }  // during a turn change the banner says whose turn comes
  }
  statusLabel_->GetLabel().text = statusText;
  hintLabel_->GetLabel().text = hint;
  const MatchModel* model = gm_.Model();
  std::string seal;
  if (match && model && !model->Setup().rivalSeal.empty()) {
    seal = gm_.Text("hud_seal");
    if (const size_t at = seal.find("{0}"); at != std::string::npos)
      seal.replace(at, 3, SealShown(model->Setup().rivalSeal));
  }
  if (sealLabel_->GetLabel().text != seal) sealLabel_->GetLabel().text = seal;
  const std::string& current = root_->GetAnimator().CurrentState();
  const bool bannerForPlayer = current == "OpeningPlayer" || current == "ToPlayer";
  if (Node* text = turnBanner_->Find("Text"))
    text->GetLabel().text = bannerForPlayer ? gm_.Text("hud_your_turn") : gm_.Text("hud_rival_turn");
  turnBanner_->SetActive(turnBanner_->groupAlpha > 0.01f);

  // The rival's warning slides in and out.
  const float target = gm_.OpponentsSpecialAttack().isVisible ? 1.0f : 0.0f;
  warningAlpha_ += (target - warningAlpha_) * std::min(1.0f, dt * 10);
  warning_->groupAlpha = warningAlpha_;
  warning_->SetActive(warningAlpha_ > 0.01f);
  warning_->rect.scale = {1, 0.6f + 0.4f * warningAlpha_};

  // Result windows.
  for (bool won : {true, false}) {
    WindowView& view = won ? *win_ : *lose_;
    const EndWindow& window = won ? gm_.WinWindow() : gm_.LoseWindow();
    view.root->SetActive(window.shown);
    if (!window.shown) {
      view.appear = 0;
      view.confettiSeen = 0;
      if (view.confetti) view.confetti->GetParticles().particles.clear();
      continue;
    }
    view.appear = std::min(1.0f, view.appear + dt / 0.25f);
    const float ease = 1 - (1 - view.appear) * (1 - view.appear);
    view.root->groupAlpha = ease;
    if (Node* panel = view.root->Find("Panel")) panel->rect.scale = {0.9f + 0.1f * ease, 0.9f + 0.1f * ease};
    view.coins->GetLabel().text = std::to_string(window.coinsEarned);
    // Texts in the player's language, read when shown (the table loads after the screen).
    view.title->GetLabel().text = gm_.Text(won ? "win_title" : "lose_title");
    view.coinsTitle->GetLabel().text = gm_.Text("coins_earned");
    SetFittedLabel(view.rewardedLabel, gm_.Text("double_coins"), 32);
    SetFittedLabel(view.againLabel, gm_.Text("play_again"), 32);
    SetFittedLabel(view.menuLabel, gm_.Text("main_menu"), 32);
    SetFittedLabel(view.reviewLabel, gm_.Text("review_button"), 32);
    const MatchModel* model = gm_.Model();
    const bool sealed = model && !model->Setup().rivalSeal.empty() && model->Setup().rivalSalt.size() >= 8;
    if (view.fleetCheck->ActiveSelf() != sealed) view.fleetCheck->SetActive(sealed);
    if (sealed) {
      std::string line = gm_.Text("end_fleet_check");
      if (const size_t at = line.find("{0}"); at != std::string::npos)
        line.replace(at, 3, model->Setup().rivalSalt.substr(0, 8));
      if (Node* label = view.fleetCheck->Find("Label"); label->GetLabel().text != line) label->GetLabel().text = line;
    }
    view.summary->Sync(gm_.Summary(), window.avatarImage.value_or(""), gm_.PlayersElements().avatarImage_.value_or(""),
                       [this](const std::string& key) { return gm_.Text(key); });
    view.avatar->GetImage().sprite = window.avatarImage.value_or("");
    if (view.ship) view.ship->GetImage().sprite = window.shipImage.value_or("");
    view.rewarded->SetActive(window.HasRewardedButton());
    view.rewarded->GetImage().color = {1, 1, 1, window.rewardedImageAlpha};
    // The video picture greys with the button: a bright icon on a spent button still
    // looks like an offer.
    view.rewardedIcon->GetImage().color = {1, 1, 1, window.rewardedImageAlpha};
    view.rewarded->GetButton().interactable = window.rewardedEnabled;
    view.rewardedLabel->GetLabel().color = {1, 1, 1, window.rewardedTextAlpha};
    if (view.confetti && window.confettiObject != view.confettiSeen) {
      view.confettiSeen = window.confettiObject;
      if (window.confettiObject > 0) view.confetti->GetParticles().Burst(*engine_.random, 120);
    }
  }
}

// ---- Power-ups ------------------------------------------------------------------------

namespace {

// The curtain's sizes are in units of the big board: the hole is measured in fifths of a
// cell and the reticle in pairs of cells, so each frames the squares its attack may use.
constexpr float kHoleUnit = kCell / 5;
constexpr float kFrameUnit = 2 * kCell;
constexpr int kCurtainOrder = 61;
constexpr int kOverCurtainOrder = 63;

}  // namespace

void GameScreen::BuildAiming() {
  curtain_ = root_->CreateChild("PowerUpCurtain");
  curtain_->rect = RectTransform::Stretch();
  curtain_->overrideSorting = true;
  curtain_->sortingOrder = kCurtainOrder;
  curtainHole_ = curtain_->CreateChild("Hole");
  curtainHole_->rect = RectTransform::At({0, 0}, kBigCentre, {600, 600});
  auto& hole = curtain_->GetHole();
  hole.hole = curtainHole_;
  hole.color = {0.01f, 0.03f, 0.07f, 0.72f};
  atomicOverlay_ = Image(*curtain_, "AtomicOverlay", "atomic_overlay", {360, 640}, {720, 1280});
  Image(*curtain_, "BigFrame", "reticle_frame", kBigCentre, {640, 640});
  Image(*curtain_, "Frame", "reticle_frame", kBigCentre, {600, 600});
  curtain_->SetActive(false);

  Node* over = root_->CreateChild("OverCurtain");
  over->rect = RectTransform::Stretch();
  over->overrideSorting = true;
  over->sortingOrder = kOverCurtainOrder;
  // Beside the small board, where the turn's status stands otherwise.
  aimHint_ = Text(*over, "AimHint", "", {528, 1000}, {360, 96}, 30, true, kFoam);
  aimHint_->GetLabel().wrap = true;
  missiles_ = over->CreateChild("Missiles");
  missiles_->rect = RectTransform::At({0, 0}, {528, 1126}, {300, 100});
}

Node* GameScreen::PowerUpButtonNode(int slot) const {
  Node* icons = hudPlayer_ ? hudPlayer_->powerUps : nullptr;
  if (!icons || slot < 0 || slot >= icons->ChildCount()) return nullptr;
  Node* n = icons->Child(slot);
  return n->IsDestroyed() ? nullptr : n;
}

void GameScreen::SyncPowerUps(HudView& view, const HudElements& hud, bool playersButtons, double now) {
  Node& icons = *view.powerUps;
  // Rebuilt when the list changes size; the player's are buttons named by slot.
  if (icons.ChildCount() != static_cast<int>(hud.powerUpList.size())) {
    icons.DestroyChildren();
    const float n = static_cast<float>(hud.powerUpList.size());
    for (size_t i = 0; i < hud.powerUpList.size(); ++i) {
      const float x = 668 - 82 * (n - 1 - static_cast<float>(i));
      // The touch area is taller than the picture, so a thumb finds it.
      Node* button = icons.CreateChild(std::to_string(i));
      button->rect = RectTransform::At({0, 0}, {x, 92}, {80, 100});
      if (playersButtons) {
        button->GetImage().color = {1, 1, 1, 0};
        const int slot = static_cast<int>(i);
        button->GetButton().onClick = [this, slot] { gm_.PressPowerUp(slot); };
      }
      Image(*button, "Pressed", "powerup_slot", {40, 50}, {92, 92}, kWhite)->SetActive(false);
      Image(*button, "Slot", "powerup_slot", {40, 50}, {76, 76});
      Image(*button, "Glow", "slot_selector", {40, 50}, {92, 92}, kAccent)->SetActive(false);
      Image(*button, "Icon", "", {40, 50}, {62, 62});
      Node* dial = Image(*button, "Cooldown", "cooldown_ring", {40, 50}, {76, 76}, {0.02f, 0.05f, 0.1f, 0.6f});
      dial->GetImage().fillMethod = engine::FillMethod::Radial;
      Text(*button, "Count", "", {40, 50}, {76, 76}, 32, true, kWhite);
    }
  }
  const float pulse = 0.55f + 0.45f * static_cast<float>(std::sin(now * 5));
  for (size_t i = 0; i < hud.powerUpList.size() && static_cast<int>(i) < icons.ChildCount(); ++i) {
    const PowerUpInGame& p = hud.powerUpList[i];
    Node* button = icons.Child(static_cast<int>(i));
    if (button->IsDestroyed()) continue;
    if (button->button()) button->GetButton().interactable = p.clickable;
    // A pressed button lies above the curtain while its attack is aimed.
    button->overrideSorting = p.sortingOrder != PowerUpInGame::kSortingOrder;
    button->sortingOrder = p.sortingOrder;
    Node* icon = button->Find("Icon");
    icon->GetImage().sprite = p.sprite;
    icon->SetActive(p.iconShown && !p.sprite.empty());
    icon->GetImage().greyOut = p.cooldownShown ? 0.7f : 0.0f;
    button->Find("Pressed")->SetActive(p.pressedEffectShown);
    Node* glow = button->Find("Glow");
    glow->SetActive(p.shineShown);
    glow->GetImage().color = kAccent.WithAlpha(pulse);
    Node* dial = button->Find("Cooldown");
    dial->SetActive(p.cooldownShown);
    dial->GetImage().fillAmount = p.cooldownFill;
    Node* count = button->Find("Count");
    count->SetActive(p.cooldownShown);
    count->GetLabel().text = std::to_string(p.coldown_);
    button->Find("Slot")->GetImage().color = p.status_ == PowerUpStatus::EMPTY ? Color{1, 1, 1, 0.45f} : kWhite;
  }
}

void GameScreen::SyncAiming(float /*dt*/, double now) {
  const PowerUpBlackCurtain& c = gm_.Curtain();
  const bool shown = curtainAlpha_ > 0.01f && gm_.GameLayerShown();
  if (curtain_->ActiveSelf() != shown) curtain_->SetActive(shown);
  if (shown) {
    curtain_->groupAlpha = curtainAlpha_;
    // In units of the rival's board, at the size it is drawn.
    const float unit = layout_.big.scale;
    curtainHole_->rect.size = {c.holeScale.x * kHoleUnit * unit, c.holeScale.y * kHoleUnit * unit};
    const float pulse = 1 + 0.025f * static_cast<float>(std::sin(now * 6));
    Node* big = curtain_->Find("BigFrame");
    Node* frame = curtain_->Find("Frame");
    const Vec2 size{c.frameSize.x * kFrameUnit * unit, c.frameSize.y * kFrameUnit * unit};
    frame->rect.size = size;
    big->rect.size = {size.x * pulse + 36 * unit, size.y * pulse + 36 * unit};
    big->GetImage().color = c.frameColor.WithAlpha(0.3f);
    frame->GetImage().color = c.frameColor;
    big->SetActive(c.reticleShown);
    frame->SetActive(c.reticleShown);
    atomicOverlay_->SetActive(gm_.AtomicScreenEffectShown());
  }
  static const char* const kHints[] = {"", "hud_aim_triple", "hud_aim_atomic", "hud_aim_burst"};
  const int type = static_cast<int>(gm_.NextPowerUpAttackType());
  const bool hinting = shown && gm_.PowerUpAttack() && c.reticleShown && type >= 1 && type <= 3;
  aimHint_->SetActive(hinting);
  if (hinting) {
    aimHint_->GetLabel().text = gm_.Text(kHints[type]);
    aimHint_->GetLabel().color = c.frameColor;
  }
  // The missile counter: one per square still to choose, dimmed as each is spent.
  const MissilePanel& panel = gm_.Missiles();
  const bool counting = panel.shown && shown;
  missiles_->SetActive(counting);
  if (!counting) return;
  if (missiles_->ChildCount() != 2 * static_cast<int>(panel.missileList.size())) {
    missiles_->DestroyChildren();
    const float n = static_cast<float>(panel.missileList.size());
    for (size_t i = 0; i < panel.missileList.size(); ++i) {
      const Vec2 at{150 + (static_cast<float>(i) - (n - 1) / 2) * 64, 50};
      // A faint outline stays where a spent missile was, so the count still reads.
      Image(*missiles_, "Socket_" + std::to_string(i), "missile", at, {34, 98}, kSky.WithAlpha(0.18f));
      Image(*missiles_, "Missile_" + std::to_string(i), "missile", at, {30, 90});
    }
  }
  for (size_t i = 0; i < panel.missileList.size() && static_cast<int>(i) < missiles_->ChildCount(); ++i) {
    Node* missile = missiles_->Find("Missile_" + std::to_string(i));
    if (!missile) continue;
    if (!missile->IsDestroyed()) missile->GetImage().color = panel.missileList[i] ? Color{0, 0, 0, 0.2f} : kWhite;
  }
}

}  // namespace Marivo
