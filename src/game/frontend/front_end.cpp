#include "game/frontend/front_end.h"

#include "engine/engine.h"
#include "game/audio/audio_manager.h"
#include "game/economy/economy.h"
#include "game/frontend/link_dialog.h"
#include "game/frontend/rate_window.h"
#include "game/frontend/store_popups.h"
#include "game/text/texts.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

FrontEnd::FrontEnd(engine::Engine& engine, Economy& economy, FrontEndHost& host, AudioManager* audio,
                   std::function<AdManager*()> ads)
    : engine_(engine), host_(host) {
  root_ = ui::Group(engine.scene.Root(), "FrontEnd");
  auto textOf = [&economy](const std::string& key) { return economy.Text(key); };
  dialog_ = std::make_unique<WarningDialog>(*root_, textOf, audio);
  flow_ = std::make_unique<ScreenFlow>(engine, host, *dialog_, *root_, audio, ads);
  menu_ = std::make_unique<MainMenu>(engine, *flow_, host, economy.Saved(), audio, audio, *root_);
  findingMatch_ = std::make_unique<FindingMatchScreen>(*root_, textOf, [this] { host_.PressCancelMatchmaking(); });
  flow_->cancelMatchmakingButton = findingMatch_->CancelButton();
  stores_ = std::make_unique<StorePopups>(engine, StoreLinks{economy, host, audio, ads}, *root_);
  popUpManager_ = std::make_unique<PopUpManager>(stores_->ByType(), audio);
  flow_->SetPopUps(popUpManager_.get());
  rate_ = std::make_unique<RateWindow>(
      engine, economy.Saved(), *root_, [&economy] { return Texts::FormatText(economy.Text("rate_text")); }, RateLink(),
      audio);
  links_ = std::make_unique<LinkDialog>(engine, *root_, textOf, audio);
  // The screens draw in this order; popups, dialogs and the fade sort above them.
  flow_->layers.MainMenu = menu_->Root();
  flow_->layers.Settings = menu_->SettingsRoot();
  flow_->layers.FindingMatch = findingMatch_->Root();
  menu_->Root()->SetActive(false);
  engine_.updates.Add(this, 6, [this](float) { popUpManager_->Update(); });
}

FrontEnd::~FrontEnd() {
  engine_.updates.RemoveAll(this);
  links_.reset();
  root_->Destroy();
}

}  // namespace Marivo
