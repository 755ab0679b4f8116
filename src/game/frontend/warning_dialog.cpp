#include "game/frontend/warning_dialog.h"

#include "engine/node.h"
#include "game/audio/sounds.h"
#include "game/text/texts.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

namespace {

constexpr float kPanelWidth = 640;
constexpr float kPanelHeight = 520;

}  // namespace

void WarningDialog::PlayClip(const char* clip) {
  if (sounds_) sounds_->PlaySound(clip, 1);
}

WarningDialog::WarningDialog(engine::Node& parent, TextOf textOf, Sounds* sounds)
    : textOf_(std::move(textOf)), sounds_(sounds) {
  popups_ = ui::Group(parent, "Popups");
  popups_->overrideSorting = true;
  popups_->sortingOrder = 80;
  ui::Curtain(*popups_, "Curtain");
  panel_ = ui::Image(*popups_, "Panel", "panel", {360, 640}, {kPanelWidth, kPanelHeight});
  popupText_ = ui::BoundText(*panel_, "Text", "", {320, 200}, {560, 300}, 36, true, ui::kFoam);
  popupText_->GetLabel().lineSpacing = 1.1f;
  popupButtonContainer_ = panel_->CreateChild("Buttons");
  popupButtonContainer_->rect = engine::RectTransform::At({0, 0}, {320, 430}, {600, 112});
  ui::AddEnterAnimation(*panel_);
  popups_->SetActive(false);
}

void WarningDialog::OpenWithKey(const std::string& bodyKey, const std::vector<ButtonSpec>& buttons, bool alert) {
  Open(Texts::FormatText(textOf_(bodyKey)), buttons, alert);
}

void WarningDialog::Open(const std::string& bodyText, const std::vector<ButtonSpec>& buttons, bool alert) {
  popupButtonContainer_->DestroyChildren();
  popupText_->GetLabel().text = bodyText;
  // One button sits in the middle; two share the row.
  const float count = static_cast<float>(buttons.size());
  const float width = count > 1 ? 270 : 360;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const ButtonSpec& spec = buttons[i];
    const float x = count > 1 ? 150 + 300 * static_cast<float>(i) : 300;
    auto action = spec.action;
    engine::Node* button = ui::Button(*popupButtonContainer_, "Button_" + spec.labelKey,
                                      spec.primary ? "button_primary" : "button_secondary", {x, 56}, {width, 104}, "",
                                      [this, action] {
                                        PlayClip("click");
                                        if (action) action();
                                      });
    ui::BoundText(*button, "Text", "", {width / 2, 47}, {width - 40, 72}, 36, true)->GetLabel().text =
        textOf_(spec.labelKey);
  }
  if (alert) PlayClip("alert");
  popupOpened = true;
  popups_->SetActive(true);
  ui::PlayEnter(*panel_);
}

void WarningDialog::OpenQuestion(const std::string& bodyKey, std::function<void()> yes, bool yesIsPrimary,
                                 bool alert) {
  OpenWithKey(bodyKey, {{"no", [this] { Close(); }, !yesIsPrimary}, {"yes", std::move(yes), yesIsPrimary}}, alert);
}

void WarningDialog::Close() {
  popupOpened = false;
  popups_->SetActive(false);
}

std::vector<engine::Node*> WarningDialog::Buttons() const {
  std::vector<engine::Node*> buttons;
  for (const auto& child : popupButtonContainer_->Children())
    if (!child->IsDestroyed()) buttons.push_back(child.get());
  return buttons;
}

}  // namespace Marivo
