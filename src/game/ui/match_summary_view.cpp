/*
 * Builds a fixed grid of label nodes once, then refreshes their contents in place. The constructor
 * creates the nodes under the panel and keeps bare pointers to them; Sync formats both sides'
 * figures through the same function and writes them through those pointers. The view never deletes
 * the nodes, so they must outlive every call to Sync.
 */
#include "game/ui/match_summary_view.h"

#include "engine/node.h"
#include "game/ui/palette.h"

namespace Marivo {

using engine::Color;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

using ui::kFoam;
using ui::kSky;
constexpr float kRowHeight = 40;
constexpr float kLabelX = 44, kLabelWidth = 316;
constexpr float kMineX = 426, kTheirsX = 552, kColumnWidth = 112;

Node* Cell(Node& parent, const std::string& name, Vec2 centre, float width, Color color, engine::HAlign align) {
  Node* n = parent.CreateChild(name);
  n->rect = RectTransform::At({0, 0}, centre, {width, kRowHeight});
  auto& label = n->GetLabel();
  label.fontSize = 28;
  label.bold = align != engine::HAlign::Left;
  label.color = color;
  label.hAlign = align;
  label.wrap = false;
  return n;
}

Node* Avatar(Node& parent, const std::string& name, Vec2 centre) {
  Node* n = parent.CreateChild(name);
  n->rect = RectTransform::At({0, 0}, centre, {60, 60});
  n->GetImage().raycastTarget = false;
  Node* frame = n->CreateChild("Frame");
  // Shares the portrait's centre, (30, 30) in its 60 by 60 box, and reaches 4 units past it on
  // each side.
  frame->rect = RectTransform::At({0, 0}, {30, 30}, {68, 68});
  frame->GetImage().sprite = "avatar_frame";
  frame->GetImage().raycastTarget = false;
  return n;
}

void SetText(Node* node, const std::string& text) {
  if (node->GetLabel().text != text) node->GetLabel().text = text;
}

}  // namespace

MatchSummaryView::MatchSummaryView(Node& panel, float top) {
  root_ = panel.CreateChild("Summary");
  // Placement is by centre, so half the height is added to bring the upper edge to `top`: with top
  // 100 the centre is at 286.
  root_->rect = RectTransform::At({0, 0}, {320, top + kHeight / 2}, {640, kHeight});
  Node* band = root_->CreateChild("Band");
  band->rect = RectTransform::At({0, 0}, {320, kHeight / 2}, {584, kHeight});
  band->GetImage().color = {0.01f, 0.04f, 0.1f, 0.35f};
  band->GetImage().raycastTarget = false;
  // The columns are headed by the two portraits, so no header needs a word.
  playerAvatar_ = Avatar(*root_, "PlayerAvatar", {kMineX, 40});
  rivalAvatar_ = Avatar(*root_, "RivalAvatar", {kTheirsX, 40});
  for (size_t i = 0; i < kRows; ++i) {
    const float y = 96 + kRowHeight * static_cast<float>(i);
    const std::string row = std::to_string(i);
    labels_[i] = Cell(*root_, "Label_" + row, {kLabelX + kLabelWidth / 2, y}, kLabelWidth, kSky, engine::HAlign::Left);
    mine_[i] = Cell(*root_, "Mine_" + row, {kMineX, y}, kColumnWidth, kFoam, engine::HAlign::Center);
    theirs_[i] = Cell(*root_, "Theirs_" + row, {kTheirsX, y}, kColumnWidth, kFoam, engine::HAlign::Center);
  }
  // Six rows have their centres at 96 to 296, so this one lands at 344 and ends at 364, inside the
  // height of 372. A seventh row would push it to 404, so kHeight must grow along with kRows.
  const float y = 96 + kRowHeight * kRows + 8;
  lengthLabel_ = Cell(*root_, "LengthLabel", {kLabelX + kLabelWidth / 2, y}, kLabelWidth, kSky, engine::HAlign::Left);
  // Centred between the two columns, at 489, since the length belongs to both sides.
  length_ = Cell(*root_, "Length", {(kMineX + kTheirsX) / 2, y}, 2 * kColumnWidth, kFoam, engine::HAlign::Center);
}

void MatchSummaryView::Sync(const MatchSummary& summary, const std::string& playerAvatar,
                            const std::string& rivalAvatar,
                            const std::function<std::string(const std::string&)>& text) {
  // The order must match that of `figures` below: caption and numbers are paired by index alone.
  static const char* const kKeys[kRows] = {"summary_shots",    "summary_hits", "summary_accuracy",
                                           "summary_best_run", "summary_sunk", "summary_powerups"};
  auto figures = [](const SideSummary& s) {
    return std::array<std::string, kRows>{
        std::to_string(s.shots),      std::to_string(s.hits),      std::to_string(s.AccuracyPercent()) + "%",
        std::to_string(s.longestRun), std::to_string(s.shipsSunk), std::to_string(s.powerUpsFired)};
  };
  const auto mine = figures(summary.player), theirs = figures(summary.rival);
  for (size_t i = 0; i < kRows; ++i) {
    // `text` is asked again on each call, so a caption follows whatever it returns now, such as
    // another language's word.
    SetText(labels_[i], text(kKeys[i]));
    SetText(mine_[i], mine[i]);
    SetText(theirs_[i], theirs[i]);
  }
  SetText(lengthLabel_, text("summary_length"));
  SetText(length_, FormatMatchLength(summary.seconds));
  // The pairs hold pointers to the names, which avoids copying the strings. An empty name hides
  // the portrait together with its frame, and a later name shows it again.
  for (auto [node, sprite] : {std::pair{playerAvatar_, &playerAvatar}, std::pair{rivalAvatar_, &rivalAvatar}}) {
    if (node->GetImage().sprite != *sprite) node->GetImage().sprite = *sprite;
    node->SetActive(!sprite->empty());
  }
}

}  // namespace Marivo
