#include "game/frontend/rate_window.h"

#include "engine/animator.h"
#include "engine/engine.h"
#include "game/audio/sounds.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/saved_state.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

using engine::Ease;
using engine::Node;
using engine::Property;

RateWindow::RateWindow(engine::Engine& engine, SavedState& saved, Node& parent, std::function<std::string()> question,
                       std::string rateLink, Sounds* sounds)
    : engine_(engine), saved_(saved), sounds_(sounds), question_(std::move(question)), rateLink_(std::move(rateLink)) {
  root_ = ui::Group(parent, "RateWindow");
  root_->overrideSorting = true;
  root_->sortingOrder = 75;
  blackCurtain = ui::Curtain(*root_, "Curtain");
  rateWindow = ui::Image(*root_, "Window", "popup_panel", {360, 680}, {600, 760});
  rateWindow->GetImage().raycastTarget = true;
  explosionContainer_ = ui::Image(*rateWindow, "Explosions", "", {300, 40}, {10, 10}, {0, 0, 0, 0});
  Node* medal = ui::Image(*rateWindow, "Medal", "win_banner", {300, 40}, {600, 225});
  // The ribbon carries the victory that brought the question (its title sits at 162 of 240).
  ui::BoundText(*medal, "Title", "win_title", {300, 152}, {400, 60}, 42, true);
  questionText = ui::BoundText(*rateWindow, "Question", "", {300, 360}, {520, 220}, 38, true, ui::kFoam);
  questionText->GetLabel().lineSpacing = 1.1f;
  ui::Button(*rateWindow, "Yes", "button_primary", {300, 560}, {440, 112}, "rate_yes", [this] { PressYes(); }, 38);
  ui::Button(*rateWindow, "No", "button_secondary", {300, 680}, {320, 96}, "rate_no", [this] { pressNo(); }, 32);

  // The entrance: the window rises in, the medal drops onto it with a bounce, the stars
  // burst. 0.3 s for the window, the medal's cues soon after.
  auto& animator = rateWindow->GetAnimator();
  engine::Clip idle;
  idle.length = 0.1f;
  idle.loop = true;
  animator.AddState("Idle", idle);
  engine::Clip enter;
  enter.length = 0.9f;
  enter.tracks.push_back({"", Property::GroupAlpha, {{0, 0}, {0.2f, 1, Ease::Out}}, nullptr});
  enter.tracks.push_back({"", Property::PositionY, {{0, 760}, {0.3f, 680, Ease::Out}}, nullptr});
  enter.tracks.push_back({"Medal", Property::Scale, {{0, 0}, {0.3f, 0}, {0.55f, 1.12f, Ease::Out}, {0.7f, 1, Ease::InOut}},
                          nullptr});
  enter.events.push_back({0.32f, "PlayMedalSound"});
  enter.events.push_back({0.5f, "InstantiateExplosion"});
  enter.events.push_back({0.55f, "Explosion"});
  enter.events.push_back({0.62f, "PlayStarSound"});
  animator.AddState("Enter", enter);
  animator.AddTransition({"Enter", "Idle", {}, true});
  animator.On("PlayMedalSound", [this] { PlayMedalSound(); });
  animator.On("PlayStarSound", [this] { PlayStarSound(); });
  animator.On("InstantiateExplosion", [this] { InstantiateExplosion(); });
  animator.On("Explosion", [this] { Explosion(); });
  root_->SetActive(false);
}

RateWindow::~RateWindow() { engine_.scheduler.StopAll(this); }

void RateWindow::Play(const char* clip) {
  if (sounds_) sounds_->PlaySound(clip, 1);
}

void RateWindow::Show() {
  saved_.StoreRateWindowShown();
  EnableRateWindow(true);
  rateWindow->GetAnimator().Play("Enter");
}

void RateWindow::Hide() { EnableRateWindow(false); }

bool RateWindow::IsShown() const { return root_->ActiveSelf(); }

void RateWindow::EnableRateWindow(bool enable) {
  if (enable) SetQuestionText();
  root_->SetActive(enable);
  blackCurtain->SetActive(enable);
  rateWindow->SetActive(enable);
}

void RateWindow::SetQuestionText() { questionText->GetLabel().text = question_ ? question_() : std::string(); }

void RateWindow::PressYes() {
  Play("click");
  if (!engine_.system->OpenLink(rateLink_)) Log("LINK NOT OPENED: " + rateLink_);
  EnableRateWindow(false);
}

void RateWindow::pressNo() {
  Play("click");
  // "Later": asked again after a later win.
  saved_.StoreRateWindowLater();
  EnableRateWindow(false);
}

void RateWindow::PlayMedalSound() { Play("medal_up"); }
void RateWindow::PlayStarSound() { Play("star"); }

void RateWindow::InstantiateExplosion() {
  Node* explosion = ui::Image(*explosionContainer_, "Explosion", "explosion_big", {5, 5}, {300, 300});
  explosion->SetActive(false);
  auto& animator = explosion->GetAnimator();
  engine::Clip burst;
  burst.length = 0.6f;
  burst.tracks.push_back({"", Property::Scale, {{0, 0.3f}, {0.6f, 1.4f, Ease::Out}}, nullptr});
  burst.tracks.push_back({"", Property::Alpha, {{0, 1}, {0.2f, 1}, {0.6f, 0, Ease::In}}, nullptr});
  animator.AddState("Burst", burst);
  explosionObject_ = explosion;
  // Each explosion removes itself 2 s after it was made.
  engine_.scheduler.Invoke(explosion, 2.0, [this, explosion] {
    if (explosionObject_ == explosion) explosionObject_ = nullptr;
    explosion->Destroy();
  });
}

void RateWindow::Explosion() {
  if (explosionObject_ == nullptr) return;
  explosionObject_->SetActive(true);
  explosionObject_->GetAnimator().Play("Burst");
  Play("explosion_0");
}

}  // namespace Marivo
