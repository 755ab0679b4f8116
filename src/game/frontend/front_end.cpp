#include "game/frontend/front_end.h"

#include "engine/engine.h"
#include "game/frontend/rate_window.h"
#include "game/frontend/store_popups.h"
#include "game/frontend/ui_kit.h"
#include "game/economy/economy.h"
#include "game/game_manager.h"
#include "game/text/texts.h"

namespace Marivo {

using engine::Node;

namespace {

// Turns its node about the axis out of the screen (the finding-match radar).
class RotateUI final : public engine::Behaviour {
 public:
  explicit RotateUI(float speed) : rotationSpeed(speed) {}
  void Update(float dt) override { node()->rect.rotation -= rotationSpeed * dt; }
  float rotationSpeed;
};

}  // namespace

FrontEnd::FrontEnd(engine::Engine& engine, GameManager& gm) : engine_(engine), gm_(gm) {
  root_ = ui::Group(engine.scene.Root(), "FrontEnd");
  dialog_ = std::make_unique<WarningDialog>(*root_, [&gm](const std::string& key) { return gm.Economy().Text(key); });
  flow_ = std::make_unique<ScreenFlow>(engine, gm, *dialog_, *root_);
  menu_ = std::make_unique<MainMenu>(engine, *flow_, gm, *root_);
  BuildFindingMatch(*root_);
  stores_ = std::make_unique<StorePopups>(engine, gm, *root_);
  popUpManager_ = std::make_unique<PopUpManager>(stores_->ByType());
  rate_ = std::make_unique<RateWindow>(
      engine, *root_, [&gm] { return Texts::FormatText(gm.Economy().Text("rate_text")); }, RateLink());
  // The screens draw in this order; popups, dialogs and the fade sort above them.
  flow_->layers.MainMenu = menu_->Root();
  flow_->layers.Settings = menu_->SettingsRoot();
  flow_->layers.FindingMatch = findingMatch_;
  menu_->Root()->SetActive(false);
  engine_.updates.Add(this, 6, [this](float) { popUpManager_->Update(); });
}

FrontEnd::~FrontEnd() {
  engine_.updates.RemoveAll(this);
  root_->Destroy();
}

void FrontEnd::BuildFindingMatch(Node& parent) {
  findingMatch_ = ui::Group(parent, "FindingMatch");
  findingMatch_->overrideSorting = true;
  findingMatch_->sortingOrder = 40;
  Node* background = ui::Group(*findingMatch_, "Background");
  background->GetImage().sprite = "background_sea";
  ui::Image(*findingMatch_, "RadarBack", "", {360, 520}, {10, 10}, {0, 0, 0, 0});
  Node* radar = ui::Image(*findingMatch_, "Radar", "radar", {360, 520}, {360, 360});
  radar->Add<RotateUI>(200.0f);
  ui::BoundText(*findingMatch_, "Title", "finding_title", {360, 830}, {660, 110}, 42, true, ui::kFoam);
  ui::BoundText(*findingMatch_, "Hint", "finding_wait", {360, 920}, {660, 80}, 30, false, ui::kSky);
  Node* cancel = ui::Button(*findingMatch_, "Cancel", "button_secondary", {360, 1080}, {400, 108}, "cancel",
                            [this] { gm_.PressCancelMatchmaking(); }, 36);
  flow_->cancelMatchmakingButton = cancel;
  findingMatch_->SetActive(false);
}

}  // namespace Marivo
