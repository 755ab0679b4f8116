#include "game/frontend/coach_marks.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/economy/saved_state.h"
#include "game/ui/layers.h"
#include "game/match/match_engine.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

constexpr CoachTip kPreMatchTips[] = {CoachTip::Drag, CoachTip::Rotate, CoachTip::Random, CoachTip::Ready};
constexpr CoachTip kMatchTips[] = {CoachTip::Fire, CoachTip::Timer, CoachTip::HitAgain, CoachTip::PowerUps};
// Over the match's result windows and curtains, under the front end's popups.
constexpr int kSortingOrder = 70;

}  // namespace

bool CoachMarks::GuidanceDone(CoachTip tip) const { return saved_.TipsDone(InMatch(tip)); }

void CoachMarks::Offer(CoachTip tip) {
  if (WasShown(tip) || GuidanceDone(tip)) return;
  if (std::find(queue_.begin(), queue_.end(), tip) != queue_.end()) return;
  queue_.push_back(tip);
}

std::optional<CoachTip> CoachMarks::Current() const {
  for (CoachTip tip : queue_)
    if (!WasShown(tip) && !GuidanceDone(tip)) return tip;
  return std::nullopt;
}

std::optional<CoachTip> CoachMarks::Current(bool inMatch) const {
  for (CoachTip tip : queue_)
    if (InMatch(tip) == inMatch && !WasShown(tip) && !GuidanceDone(tip)) return tip;
  return std::nullopt;
}

void CoachMarks::MarkShown(CoachTip tip) {
  shown_ |= Bit(tip);
  queue_.erase(std::remove(queue_.begin(), queue_.end(), tip), queue_.end());
  const auto& group = InMatch(tip) ? kMatchTips : kPreMatchTips;
  if (std::all_of(std::begin(group), std::end(group), [this](CoachTip t) { return WasShown(t); }) &&
      !GuidanceDone(tip)) {
    saved_.StoreTipsDone(InMatch(tip));
  }
}

void CoachMarks::Dismiss(CoachTip tip) {
  if (std::find(queue_.begin(), queue_.end(), tip) != queue_.end() && !WasShown(tip)) MarkShown(tip);
}

void CoachMarks::Dismiss() {
  if (auto tip = Current()) Dismiss(*tip);
}

void CoachMarks::Skip(CoachTip /*tip*/) {
  for (CoachTip t : kPreMatchTips) MarkShown(t);
  for (CoachTip t : kMatchTips) MarkShown(t);
}

void CoachMarks::Skip() {
  if (auto tip = Current()) Skip(*tip);
}

void CoachMarks::ShowAgain() {
  shown_ = 0;
  queue_.clear();
  saved_.ResetTips();
}

const char* CoachMarks::TextKey(CoachTip tip) {
  switch (tip) {
    case CoachTip::Drag:
      return "tip_drag";
    case CoachTip::Rotate:
      return "tip_rotate";
    case CoachTip::Random:
      return "tip_random";
    case CoachTip::Ready:
      return "tip_ready";
    case CoachTip::Fire:
      return "tip_fire";
    case CoachTip::Timer:
      return "tip_timer";
    case CoachTip::HitAgain:
      return "tip_hit_again";
    case CoachTip::PowerUps:
      return "tip_powerups";
  }
  return "";
}

// ---- The view ---------------------------------------------------------------------------

CoachMarkView::CoachMarkView(engine::Engine& engine, CoachMarks& marks, MatchEngine& match)
    : engine_(engine), marks_(marks), match_(match) {
  root_ = ui::Group(engine_.scene.Root(), "CoachMarks");
  root_->overrideSorting = true;
  root_->sortingOrder = kSortingOrder;
  // A ring around what the tip explains, four corner brackets that keep their stroke at
  // any size and shape (one stretched picture went thick around the board and broke up
  // around the thin timer bar); it never takes the pointer.
  ring_ = root_->CreateChild("Ring");
  ring_->rect = RectTransform::At({0, 0}, {0, 0}, {100, 100});
  // Each copy of the bracket is turned to face its corner of the ring.
  const struct {
    const char* name;
    Vec2 anchor;
    float rotation;
  } kCorners[] = {{"TopLeft", {0, 0}, 0}, {"TopRight", {1, 0}, -90}, {"BottomRight", {1, 1}, 180},
                  {"BottomLeft", {0, 1}, 90}};
  for (const auto& c : kCorners) {
    Node* corner = ui::Image(*ring_, c.name, "coach_corner", {0, 0}, {48, 48}, ui::kAccent);
    corner->rect.anchorMin = corner->rect.anchorMax = c.anchor;
    corner->rect.rotation = c.rotation;
  }
  SizeRing({100, 100});
  bubble_ = ui::Image(*root_, "Bubble", "panel", {360, 640}, {576, 316});
  text_ = ui::Text(*bubble_, "Text", "", {288, 100}, {528, 168}, 28, true, ui::kFoam, engine::HAlign::Center, true);
  ui::Button(
      *bubble_, "Ok", "button_primary", {148, 258}, {300, 88}, "tip_ok",
      [this] {
        if (shown_) marks_.Dismiss(*shown_);
      },
      30);
  ui::Button(
      *bubble_, "Skip", "button_secondary", {428, 258}, {300, 88}, "tip_skip",
      [this] {
        if (shown_) marks_.Skip(*shown_);
      },
      30);
  root_->SetActive(false);
  engine_.updates.Add(this, 40, [this](float) { Sync(); });
}

