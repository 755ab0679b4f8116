#include "platform/leaderboard_overlay.h"

#include <algorithm>

namespace platform {

using engine::Color;
using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

// The game's look, so the board reads as one of its popups: its palette, its popup panel
// with the header band, its bold white titles and its accent button.
const Color kWhite{1, 1, 1, 1};
const Color kFoam = Color::Hex("#EAF5FF");
const Color kSky = Color::Hex("#8CC6F0");
const Color kGold = Color::Hex("#FFC53D");
const Color kCurtain{0.01f, 0.03f, 0.07f, 0.72f};

constexpr float kPanelWidth = 640;
// The panel picture's header band is 112 px of its 800: it grows with the panel, and below
// this height the band would be too low for the title.
constexpr float kBandShare = 112.0f / 800.0f;
constexpr float kMinPanelHeight = 760;
constexpr float kRowWidth = 592;
constexpr float kRowHeight = 56;
constexpr float kRowPitch = 64;
// An empty board: room for its message, with clear space above and below before the
// player's own row.
constexpr float kEmptyHeight = 200;
constexpr float kListTop = 28;    // below the band
constexpr float kSelfGap = 36;    // between the list and the player's own row, the rule in the middle
constexpr float kButtonGap = 40;  // between the player's row and the close button
constexpr float kButtonSize[2] = {360, 104};
constexpr float kBottom = 44;  // below the button, inside the panel's rim
constexpr float kTextSize = 30;

// A one-line label placed by its centre in the parent's rectangle (top-left origin).
Node* AddLabel(Node& parent, const std::string& name, const std::string& text, Vec2 centre, Vec2 size, HAlign align,
               bool bold, Color color, float fontSize = kTextSize) {
  Node* node = parent.CreateChild(name);
  node->rect = RectTransform::At({0, 0}, centre, size);
  auto& label = node->GetLabel();
  label.text = text;
  label.bold = bold;
  label.hAlign = align;
  label.color = color;
  label.fontSize = fontSize;
  label.wrap = false;
  return node;
}

// A picture placed by its centre that does not take the pointer.
Node* AddPicture(Node& parent, const std::string& name, const std::string& sprite, Vec2 centre, Vec2 size) {
  Node* node = parent.CreateChild(name);
  node->rect = RectTransform::At({0, 0}, centre, size);
  node->GetImage().sprite = sprite;
  node->GetImage().raycastTarget = false;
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

// One line of the table, its top at `top`: rank at the left, the name, the score at the
// right. The player's own line is the raised blue card; the others sit dark in the panel.
// Without a score (`score` is the no-score text) the name gives its room to that text.
void AddRow(Node& content, const std::string& name, float top, const std::string& rank, const std::string& player,
            const std::string& score, bool highlight, bool scored = true) {
  Node* row = AddPicture(content, name, highlight ? "score_row_own" : "score_row",
                         {kPanelWidth / 2, top + kRowHeight / 2}, {kRowWidth, kRowHeight});
  const float middle = kRowHeight / 2 - (highlight ? 2 : 0);  // the card's face sits above its lip
  // "#9999" fits the usual room; a longer rank (only the player's own, far down a big
  // board, beside the short "You") takes room from the name.
  const float rankWidth = std::max(108.0f, 22.0f * static_cast<float>(rank.size()) + 12);
  AddLabel(*row, "Rank", rank, {22 + rankWidth / 2, middle}, {rankWidth, kRowHeight}, HAlign::Left, true,
           highlight ? kWhite : kSky);
  const float nameLeft = 22 + rankWidth + 8;
  const float nameWidth = scored ? 282 - (rankWidth - 108) : 130;
  AddLabel(*row, "Name", ShortName(player), {nameLeft + nameWidth / 2, middle}, {nameWidth, kRowHeight}, HAlign::Left,
           highlight, highlight ? kWhite : kFoam);
  const float scoreRight = kRowWidth - 24;  // six digits fit
  const float scoreWidth = scoreRight - (nameLeft + nameWidth + 8);
  AddLabel(*row, "Score", score, {scoreRight - scoreWidth / 2, middle}, {scoreWidth, kRowHeight}, HAlign::Right, scored,
           scored ? kGold : kFoam, scored ? kTextSize : 28);
}

}  // namespace

LeaderboardOverlay::LeaderboardOverlay(Node& parent, LeaderboardTexts texts)
    : LeaderboardOverlay(parent, [texts = std::move(texts)] { return texts; }) {}

LeaderboardOverlay::LeaderboardOverlay(Node& parent, TextsOf texts) : parent_(parent), textsOf_(std::move(texts)) {}

LeaderboardOverlay::~LeaderboardOverlay() { Close(); }

void LeaderboardOverlay::Close() {
  if (root_) root_->Destroy();
  root_ = nullptr;
}

void LeaderboardOverlay::Show(const LeaderboardPage& page) {
  Close();
  // Asked each time: the player may have changed the language since the last page.
  const LeaderboardTexts texts = textsOf_ ? textsOf_() : LeaderboardTexts{};
  root_ = parent_.CreateChild("LeaderboardOverlay");
  root_->rect = RectTransform::Stretch();
  root_->overrideSorting = true;
  root_->sortingOrder = kSortingOrder;

  Node* backdrop = root_->CreateChild("Backdrop");
  backdrop->rect = RectTransform::Stretch();
  backdrop->GetImage().color = kCurtain;
  backdrop->spansCanvas = true;  // over a wide game screen too
  backdrop->GetButton().pressedDarken = 0;
  backdrop->GetButton().hoverLighten = 0;
  backdrop->GetButton().onClick = [this] { Close(); };

  // The height the rows ask for; the band is a share of the whole, so the whole is the
  // rest over what the band leaves.
  const float list = page.top.empty() ? kEmptyHeight : static_cast<float>(page.top.size()) * kRowPitch;
  const float rest = kListTop + list + kSelfGap + kRowHeight + kButtonGap + kButtonSize[1] + kBottom;
  const float height = std::max(kMinPanelHeight, rest / (1 - kBandShare));
  const float band = kBandShare * height;

  Node* panel = root_->CreateChild("Panel");
  panel->rect = RectTransform::At({0.5f, 0.5f}, {0, 0}, {kPanelWidth, height});
  panel->GetImage().sprite = "popup_panel";
  // The panel swallows taps, so only the backdrop around it closes the overlay.
  panel->pointer.onClick = [](const engine::PointerEvent&) {};

  // Children of the panel are placed from its top-left corner.
  Node* content = panel->CreateChild("Content");
  content->rect = RectTransform::Stretch();
  AddLabel(*content, "Title", texts.title, {kPanelWidth / 2, band / 2 + 4}, {kPanelWidth - 60, band - 16},
           HAlign::Center, true, kWhite, 44);

  // The free height below the rows goes to the gaps, so a short board does not leave all
  // of it under the button.
  const float spare = height - band - rest;
  float y = band + kListTop + spare / 3;
  if (page.top.empty()) {
    AddLabel(*content, "Empty", texts.empty, {kPanelWidth / 2, y + kEmptyHeight / 2}, {kRowWidth, kRowHeight},
             HAlign::Center, false, kSky, 32);
  }
  for (size_t i = 0; i < page.top.size(); ++i) {
    const auto& e = page.top[i];
    AddRow(*content, "Row_" + std::to_string(i), y + static_cast<float>(i) * kRowPitch, "#" + std::to_string(e.rank),
           e.name, std::to_string(e.score), e.self);
  }
  y += list - (page.top.empty() ? 0 : kRowPitch - kRowHeight);

  // A thin rule, like the one under the band, sets the player's own line apart.
  Node* rule = content->CreateChild("Rule");
  rule->rect = RectTransform::At({0, 0}, {kPanelWidth / 2, y + kSelfGap / 2}, {kRowWidth - 40, 2});
  rule->GetImage().color = kSky.WithAlpha(0.35f);
  rule->GetImage().raycastTarget = false;
  y += kSelfGap;
  if (page.self)
    AddRow(*content, "Self", y, "#" + std::to_string(page.self->rank), texts.you, std::to_string(page.self->score),
           true);
  else
    AddRow(*content, "Self", y, "-", texts.you, texts.noScore, true, false);
  y += kRowHeight + kButtonGap + spare / 3;

  Node* close = content->CreateChild("Close");
  close->rect = RectTransform::At({0, 0}, {kPanelWidth / 2, y + kButtonSize[1] / 2}, {kButtonSize[0], kButtonSize[1]});
  close->GetImage().sprite = "button_primary";
  close->GetButton().onClick = [this] { Close(); };
  // The label sits a little above the middle, on the button's face above its lip.
  AddLabel(*close, "Label", texts.close, {kButtonSize[0] / 2, kButtonSize[1] / 2 - 5},
           {kButtonSize[0] - 48, kButtonSize[1] - 24}, HAlign::Center, true, kWhite, 36);
}

}  // namespace platform
