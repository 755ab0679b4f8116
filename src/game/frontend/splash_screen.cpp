#include "game/frontend/splash_screen.h"

#include "engine/animator.h"
#include "engine/engine.h"
#include "game/economy/saved_state.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

using engine::Ease;
using engine::Property;

SplashAnimFunctions::SplashAnimFunctions(engine::Engine& engine, engine::Node& parent, std::function<void()> goToScene)
    : engine_(engine), goToScene_(std::move(goToScene)) {
  root_ = ui::Group(parent, "Splash");
  root_->overrideSorting = true;
  root_->sortingOrder = 300;
  engine::Node* background = ui::Group(*root_, "Background");
  background->GetImage().sprite = "background_menu";
  // The logo is made at the size it keeps on the loading screen and the main menu; it comes
  // in larger in the middle of the sea and then glides up into that place, so the screens
  // after it open around a logo that does not move.
  ui::Image(*root_, "Logo", "logo", kLaunchLogoCentre, kLaunchLogoSize);
  // The source must not play by itself: it waits for the animation's cue.
  AS_ = engine_.audio->CreateSource();
  AS_->SetClip(engine_.audio->Clip(sound));

  auto& animator = root_->GetAnimator();
  engine::Clip clip;
  clip.length = 2.2f;
  constexpr float kLarge = 640.0f / kLaunchLogoSize.x;
  clip.tracks.push_back({"Logo", Property::Scale, {{0, 0.6f * kLarge}, {0.6f, kLarge, Ease::Out}, {1.35f, kLarge}, {2.2f, 1, Ease::InOut}}, nullptr});
  clip.tracks.push_back({"Logo", Property::Alpha, {{0, 0}, {0.45f, 1, Ease::Out}}, nullptr});
  clip.tracks.push_back({"Logo", Property::PositionY, {{0, 600}, {0.6f, 560, Ease::Out}, {1.35f, 560}, {2.2f, kLaunchLogoCentre.y, Ease::InOut}}, nullptr});
  clip.events.push_back({0.25f, "PlaySound"});
  clip.events.push_back({2.2f, "GoToScene"});
  animator.AddState("Splash", clip);
  animator.On("PlaySound", [this] { PlaySound(); });
  animator.On("GoToScene", [this] { GoToScene(); });
  animator.Play("Splash");
}

SplashAnimFunctions::~SplashAnimFunctions() { root_->Destroy(); }

bool SplashAnimFunctions::JinglePlays(const engine::Engine& engine) {
  return ReadSaved(*engine.preferences, SavedKeys::PP_gameLaunched) == 0 ||
         ReadSaved(*engine.preferences, SavedKeys::PP_audioOnOff) == 1;
}

void SplashAnimFunctions::PlaySound() {
  if (JinglePlays(engine_) && AS_->Clip()) AS_->Play();
}

void SplashAnimFunctions::GoToScene() {
  if (goToScene_) goToScene_();
}

}  // namespace Marivo
