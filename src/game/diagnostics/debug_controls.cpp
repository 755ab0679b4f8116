#include "game/diagnostics/debug_controls.h"

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"

namespace Marivo {

namespace {

const engine::Color kPanel{0.02f, 0.05f, 0.1f, 0.85f};
const engine::Color kInk = engine::Color::Hex("#B8F2A0");  // the debug log's colour

engine::Node* Button(engine::Node& parent, const std::string& name, const std::string& label, engine::Vec2 centre,
                     engine::Vec2 size, std::function<void()> press) {
  engine::Node* button = parent.CreateChild(name);
  button->rect = engine::RectTransform::At({0, 0}, centre, size);
  button->GetImage().color = kPanel;
  button->GetImage().raycastTarget = true;
  button->GetButton().onClick = std::move(press);
  engine::Node* text = button->CreateChild("Text");
  text->rect = engine::RectTransform::Stretch();
  auto& l = text->GetLabel();
  l.text = label;
  l.fontSize = 28;
  l.bold = true;
  l.color = kInk;
  return button;
}

}  // namespace

DebugControls::DebugControls(engine::Engine& engine, engine::Node& parent, std::vector<Action> actions,
                             std::function<bool()> visible)
    : engine_(engine), visible_(std::move(visible)) {
  root_ = parent.CreateChild("DebugControls");
  root_->rect = engine::RectTransform::Stretch();
  // Over the game and the log, under nothing: a tool for the one testing.
  root_->overrideSorting = true;
  root_->sortingOrder = 1001;
  // At the top right, beside the rival board's title, where the game has nothing to tap.
  Button(*root_, "Toggle", "DBG", {648, 236}, {120, 64}, [this] { Toggle(); });
  list_ = root_->CreateChild("Actions");
  list_->rect = engine::RectTransform::Stretch();
  float y = 316;
  for (Action& action : actions) {
    auto press = [label = action.label, run = std::move(action.press)] {
      Log("DEBUG CONTROL: " + label);
      run();
    };
    Button(*list_, action.label, action.label, {588, y}, {240, 72}, std::move(press));
    y += 84;
  }
  list_->SetActive(false);
  root_->SetActive(false);
  engine_.updates.Add(this, 40, [this](float) {
    const bool show = visible_();
    if (show != root_->ActiveSelf()) root_->SetActive(show);
  });
}

DebugControls::~DebugControls() {
  engine_.updates.RemoveAll(this);
  root_->Destroy();
}

engine::Node* DebugControls::ActionButton(const std::string& label) const { return list_->Find(label); }

void DebugControls::Toggle() { list_->SetActive(!list_->ActiveSelf()); }

}  // namespace Marivo
