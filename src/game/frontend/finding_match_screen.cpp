#include "game/frontend/finding_match_screen.h"

#include <algorithm>
#include <cmath>

#include "game/frontend/screen_flow.h"
#include "game/text/set_text.h"
#include "game/text/texts.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

using engine::Node;

namespace {

// Turns its node about the axis out of the screen (the radar's sweep).
class RotateUI final : public engine::Behaviour {
 public:
  explicit RotateUI(float speed) : rotationSpeed(speed) {}
  void Update(float dt) override { node()->rect.rotation -= rotationSpeed * dt; }
  float rotationSpeed;
};

constexpr engine::Vec2 kRadarCentre{360, 500};
constexpr float kRadarSize = 360;
// The ring shows as a band this wide round the radar's disc (98 % of its picture); the
// ring's picture is a disc of 116/128 of its size.
constexpr float kRingBand = 12;
constexpr float kRingSize = (kRadarSize * 0.98f + 2 * kRingBand) * 128 / 116;

}  // namespace

std::string CountdownClock(double secondsLeft) {
  const int whole = static_cast<int>(std::ceil(std::max(0.0, secondsLeft) - 1e-9));
  const int seconds = whole % 60;
  return std::to_string(whole / 60) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

FindingMatchScreen::FindingMatchScreen(Node& parent, std::function<std::string(const std::string&)> text,
                                       std::function<void()> onCancel)
    : text_(std::move(text)) {
  root_ = ui::Group(parent, "FindingMatch");
  root_->overrideSorting = true;
  // Over the game screen, whose parts sort up to 62, while a match waits to start;
  // under the dialogs.
  root_->sortingOrder = 70;
  Node* background = ui::Group(*root_, "Background");
  background->GetImage().sprite = "background_sea";
  // The search time: a dark track and over it a light ring that drains clockwise.
  const engine::Vec2 ringSize{kRingSize, kRingSize};
  ui::Image(*root_, "RingTrack", "cooldown_ring", kRadarCentre, ringSize, ui::kInk.WithAlpha(0.55f));
  ring_ = ui::Image(*root_, "Ring", "cooldown_ring", kRadarCentre, ringSize, ui::kGold.WithAlpha(0.9f));
  ring_->GetImage().fillMethod = engine::FillMethod::Radial;
  ui::Image(*root_, "RadarBack", "", kRadarCentre, {10, 10}, {0, 0, 0, 0});
  Node* radar = ui::Image(*root_, "Radar", "radar", kRadarCentre, {kRadarSize, kRadarSize});
  radar->Add<RotateUI>(200.0f);
  title_ = ui::BoundText(*root_, "Title", "finding_title", {360, 790}, {660, 110}, 42, true, ui::kFoam);
  timeLeft_ = ui::Text(*root_, "TimeLeft", "", {360, 878}, {660, 56}, 36, true, ui::kGold);
  hint_ = ui::BoundText(*root_, "Hint", "finding_wait", {360, 950}, {660, 80}, 30, false, ui::kSky);
  rivalWait_ = ui::BoundText(*root_, "RivalWait", "", {360, 950}, {660, 80}, 30, false, ui::kSky);
  rivalWait_->SetActive(false);
  cancel_ = ui::Button(*root_, "Cancel", "button_secondary", {360, 1090}, {400, 108}, "cancel", onCancel, 36);
  leave_ = ui::Button(*root_, "Leave", "button_secondary", {360, 1090}, {400, 108}, "finding_leave",
                      std::move(onCancel), 36);
  leave_->SetActive(false);
  root_->SetActive(false);
}

void FindingMatchScreen::SetTitleKey(const std::string& key) {
  SetText* binding = title_->Get<SetText>();
  if (binding == nullptr || binding->textCode == key) return;
  binding->textCode = key;
  binding->CheckAndChangeText();
}

void FindingMatchScreen::ShowSearching(double secondsLeft, double total) {
  SetTitleKey("finding_title");
  hint_->SetActive(true);
  rivalWait_->SetActive(false);
  cancel_->SetActive(true);
  leave_->SetActive(false);
  ring_->GetImage().fillAmount = total > 0 ? static_cast<float>(std::clamp(secondsLeft / total, 0.0, 1.0)) : 0;
  // The words change once a second; the ring moves every frame.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, secondsLeft) - 1e-9));
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  timeLeft_->GetLabel().text = ReplaceAll(text_("finding_time_left"), "%t%", CountdownClock(secondsLeft));
}

void FindingMatchScreen::ShowOpponentFound(const std::string& rivalName, double secondsLeft, double total) {
  SetTitleKey("finding_found");
  // Too late to cancel the search: the way out is leaving the match before it begins.
  ScreenFlow::SetButtonInteraction(cancel_, false);
  cancel_->SetActive(false);
  leave_->SetActive(true);
  timeLeft_->GetLabel().text = rivalName;
  ring_->GetImage().fillAmount = total > 0 ? static_cast<float>(std::clamp(secondsLeft / total, 0.0, 1.0)) : 0;
  // In the hint's place, how long the rival is waited for.
  hint_->SetActive(false);
  rivalWait_->SetActive(true);
  shownSeconds_ = -1;
  rivalWait_->GetLabel().text = ReplaceAll(text_("rival_waiting"), "%t%", CountdownClock(secondsLeft));
}

}  // namespace Marivo