CoachMarkView::~CoachMarkView() {
  engine_.updates.RemoveAll(this);
  root_->Destroy();
}

void CoachMarkView::OfferWhatIsReached() {
  Node& scene = engine_.scene.Root();
  const Node* preMatch = scene.Find("PreMatch");
  const Node* window = scene.Find("PreMatch/PowerUpWindow");
  if (preMatch && preMatch->ActiveInHierarchy() && !(window && window->ActiveInHierarchy()))
    for (CoachTip tip : kPreMatchTips) marks_.Offer(tip);
  const MarivoMatch* match = match_.CurrentMatch();
  if (!match || match->status_ != MatchStatus::MY_TURN) {
    tappedBeforeTurn_ = match ? TappedShots() : 0;
    return;
  }
  // Aiming a power-up follows the power-up tip.
  if (match_.PowerUpAttack()) marks_.Dismiss(CoachTip::PowerUps);
  if (!match_.GameLayerShown() || match_.IsMatchFinished() || match_.PowerUpAttack()) return;
  // Asked for even when the turn's shot is already on its way: the board takes a tap in
  // the turn's first frame, before this has run.
  marks_.Offer(CoachTip::Fire);
  marks_.Offer(CoachTip::Timer);
  // The fire tip goes once the player has fired by a tap in its turn, drawn or not yet:
  // the tip was followed. A shot the timer fired leaves it up.
  if (TappedShots() > tappedBeforeTurn_) marks_.Dismiss(CoachTip::Fire);
  if (!match->clickTime_) return;
  const auto& attacks = match_.Stats().attacks;
  if (!attacks.empty() && attacks.back().byPlayer && attacks.back().shipSquaresHit > 0)
    marks_.Offer(CoachTip::HitAgain);
  const auto& powerUps = match_.OpponentsElements().powerUpList;
  if (std::any_of(powerUps.begin(), powerUps.end(), [](const PowerUpInGame& p) { return p.clickable; }))
    marks_.Offer(CoachTip::PowerUps);
}

void CoachMarkView::SizeRing(Vec2 size) {
  ring_->rect.size = size;
  // Larger brackets around larger targets, within what reads on a thin bar and a board.
  const float side = std::clamp(std::min(size.x, size.y) / 8, 40.0f, 72.0f);
  // The bracket's corner lies 6/48 of its picture in from the top left.
  const float inset = side * (0.5f - 6.0f / 48);
  for (const auto& child : ring_->Children()) {
    const Vec2 anchor = child->rect.anchorMin;
    child->rect.size = {side, side};
    child->rect.position = {anchor.x > 0 ? -inset : inset, anchor.y > 0 ? -inset : inset};
  }
}

int CoachMarkView::TappedShots() const { return match_.Stats().shotsByPlayer - match_.Stats().autoShotsByPlayer; }

void CoachMarkView::Layout(const Box& box) {
  bubble_->rect.position = box.centre;
  bubble_->rect.size = box.size;
  const float w = box.size.x, h = box.size.y;
  text_->rect.position = {w / 2, (h - 88) / 2};
  text_->rect.size = {w - 48, h - 136};
  // The two buttons on the bubble's lower edge, the only parts that take the pointer.
  bubble_->Find("Ok")->rect.position = {w / 2 - 160, h - 58};
  bubble_->Find("Skip")->rect.position = {w / 2 + 160, h - 58};
}

