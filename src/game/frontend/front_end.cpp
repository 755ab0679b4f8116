#include "game/frontend/front_end.h"

#include "engine/engine.h"
#include "game/economy/economy.h"
#include "game/frontend/rate_window.h"
#include "game/frontend/store_popups.h"
#include "game/game_manager.h"
#include "game/text/texts.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

FrontEnd::FrontEnd(engine::Engine& engine, GameManager& gm) : engine_(engine), gm_(gm) {
  root_ = ui::Group(engine.scene.Root(), "FrontEnd");
  dialog_ = std::make_unique<WarningDialog>(*root_, [&gm](const std::string& key) { return gm.Economy().Text(key); });
  flow_ = std::make_unique<ScreenFlow>(engine, gm, *dialog_, *root_);
  menu_ = std::make_unique<MainMenu>(engine, *flow_, gm, gm.Economy().Saved(), *root_);
  findingMatch_ = std::make_unique<FindingMatchScreen>(
      *root_, [&gm](const std::string& key) { return gm.Economy().Text(key); },
      [this] { gm_.PressCancelMatchmaking(); });
  flow_->cancelMatchmakingButton = findingMatch_->CancelButton();
  stores_ = std::make_unique<StorePopups>(engine, gm, *root_);
  popUpManager_ = std::make_unique<PopUpManager>(stores_->ByType());
  rate_ = std::make_unique<RateWindow>(
      engine, gm.Economy().Saved(), *root_, [&gm] { return Texts::FormatText(gm.Economy().Text("rate_text")); },
      RateLink());
  // The screens draw in this order; popups, dialogs and the fade sort above them.
  flow_->layers.MainMenu = menu_->Root();
  flow_->layers.Settings = menu_->SettingsRoot();
  flow_->layers.FindingMatch = findingMatch_->Root();
  menu_->Root()->SetActive(false);
  engine_.updates.Add(this, 6, [this](float) { popUpManager_->Update(); });
}

FrontEnd::~FrontEnd() {
  engine_.updates.RemoveAll(this);
  root_->Destroy();
}

}  // namespace Marivo
