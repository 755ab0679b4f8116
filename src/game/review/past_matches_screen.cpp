/*
 * Builds a scrolling list of match lines and opens a replay from a tapped one. Open keeps the
 * matches and makes one PastMatchRow and one node for each, so matches_, rows_ and rowNodes_ share
 * the same index. BuildRow creates a line's contents, and PlaceRows decides from scroll_ where the
 * lines stand and which are active. The review is a child made once and then shown or hidden over
 * the list, so Back takes away the review first and the list second.
 */
#include "game/review/past_matches_screen.h"

#include <algorithm>

#include "engine/node.h"
#include "game/review/review_record.h"
#include "game/review/review_screen.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

// The list's window on the canvas: under the title, over the close button.
constexpr float kListTop = 138;
constexpr float kListHeight = 1000;
constexpr float kListWidth = 672;
// Canvas units a wheel notch moves the list: about half a row.
constexpr float kWheelStep = 60;
const engine::Color kUnreadable = engine::Color::Hex("#F2A0A0");

}  // namespace

PastMatchesScreen::PastMatchesScreen(Node& parent, std::function<std::string(const std::string&)> text,
                                     std::function<std::string()> playerAvatar, std::function<void()> onClose)
    : text_(std::move(text)), playerAvatar_(std::move(playerAvatar)), onClose_(std::move(onClose)) {
  root_ = ui::Group(parent, "PastMatches");
  root_->overrideSorting = true;
  root_->sortingOrder = 50;
  // The sea over the whole canvas, taking every tap the list does not: nothing of the
  // menu under it answers.
  Node* background = ui::Image(*root_, "Background", "background_sea", {360, 640}, {720, 1280});
  background->GetImage().raycastTarget = true;
  ui::BoundText(*root_, "Title", "past_title", {360, 70}, {600, 70}, 48, true);

  // Transparent, but still a pointer target, so drags and wheel turns in the gaps between rows
  // reach it. It covers 138 to 1138, and the close button starts at 1204 - 52 = 1152.
  list_ = ui::Image(*root_, "List", "", {360, kListTop + kListHeight / 2}, {kListWidth, kListHeight}, {1, 1, 1, 0});
  list_->GetImage().raycastTarget = true;
  list_->GetMask();  // rows scrolled out of the window are neither drawn nor tapped
  list_->pointer.onDrag = [this](const engine::PointerEvent& e) { ScrollBy(e.delta.y); };
  list_->pointer.onWheel = [this](const engine::PointerEvent& e) { ScrollBy(e.delta.y * kWheelStep); };
  rowsNode_ = list_->CreateChild("Rows");
  rowsNode_->rect = RectTransform::At({0, 0}, {kListWidth / 2, kListHeight / 2}, {kListWidth, kListHeight});
  scrollBar_ = ui::Image(*root_, "ScrollBar", "", {702, kListTop}, {8, 100}, ui::kSky.WithAlpha(0.6f));

  empty_ = ui::BoundText(*root_, "Empty", "past_empty", {360, 560}, {600, 200}, 34, false, ui::kFoam);
  ui::Button(*root_, "Close", "button_primary", {360, 1204}, {420, 104}, "close", [this] { Close(); }, 36);

  // The member text_ is passed because the parameter text has already been moved from. Closing the
  // review pauses it and leaves the list showing.
  review_ = std::make_unique<ReviewScreen>(*root_, text_, [this] {
    review_->Pause();
    review_->Root()->SetActive(false);
  });
  review_->Root()->SetActive(false);
  root_->SetActive(false);
}

// Defined here, where ReviewScreen is a complete type, as the unique_ptr needs that to delete it.
PastMatchesScreen::~PastMatchesScreen() = default;

bool PastMatchesScreen::IsShowing() const { return root_->ActiveSelf(); }
bool PastMatchesScreen::ReviewShowing() const { return IsShowing() && review_->Root()->ActiveSelf(); }

void PastMatchesScreen::Open(std::vector<StoredMatch> matches) {
  matches_ = std::move(matches);
  rows_.clear();
  for (const StoredMatch& match : matches_) rows_.push_back(RowOfStoredMatch(match));
  rowsNode_->DestroyChildren();
  // Sized before the loop because BuildRow stores each node by index.
  rowNodes_.assign(rows_.size(), nullptr);
  for (size_t i = 0; i < rows_.size(); ++i) BuildRow(i);
  empty_->SetActive(rows_.empty());
  scroll_ = 0;
  review_->Root()->SetActive(false);
  root_->SetActive(true);
  PlaceRows();
}

