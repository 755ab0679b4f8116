#include "platform/leaderboard_overlay.h"

namespace platform {

using engine::Color;
using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

constexpr float kPanelWidth = 640;
constexpr float kRowHeight = 64;
constexpr float kTitleHeight = 120;
constexpr float kButtonHeight = 96;
constexpr float kMargin = 24;

Node* AddLabel(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size, HAlign align,
               bool bold, Color color = Color::Hex("#FFFFFF"), float fontSize = 30) {
  Node* node = parent.CreateChild(name);
  node->rect = RectTransform::At({0.5f, 0}, position, size);
  auto& label = node->GetLabel();
  label.text = text;
  label.bold = bold;
  label.hAlign = align;
  label.color = color;
  label.fontSize = fontSize;
  label.wrap = false;
  return node;
}

// Names of up to 24 characters would run into the score: longer than this, they end in
// an ellipsis.
constexpr size_t kShownNameLength = 16;

std::string ShortName(const std::string& name) {
  size_t characters = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (++characters > kShownNameLength) return name.substr(0, i) + "\u2026";
  }
  return name;
}

// One line of the table: rank at the left, the name, the score at the right.
void AddRow(Node& panel, const std::string& name, float y, const std::string& rank, const std::string& player,
            const std::string& score, bool highlight) {
  Node* row = panel.CreateChild(name);
  row->rect = RectTransform::At({0.5f, 0}, {0, y}, {kPanelWidth - 2 * kMargin, kRowHeight - 6});
  row->GetImage().color = highlight ? Color::Hex("#4F7FB5") : Color::Hex("#1F477E");
  row->GetImage().raycastTarget = false;
  const float inner = kPanelWidth - 4 * kMargin;
  AddLabel(*row, "Rank", rank, {-inner / 2 + 50, kRowHeight / 2 - 3}, {100, kRowHeight}, HAlign::Left, true);
  AddLabel(*row, "Name", ShortName(player), {0, kRowHeight / 2 - 3}, {340, kRowHeight}, HAlign::Left, highlight);
  AddLabel(*row, "Score", score, {inner / 2 - 80, kRowHeight / 2 - 3}, {160, kRowHeight}, HAlign::Right, true,
           Color::Hex("#FFC53D"));
}

}  // namespace

LeaderboardOverlay::LeaderboardOverlay(Node& parent, LeaderboardTexts texts)
    : parent_(parent), texts_(std::move(texts)) {}

LeaderboardOverlay::~LeaderboardOverlay() { Close(); }

void LeaderboardOverlay::Close() {
  if (root_) root_->Destroy();
  root_ = nullptr;
}

void LeaderboardOverlay::Show(const LeaderboardPage& page) {
  Close();
  root_ = parent_.CreateChild("LeaderboardOverlay");
  root_->rect = RectTransform::Stretch();
  root_->overrideSorting = true;
  root_->sortingOrder = kSortingOrder;

  Node* backdrop = root_->CreateChild("Backdrop");
  backdrop->rect = RectTransform::Stretch();
  backdrop->GetImage().color = Color::Hex("#020814").WithAlpha(0.72f);
  backdrop->GetButton().pressedDarken = 0;
  backdrop->GetButton().hoverLighten = 0;
  backdrop->GetButton().onClick = [this] { Close(); };

  const size_t rows = std::max<size_t>(page.top.size(), 1);
  const float height = kTitleHeight + static_cast<float>(rows + 1) * kRowHeight + kButtonHeight + 4 * kMargin;
  Node* panel = root_->CreateChild("Panel");
  panel->rect = RectTransform::At({0.5f, 0.5f}, {0, 0}, {kPanelWidth, height});
  panel->rect.pivot = {0.5f, 0.5f};
  panel->GetImage().color = Color::Hex("#163563");
  // The panel swallows taps, so only the backdrop around it closes the overlay.
  panel->pointer.onClick = [](const engine::PointerEvent&) {};

  // Children of the panel are placed from its top edge down.
  Node* content = panel->CreateChild("Content");
  content->rect = {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {kPanelWidth, height}, 0, {1, 1}};
  AddLabel(*content, "Title", texts_.title, {0, (kTitleHeight + kMargin) / 2},
           {kPanelWidth - 2 * kMargin, kTitleHeight}, HAlign::Center, true, Color::Hex("#FFFFFF"), 46);
  float y = kTitleHeight + kMargin;
  if (page.top.empty()) {
    AddLabel(*content, "Empty", texts_.empty, {0, y + kRowHeight / 2}, {kPanelWidth - 2 * kMargin, kRowHeight},
             HAlign::Center, false, Color::Hex("#8CC6F0"));
  }
  for (size_t i = 0; i < page.top.size(); ++i) {
    const auto& e = page.top[i];
    AddRow(*content, "Row_" + std::to_string(i), y, "#" + std::to_string(e.rank), e.name, std::to_string(e.score),
           e.self);
    y += kRowHeight;
  }
  if (page.top.empty()) y += kRowHeight;
  y += kMargin / 2;
  if (page.self)
    AddRow(*content, "Self", y, "#" + std::to_string(page.self->rank), texts_.you, std::to_string(page.self->score),
           true);
  else
    AddRow(*content, "Self", y, "-", texts_.you, texts_.noScore, true);
  y += kRowHeight + kMargin;

  Node* close = content->CreateChild("Close");
  close->rect = RectTransform::At({0.5f, 0}, {0, y + kButtonHeight / 2}, {320, kButtonHeight});
  close->GetImage().color = Color::Hex("#FF8A1F");
  close->GetButton().onClick = [this] { Close(); };
  AddLabel(*close, "Label", texts_.close, {0, kButtonHeight / 2}, {300, kButtonHeight}, HAlign::Center, true,
           Color::Hex("#FFFFFF"), 34);
}

}  // namespace platform