bool CoachMarkView::Place(CoachTip tip) {
  Node& scene = engine_.scene.Root();
  auto front = [&](const char* path) {
    const Node* n = scene.Find(path);
    return n && n->ActiveInHierarchy();
  };
  const char* target = nullptr;
  Box bubble;
  if (!CoachMarks::InMatch(tip)) {
    if (!front("PreMatch") || front("PreMatch/PowerUpWindow")) return false;
    if (preMatchHintWarns && preMatchHintWarns()) return false;
    // Over the profile row, clear of the board, the buttons and the avatar's and skin's centres.
    bubble = {{360, 246}, {672, 232}};
    target = tip == CoachTip::Random ? "PreMatch/Random" : tip == CoachTip::Ready ? "PreMatch/Ready" : "PreMatch/Board";
  } else {
    // Only in the player's own turn: the rival's turn hides the HUD the tips point at.
    // Nor while a power-up is aimed: the aiming view is the whole screen, with its own hint.
    const MarivoMatch* match = match_.CurrentMatch();
    if (!front("GameScreen") || !match_.GameLayerShown() || match_.ResultShown() || !match ||
        match->status_ != MatchStatus::MY_TURN || match_.PowerUpAttack())
      return false;
    // Over the small board and the turn's status, clear of the big board's squares and
    // above the leave button.
    bubble = {{360, 1026}, {672, 236}};
    // Side by side (a wide window): under the player's board, between it and the leave
    // button, clear of the rival's board.
    const Node* mine = scene.Find("GameScreen/Boards/MyBoard");
    const Node* leave = scene.Find("GameScreen/Leave");
    if (engine_.scene.Wide() && mine && leave) {
      const float bottom = mine->WorldCenter().y + mine->ComputedSize().y / 2 * mine->WorldTransform().ScaleFactors().y;
      const float top = leave->WorldCenter().y - leave->ComputedSize().y / 2 * leave->WorldTransform().ScaleFactors().y;
      bubble.centre = {mine->WorldCenter().x, (bottom + top) / 2};
    }
    target = tip == CoachTip::Timer      ? "GameScreen/Hud/PlayerHud/TimerBack"
             : tip == CoachTip::PowerUps ? "GameScreen/Hud/PlayerHud/PowerUps"
                                         : "GameScreen/Boards/RivalBoard";
  }
  if (bubble_->rect.position != bubble.centre) Layout(bubble);
  const Node* t = scene.Find(target);
  const bool ringed = t && t->ActiveInHierarchy();
  if (ring_->ActiveSelf() != ringed) ring_->SetActive(ringed);
  if (ringed) {
    Vec2 centre = t->WorldCenter();
    Vec2 size =
        std::string(target).find("Board") != std::string::npos ? Vec2{652, 652} : t->ComputedSize() + Vec2{24, 24};
    // A board drawn larger or smaller than its own units (side by side) is ringed as drawn.
    if (engine_.scene.Wide()) size = size * t->WorldTransform().ScaleFactors().y;
    if (tip == CoachTip::PowerUps && t->ChildCount() > 0) {
      // The power-ups' holder fills the HUD: ring the buttons drawn in it.
      Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
      for (const auto& child : t->Children()) {
        const Vec2 c = child->WorldCenter(), half = child->ComputedSize() * 0.5f;
        low = {std::min(low.x, c.x - half.x), std::min(low.y, c.y - half.y)};
        high = {std::max(high.x, c.x + half.x), std::max(high.y, c.y + half.y)};
      }
      centre = (low + high) * 0.5f;
      size = high - low + Vec2{28, 28};
    }
    if (ring_->rect.position != centre) ring_->rect.position = centre;
    if (ring_->rect.size != size) SizeRing(size);
  }
  return true;
}

void CoachMarkView::Sync() {
  OfferWhatIsReached();
  // The first tip asked for whose screen is in front.
  std::optional<CoachTip> tip;
  for (bool inMatch : {false, true})
    if (auto t = marks_.Current(inMatch); t && Place(*t)) {
      tip = t;
      break;
    }
  shown_ = tip;
  const bool shown = tip.has_value();
  if (root_->ActiveSelf() != shown) root_->SetActive(shown);
  if (!shown) return;
  // Read each frame a tip shows, so a language picked meanwhile reaches it; written only on change.
  const std::string text = match_.Text(CoachMarks::TextKey(*tip));
  if (text_->GetLabel().text != text) text_->GetLabel().text = text;
}

}  // namespace Marivo
