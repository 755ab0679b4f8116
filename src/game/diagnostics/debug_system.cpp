#include "game/diagnostics/debug_system.h"

#include "engine/node.h"

namespace Marivo {

DebugSystem::DebugSystem(const Settings& settings, engine::Node* panel)
    : activate(settings.activate),
      printVariant(settings.printVariant),
      showCompleteLog(settings.showCompleteLog),
      maxDebugLines(settings.maxDebugLines),
      mirrorToStderr(settings.mirrorToStderr),
      debugObject_(panel) {
  if (Instance) return;
  Instance = this;
  if (!activate) return;
  debugText_ = "Marivo v" + settings.version + "\n";
  debugLines = 0;
  if (debugObject_) {
    debugObject_->SetActive(true);
    if (auto* background = debugObject_->Find("Background")) background->SetActive(true);
  }
  Show();
}

DebugSystem::~DebugSystem() {
  if (Instance == this) Instance = nullptr;
}

void DebugSystem::Print(const std::string& text, bool variant) {
  if (!IsInstance() || !activate) return;
  if (printVariant) {
    if (!variant) return;
    std::fprintf(stderr, "%s\n", text.c_str());
  } else if (mirrorToStderr) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  if (debugLines == maxDebugLines) ClearDebug();
  debugText_ += text + "\n";
  ++debugLines;
  Show();
}

void DebugSystem::ClearDebug() {
  debugText_.clear();
  debugLines = 0;
  Show();
}

void DebugSystem::Show() {
  if (!debugObject_) return;
  if (auto* label = debugObject_->Find("Text"); label && label->label()) label->label()->text = debugText_;
}

void Log(const std::string& text) {
  if (DebugSystem* console = DebugSystem::Instance) console->Print(text, false);
}

}  // namespace Marivo