// Makes one line at the origin; PlaceRows must run afterwards to put it in its place. An
// unreadable line gets the reason as its detail and no click handler.
void PastMatchesScreen::BuildRow(size_t index) {
  const PastMatchRow& row = rows_[index];
  Node* plate = ui::Image(*rowsNode_, "Row_" + std::to_string(index), "button_secondary", {0, 0},
                          {kListWidth, kRowHeight});
  rowNodes_[index] = plate;
  plate->GetImage().raycastTarget = true;
  // A drag that starts on a row scrolls the list; only a tap opens it.
  plate->pointer.onDrag = [this](const engine::PointerEvent& e) { ScrollBy(e.delta.y); };
  const std::string when = row.when.empty() ? row.name : row.when;
  if (!row.readable) {
    plate->GetImage().color = {1, 1, 1, 0.55f};
    ui::Text(*plate, "Rival", ui::Elided(text_("past_unreadable"), 576, 30), {312, 34}, {576, 40}, 30, true, kUnreadable,
             engine::HAlign::Left);
    ui::Text(*plate, "Detail", ui::Elided(when + " \xC2\xB7 " + row.error, 576, 28), {312, 74}, {576, 36}, 28, false,
             ui::kFoam, engine::HAlign::Left);
    return;
  }
  plate->GetButton().onClick = [this, index] { OpenRow(index); };
  const std::string result = text_(PastResultKey(row.result));
  const float resultWidth = 210;
  // The texts share 576 units from x = 24: the name takes 350 (24 to 374), then comes a gap of 16,
  // then the result takes 210 (390 to 600).
  ui::Text(*plate, "Rival", ui::Elided(row.rival, 576 - resultWidth - 16, 30), {24 + (576 - resultWidth - 16) / 2, 34},
           {576 - resultWidth - 16, 40}, 30, true, ui::kWhite, engine::HAlign::Left);
  const engine::Color resultColour = row.result == PastResult::Won ? ui::kGold : ui::kSky;
  ui::Text(*plate, "Result", ui::Elided(result, resultWidth, 30), {600 - resultWidth / 2, 34}, {resultWidth, 40}, 30,
           true, resultColour, engine::HAlign::Right);
  ui::Text(*plate, "Detail", ui::Elided(text_(row.modeKey) + " \xC2\xB7 " + when, 576, 28), {312, 74}, {576, 36}, 28,
           false, ui::kFoam, engine::HAlign::Left);
  Node* chevron = ui::Image(*plate, "Open", "icon_back", {636, 52}, {34, 34}, ui::kFoam);
  chevron->rect.rotation = 180;
}

// The last row has no gap below it, so one gap of 12 is taken off. Ten rows give 1240 - 12 = 1228
// and a limit of 228; eight give 980, which fits, so 0.
float PastMatchesScreen::MaxScroll() const {
  const float content = rows_.empty() ? 0 : kRowStep * static_cast<float>(rows_.size()) - (kRowStep - kRowHeight);
  return std::max(0.0f, content - kListHeight);
}

void PastMatchesScreen::ScrollBy(float dy) {
  const float next = std::clamp(scroll_ - dy, 0.0f, MaxScroll());
  if (next == scroll_) return;
  scroll_ = next;
  PlaceRows();
}

void PastMatchesScreen::PlaceRows() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    Node* row = rowNodes_[i];
    const float top = kRowStep * static_cast<float>(i) - scroll_;
    row->rect.position = {kListWidth / 2, top + kRowHeight / 2};
    // Rows wholly outside the window cost nothing to draw.
    const bool seen = top + kRowHeight > 0 && top < kListHeight;
    if (row->ActiveSelf() != seen) row->SetActive(seen);
  }
  // The bar shows where the window lies in the list, only when the list scrolls.
  const float max = MaxScroll();
  scrollBar_->SetActive(max > 0);
  if (max > 0) {
    const float content = kListHeight + max;
    // The length is in proportion to the part in view, but at least 60. With ten rows it is 1000 *
    // 1000 / 1228, about 814, and at the full scroll of 228 the bar's top is 138 + 186 = 324, so
    // it ends at 1138, level with the window.
    const float length = std::max(60.0f, kListHeight * kListHeight / content);
    const float top = kListTop + (kListHeight - length) * scroll_ / max;
    scrollBar_->rect.size = {8, length};
    scrollBar_->rect.position = {702, top + length / 2};
  }
}

// The story is rebuilt by replaying the record at the time of the tap, so a record may fail here
// although its line looked readable.
bool PastMatchesScreen::OpenRow(size_t index) {
  if (index >= rows_.size() || !rows_[index].readable || !matches_[index].record) return false;
  std::string error;
  std::optional<ReviewStory> story = StoryOfRecord(*matches_[index].record, &error);
  if (!story) {
    // A record that reads but does not replay: the line says so from now on.
    rows_[index].readable = false;
    rows_[index].error = error;
    // The old node goes first, since BuildRow overwrites the pointer to it kept in rowNodes_.
    rowNodes_[index]->Destroy();
    BuildRow(index);
    PlaceRows();
    return false;
  }
  review_->Show(std::move(*story), playerAvatar_ ? playerAvatar_() : std::string(), "", rows_[index].seconds);
  review_->Root()->SetActive(true);
  return true;
}

bool PastMatchesScreen::Back() {
  if (!IsShowing()) return false;
  if (ReviewShowing()) {
    review_->Pause();
    review_->Root()->SetActive(false);
  } else {
    Close();
  }
  return true;
}

void PastMatchesScreen::Close() {
  // Keeps onClose_ from running for a list that is already hidden.
  if (!IsShowing()) return;
  review_->Pause();
  review_->Root()->SetActive(false);
  root_->SetActive(false);
  if (onClose_) onClose_();
}

void PastMatchesScreen::Advance(double seconds) {
  if (ReviewShowing()) review_->Advance(seconds);
}

}  // namespace Marivo
