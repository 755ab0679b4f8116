/*
 * Shows a link the system failed to open, so that the player can copy it. A poll on each update
 * takes the failed links from the system and passes them to Show, which wraps the address for the
 * label and opens the panel. The copy button puts the unwrapped address on the clipboard and
 * closes the dialog. The update callback holds `this`, so the destructor removes it before the
 * nodes go.
 */
#include "game/frontend/link_dialog.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/audio/sounds.h"
#include "game/diagnostics/debug_system.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

namespace {

bool BreaksAfter(char c) { return c == '/' || c == '?' || c == '&' || c == '=' || c == '.'; }

}  // namespace

std::string BreakAddress(const std::string& url, size_t width) {
  // A width of 0 would never move `start` forward, and the loop would not end.
  width = std::max<size_t>(width, 1);
  std::string out;
  size_t start = 0;
  while (url.size() - start > width) {
    // The last break point in reach; a line with none is cut at its width.
    size_t end = start + width;
    // Searches backwards and passes over breaks that would leave a third of the width or less on
    // the line. "ab/cdefgh" at width 6 breaks at 3, since 3 > 6 / 3, and gives "ab/" and "cdefgh".
    for (size_t i = start + width; i > start; --i)
      if (BreaksAfter(url[i - 1]) && i - start > width / 3) {
        end = i;
        break;
      }
    out += url.substr(start, end - start) + "\n";
    start = end;
  }
  return out + url.substr(start);
}

LinkDialog::LinkDialog(engine::Engine& engine, engine::Node& parent, TextOf textOf, Sounds* sounds)
    : engine_(engine), textOf_(std::move(textOf)), sounds_(sounds) {
  root_ = ui::Group(parent, "LinkDialog");
  root_->overrideSorting = true;
  root_->sortingOrder = 82;  // over the warning dialog and the rate window
  ui::Curtain(*root_, "Curtain");
  panel_ = ui::Image(*root_, "Panel", "panel", {360, 640}, {640, 600});
  ui::BoundText(*panel_, "Text", "link_not_opened", {320, 138}, {560, 208}, 32, true, ui::kFoam)
      ->GetLabel()
      .lineSpacing = 1.1f;
  engine::Node* box = ui::Image(*panel_, "Address", "", {320, 334}, {580, 148}, {0.02f, 0.05f, 0.1f, 0.55f});
  address_ = ui::Text(*box, "Text", "", {290, 74}, {540, 132}, 28, false, ui::kSky, engine::HAlign::Center, true);
  ui::Button(*panel_, "Close", "button_secondary", {170, 500}, {270, 104}, "close", [this] {
    PlayClip("click");
    Close();
  }, 32);
  ui::Button(*panel_, "Copy", "button_primary", {470, 500}, {270, 104}, "link_copy", [this] { PressCopy(); }, 32);
  ui::AddEnterAnimation(*panel_);
  root_->SetActive(false);
  engine_.updates.Add(this, 7, [this](float) { Poll(); });
}

LinkDialog::~LinkDialog() {
  engine_.updates.RemoveAll(this);
  root_->Destroy();
}

void LinkDialog::PlayClip(const char* clip) {
  if (sounds_) sounds_->PlaySound(clip, 1);
}

void LinkDialog::Poll() {
  // The latest wins: a second link tapped while the first was failing is the one wanted.
  for (const std::string& url : engine_.system->TakeFailedLinks()) Show(url);
}

void LinkDialog::Show(const std::string& url) {
  Log("LINK SHOWN TO COPY: " + url);
  url_ = url;
  address_->GetLabel().text = BreakAddress(url, 34);
  // While the dialog is open a new link only swaps the address, without a second entrance or
  // sound.
  if (!root_->ActiveSelf()) {
    root_->SetActive(true);
    ui::PlayEnter(*panel_);
    PlayClip("alert");
  }
}

void LinkDialog::Close() { root_->SetActive(false); }

void LinkDialog::PressCopy() {
  if (!IsShowing()) return;
  PlayClip("click");
  if (!engine_.system->SetClipboardText(url_)) Log("CLIPBOARD NOT SET");
  Close();
}

bool LinkDialog::IsShowing() const { return root_->ActiveSelf(); }

}  // namespace Marivo
