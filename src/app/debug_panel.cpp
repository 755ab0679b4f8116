/*
 * Builds the node tree the debug log is drawn on and turns the command line into the log's
 * settings. The panel starts inactive with a dim background, itself inactive, behind a text label.
 */
#include "app/debug_panel.h"

#include "app/options.h"
#include "engine/engine.h"

namespace app {

engine::Node* BuildDebugPanel(engine::Engine& engine) {
  engine::Node* panel = engine.scene.Root().CreateChild("DebugSystem");
  panel->rect = engine::RectTransform::Stretch();
  panel->overrideSorting = true;
  panel->sortingOrder = 1000;
  panel->SetActive(false);
  engine::Node* background = panel->CreateChild("Background");
  background->rect = engine::RectTransform::Stretch();
  background->GetImage().color = {0, 0, 0, 0.55f};
  // Keeps the full-screen background from catching presses meant for the game under it.
  background->GetImage().raycastTarget = false;
  background->SetActive(false);
  engine::Node* text = panel->CreateChild("Text");
  text->rect = engine::RectTransform::Stretch();
  // Negative because the rect is stretched: the text area is 32 smaller than the panel.
  text->rect.size = {-32, -32};
  auto& label = text->GetLabel();
  label.fontSize = 18;
  label.hAlign = engine::HAlign::Left;
  label.vAlign = engine::VAlign::Top;
  label.color = engine::Color::Hex("#b8f2a0");
  return panel;
}

Marivo::DebugSystem::Settings DebugSettings(const Options& options) {
  Marivo::DebugSystem::Settings s;
  s.activate = options.log;
  s.mirrorToStderr = options.log;
  s.version = MARIVO_VERSION;
  return s;
}

}  // namespace app
