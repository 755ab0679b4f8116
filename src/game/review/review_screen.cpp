/*
 * Steps through a match attack by attack, and shows heat maps of both sides' shots and the rival's
 * sealed fleet. The node tree is built once in the constructor; Show puts in a story and ShowPage
 * refreshes the page it turns to. position_, the number of attacks applied, drives the replay:
 * GoTo changes it, takes the matching boards from the story and redraws boards, caption and
 * controls. Playing moves by a scheduled task if there is a scheduler, otherwise by Advance.
 * Schedule must run after playing_ or fast_ changes, or the pending task goes stale.
 */
#include "game/review/review_screen.h"

#include "engine/node.h"
#include "engine/scheduler.h"
#include "game/board/fleet_codes.h"
#include "game/board/ship_geometry.h"
#include "game/ui/match_summary_view.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

constexpr float kSmallCell = 30;   // the replay's two boards
constexpr float kLargeCell = 62;   // a heat map
constexpr float kFrameMargin = 15; // the board frame around the cells
const engine::Color kHitRed = engine::Color::Hex("#E8413A");
const engine::Color kSunkDark = engine::Color::Hex("#7A1D1A");
const engine::Color kMissBlue = engine::Color::Hex("#8CC6F0");

// Row-major place of a square. Lights, marks and heat cells are stored in this order, so one
// number finds a square in each of them.
size_t Index(RowCol s) { return static_cast<size_t>(s.row_ * GRID_SIZE + s.col_); }

// The frame's margin grows with the cell: 15 units at a cell of 30, 31 at a cell of 62. The first
// cell's centre is then 15 + 15 = 30 or 31 + 31 = 62 from the board's corner.
Vec2 CellCentre(float cell, int row, int col) {
  return {kFrameMargin * cell / kSmallCell + cell * (static_cast<float>(col) + 0.5f),
          kFrameMargin * cell / kSmallCell + cell * (static_cast<float>(row) + 0.5f)};
}

// A null node is passed over, so a failed Find can be handed in directly, and an unchanged text is
// not written again.
void SetText(Node* node, const std::string& text) {
  if (node && node->GetLabel().text != text) node->GetLabel().text = text;
}

// Fills the first occurrence only; a text without the slot comes back as it was.
std::string Replace(std::string text, const std::string& slot, const std::string& value) {
  if (const size_t at = text.find(slot); at != std::string::npos) text.replace(at, slot.size(), value);
  return text;
}

}  // namespace

ReviewScreen::ReviewScreen(Node& parent, std::function<std::string(const std::string&)> text,
                           std::function<void()> onClose)
    : text_(std::move(text)), onClose_(std::move(onClose)) {
  root_ = ui::Group(parent, "Review");
  ui::Image(*root_, "Background", "background_sea", {360, 640}, {720, 1280});
  BuildReplay(*root_);
  BuildHeatMaps(*root_);
  BuildFleetCheck(*root_);
  // Last, because ShowPage switches all three page groups and fills nodes that the Build methods
  // make.
  ShowPage(Page::Replay);
}

ReviewScreen::~ReviewScreen() {
  // A step still waiting would call into this object after it is gone.
  if (scheduler_) scheduler_->StopAll(this);
}

// Brings the pending task into line with playing_ and fast_: it drops what was waiting, then sets
// a single step if playing. The task renews itself after each step. When GoTo reaches the end it
// clears playing_, so the renewal finds nothing to set and the chain stops.
void ReviewScreen::Schedule() {
  if (!scheduler_) return;
  scheduler_->StopAll(this);
  if (!playing_) return;
  scheduler_->Invoke(this, fast_ ? kFastStepSeconds : kStepSeconds, [this] {
    GoTo(position_ + 1);
    Schedule();
  });
}

void ReviewScreen::Pause() {
  playing_ = false;
  Schedule();
  SyncControls();
}

// Makes an empty board in three layers: plain cells, ships, and marks with their lights. Ships
// have a node of their own because SyncBoard destroys and rebuilds them at each step, while lights
// and marks are made once, one pair for each square, and only switched and restyled.
ReviewScreen::BoardView ReviewScreen::BuildBoard(Node& parent, const std::string& name, Vec2 centre, float cell) {
  BoardView view;
  view.cell = cell;
  const float side = cell * GRID_SIZE + 2 * kFrameMargin * cell / kSmallCell;
  view.root = ui::Image(parent, name, "board_frame", centre, {side, side});
  for (int r = 0; r < GRID_SIZE; ++r)
    for (int c = 0; c < GRID_SIZE; ++c) ui::Image(*view.root, "Cell", "cell", CellCentre(cell, r, c), {cell, cell});
  view.ships = view.root->CreateChild("Ships");
  view.ships->rect = RectTransform::Stretch();
  Node* marks = view.root->CreateChild("Marks");
  marks->rect = RectTransform::Stretch();
  for (int r = 0; r < GRID_SIZE; ++r)
    for (int c = 0; c < GRID_SIZE; ++c) {
      const size_t i = Index(RowCol(r, c));
      view.lights[i] = ui::Image(*marks, "Light_" + std::to_string(i), "range_cell", CellCentre(cell, r, c),
                                 {cell, cell}, ui::kGold);
      view.marks[i] = ui::Image(*marks, "Mark_" + std::to_string(i), "", CellCentre(cell, r, c),
                                {cell * 0.86f, cell * 0.86f});
    }
  return view;
}

void ReviewScreen::BuildReplay(Node& parent) {
  replay_ = ui::Group(parent, "Replay");
  ui::BoundText(*replay_, "Title", "review_title", {360, 62}, {600, 70}, 48, true);
  ui::BoundText(*replay_, "PlayerBoardTitle", "hud_board_mine", {189, 136}, {330, 44}, 30, true, ui::kSky);
  ui::BoundText(*replay_, "RivalBoardTitle", "hud_board_rival", {531, 136}, {330, 44}, 30, true, ui::kSky);
  playerBoard_ = BuildBoard(*replay_, "PlayerBoard", {189, 330}, kSmallCell);
  rivalBoard_ = BuildBoard(*replay_, "RivalBoard", {531, 330}, kSmallCell);
  caption_ = ui::Text(*replay_, "Caption", "", {360, 532}, {672, 44}, 32, true);
  detail_ = ui::Text(*replay_, "Detail", "", {360, 578}, {672, 40}, 28, false, ui::kFoam);

  const float y = 668;
  ui::IconButton(*replay_, "Back", "icon_back", {150, y}, 104, [this] { StepBack(); });
  playButton_ = ui::IconButton(*replay_, "Play", "icon_play", {290, y}, 104, [this] { TogglePlay(); });
  // The pause sign: two bars in place of the play icon.
  for (float dx : {-12.0f, 12.0f}) {
    Node* bar = ui::Image(*playButton_, dx < 0 ? "PauseLeft" : "PauseRight", "", {52 + dx, 50}, {14, 40}, ui::kWhite);
    bar->SetActive(false);
  }
  Node* forward = ui::IconButton(*replay_, "Forward", "icon_back", {430, y}, 104, [this] { StepForward(); });
  if (Node* icon = forward->Find("Icon")) icon->rect.rotation = 180;
  speedButton_ = ui::LabelButton(*replay_, "Speed", false, {590, y}, {140, 104}, "", [this] { ToggleFast(); });

  summaryPanel_ = replay_->CreateChild("SummaryPanel");
  summaryPanel_->rect = RectTransform::At({0, 0}, {360, 640}, {640, 1280});
  summary_ = std::make_unique<MatchSummaryView>(*summaryPanel_, 738);

  heatMapsButton_ = ui::Button(*replay_, "HeatMaps", "button_secondary", {189, 1204}, {330, 104}, "review_heat_maps",
                               [this] { ShowPage(Page::PlayerHeatMap); }, 32);
  fleetButton_ = ui::Button(*replay_, "Fleet", "button_secondary", {360, 1204}, {216, 104}, "review_fleet",
                            [this] { ShowPage(Page::FleetCheck); }, 28);
  closeButton_ = ui::Button(*replay_, "Close", "button_primary", {531, 1204}, {330, 104}, "close", [this] {
    if (onClose_) onClose_();
  }, 36);
  PlaceReplayButtons();
}

// Lays out the bottom row for the story in hand, so it must run after story_ changes. Two buttons
// of 330 span 24 to 354 and 366 to 696; three of 216 span 24 to 240, 252 to 468 and 480 to 696.
// Both leave gaps of 12.
void ReviewScreen::PlaceReplayButtons() {
  // Two buttons, or three when there is a sealed fleet to check.
  const bool sealed = story_.Sealed();
  fleetButton_->SetActive(sealed);
  const struct {
    Node* button;
    float x2, width2, x3, font2;
  } places[] = {{heatMapsButton_, 189, 330, 132, 32}, {closeButton_, 531, 330, 588, 36}};
  for (const auto& p : places) {
    const engine::Vec2 size{sealed ? 216.0f : p.width2, 104};
    p.button->rect = RectTransform::At({0, 0}, {sealed ? p.x3 : p.x2, 1204}, size);
    if (Node* text = p.button->Find("Text")) {
      text->rect = RectTransform::At({0, 0}, {size.x / 2, size.y / 2 - 5}, {size.x - 36, size.y - 24});
      text->GetLabel().fontSize = sealed ? 28 : p.font2;
    }
  }
}

// Builds the page with its value texts left empty; SyncFleetCheck finds them by name, so the names
// Fleet, Salt and Seal must stay the same in both.
void ReviewScreen::BuildFleetCheck(Node& parent) {
  fleetPage_ = ui::Group(parent, "FleetCheck");
  ui::BoundText(*fleetPage_, "Title", "review_fleet_title", {360, 62}, {600, 70}, 44, true);
  fleetBoard_ = BuildBoard(*fleetPage_, "Board", {360, 346}, 40);
  const float left = 48, width = 624;
  const struct {
    const char* name;
    const char* key;
    float y;
  } captions[] = {{"FleetCaption", "review_fleet_string", 600}, {"SaltCaption", "review_salt", 716},
                  {"SealCaption", "review_seal", 800}};
  for (const auto& c : captions)
    ui::BoundText(*fleetPage_, c.name, c.key, {left + width / 2, c.y}, {width, 36}, 28, true, ui::kSky,
                  engine::HAlign::Left);
  // Digits the player can read off and type: one item to a line, the long ones on two.
  ui::Text(*fleetPage_, "Fleet", "", {left + width / 2, 660}, {width, 76}, 28, false, ui::kWhite,
           engine::HAlign::Left, true);
  ui::Text(*fleetPage_, "Salt", "", {left + width / 2, 752}, {width, 36}, 28, false, ui::kWhite, engine::HAlign::Left);
  ui::Text(*fleetPage_, "Seal", "", {left + width / 2, 860}, {width, 76}, 28, false, ui::kWhite,
           engine::HAlign::Left, true);
  ui::BoundText(*fleetPage_, "Hint", "review_fleet_hint", {360, 966}, {624, 110}, 28, false, ui::kFoam);
  copyButton_ = ui::Button(*fleetPage_, "Copy", "button_secondary", {360, 1084}, {440, 100}, "", [this] {
    if (CopySealedText()) ui::SetButtonLabel(copyButton_, text_("review_copied"));
  }, 30);
  ui::Text(*copyButton_, "Label", "", {220, 45}, {400, 70}, 30, true);
  ui::Button(*fleetPage_, "Replay", "button_secondary", {189, 1204}, {330, 104}, "review_replay",
             [this] { ShowPage(Page::Replay); }, 32);
  ui::Button(*fleetPage_, "Close", "button_primary", {531, 1204}, {330, 104}, "close", [this] {
    if (onClose_) onClose_();
  }, 36);
}

// Copies the fleet string and the salt joined by a colon. Nothing is copied without a sealed fleet
// or a copy function; otherwise the result is whatever that function reports.
bool ReviewScreen::CopySealedText() {
  if (!story_.Sealed() || !copy_) return false;
  return copy_(GetStringFromShipsInfo(story_.RivalFleet()).value_or("") + ":" + story_.RivalSalt());
}

// Draws the fleet from the boards after the last attack, so ships sunk in the match appear dark
// and the others pale.
void ReviewScreen::SyncFleetCheck() {
  // The whole fleet where it lay, every ship drawn.
  ReviewBoards start = story_.BoardsAfter(story_.Steps());
  for (BoardView* view : {&fleetBoard_})
    for (Node* light : view->lights) light->SetActive(false);
  SyncBoard(fleetBoard_, start.rival, start.rivalFleet, true);
  // SyncBoard has just set the marks from the grid; this page shows the ships alone.
  for (Node* mark : fleetBoard_.marks) mark->SetActive(false);
  const std::string fleet = GetStringFromShipsInfo(story_.RivalFleet()).value_or("");
  // Five ships to a line: the string has no spaces to break at.
  SetText(fleetPage_->Find("Fleet"), fleet.size() > 25 ? fleet.substr(0, 25) + "\n" + fleet.substr(25) : fleet);
  SetText(fleetPage_->Find("Salt"), story_.RivalSalt());
  const std::string& seal = story_.RivalSeal();
  SetText(fleetPage_->Find("Seal"), seal.size() > 32 ? seal.substr(0, 32) + "\n" + seal.substr(32) : seal);
  ui::SetButtonLabel(copyButton_, text_("review_copy"));
}

// One board serves both heat map pages; the tabs only choose whose shots SyncHeatMap puts into it.
// Each cell gets all its shapes here, and later syncs show the ones that fit.
void ReviewScreen::BuildHeatMaps(Node& parent) {
  heat_ = ui::Group(parent, "HeatMap");
  heatTitle_ = ui::BoundText(*heat_, "Title", "review_heat_map", {360, 62}, {600, 70}, 48, true);
  heatTabPlayer_ = ui::Button(*heat_, "YourShots", "button_secondary", {189, 158}, {330, 100}, "review_your_shots",
                              [this] { ShowPage(Page::PlayerHeatMap); }, 30);
  heatTabRival_ = ui::Button(*heat_, "RivalShots", "button_secondary", {531, 158}, {330, 100}, "review_rival_shots",
                             [this] { ShowPage(Page::RivalHeatMap); }, 30);
  const float side = kLargeCell * GRID_SIZE + 2 * kFrameMargin * kLargeCell / kSmallCell;
  heatMap_.root = ui::Image(*heat_, "Board", "board_frame", {360, 252 + side / 2}, {side, side});
  for (int r = 0; r < GRID_SIZE; ++r)
    for (int c = 0; c < GRID_SIZE; ++c) {
      const Vec2 centre = CellCentre(kLargeCell, r, c);
      ui::Image(*heatMap_.root, "Cell", "cell", centre, {kLargeCell, kLargeCell});
      Node* cell = heatMap_.root->CreateChild("Heat_" + std::to_string(r) + "_" + std::to_string(c));
      cell->rect = RectTransform::At({0, 0}, centre, {kLargeCell, kLargeCell});
      // A hit is a filled square, a sinking hit a filled square with a dark rim, a miss a
      // ring: the shape tells them apart without the colour.
      ui::Image(*cell, "Rim", "", {kLargeCell / 2, kLargeCell / 2}, {kLargeCell - 6, kLargeCell - 6}, kSunkDark);
      // Made after the rim and 10 units smaller (46 against 56), which leaves 5 units of rim on
      // each side.
      ui::Image(*cell, "Fill", "", {kLargeCell / 2, kLargeCell / 2}, {kLargeCell - 16, kLargeCell - 16}, kHitRed);
      ui::Image(*cell, "Ring", "cooldown_ring", {kLargeCell / 2, kLargeCell / 2}, {kLargeCell - 8, kLargeCell - 8},
                kMissBlue);
      ui::Text(*cell, "Order", "", {kLargeCell / 2, kLargeCell / 2 + 1}, {kLargeCell, kLargeCell - 8}, 28, true);
      heatMap_.cells[Index(RowCol(r, c))] = cell;
    }
  // The legend: one sample of each shape, and what the numbers mean.
  const float legendY = 252 + side + 44;
  const struct {
    const char* key;
    const char* shape;
    float x;
  } legend[] = {{"review_legend_hit", "Fill", 52}, {"review_legend_sunk", "Rim", 272}, {"review_legend_miss", "Ring", 492}};
  for (const auto& entry : legend) {
    Node* sample = heat_->CreateChild(std::string("Legend") + entry.shape);
    sample->rect = RectTransform::At({0, 0}, {entry.x, legendY}, {44, 44});
    if (std::string(entry.shape) == "Ring") {
      ui::Image(*sample, "Ring", "cooldown_ring", {22, 22}, {40, 40}, kMissBlue);
    } else {
      if (std::string(entry.shape) == "Rim") ui::Image(*sample, "Rim", "", {22, 22}, {44, 44}, kSunkDark);
      ui::Image(*sample, "Fill", "", {22, 22}, {34, 34}, kHitRed);
    }
    ui::BoundText(*heat_, std::string("Legend") + entry.shape + "Text", entry.key, {entry.x + 117, legendY}, {170, 44},
                  28, false, ui::kFoam, engine::HAlign::Left);
  }
  ui::BoundText(*heat_, "LegendOrder", "review_legend_order", {360, legendY + 56}, {672, 44}, 28, false, ui::kSky);
  heatTotals_ = ui::Text(*heat_, "Totals", "", {360, legendY + 108}, {672, 44}, 30, true);
  ui::Button(*heat_, "Replay", "button_secondary", {189, 1204}, {330, 104}, "review_replay",
             [this] { ShowPage(Page::Replay); }, 32);
  ui::Button(*heat_, "Close", "button_primary", {531, 1204}, {330, 104}, "close", [this] {
    if (onClose_) onClose_();
  }, 36);
}

// Starts a story from its first position. Playing is cleared before Schedule, which then cancels a
// step left over from the last story, and boards_ is set before ShowPage, which draws from it.
void ReviewScreen::Show(ReviewStory story, const std::string& playerAvatar, const std::string& rivalAvatar,
                        double seconds) {
  story_ = std::move(story);
  playerAvatar_ = playerAvatar;
  rivalAvatar_ = rivalAvatar;
  seconds_ = seconds;
  playing_ = false;
  fast_ = false;
  sinceStep_ = 0;
  position_ = 0;
  Schedule();
  boards_ = story_.BoardsAfter(0);
  PlaceReplayButtons();
  ShowPage(Page::Replay);
}

// Shows the match after count attacks, from 0 (the start) to Steps(); a larger count is cut to
// Steps(), so callers may pass position_ + 1 without checking. The boards are asked for afresh
// each time, so going back needs no undoing of attacks.
void ReviewScreen::GoTo(size_t count) {
  position_ = std::min(count, story_.Steps());
  boards_ = story_.BoardsAfter(position_);
  sinceStep_ = 0;
  // Arriving at the end while playing stops it before SyncControls runs, so the button shows the
  // play icon again.
  if (position_ == story_.Steps() && playing_) {
    playing_ = false;
    Schedule();
  }
  SyncBoards();
  SyncCaption();
  SyncControls();
}

void ReviewScreen::StepBack() {
  playing_ = false;
  Schedule();
  if (position_ > 0) GoTo(position_ - 1);
  // At position 0 GoTo does not run, and the pause bars would stay on the button without this.
  SyncControls();
}

void ReviewScreen::StepForward() {
  playing_ = false;
  Schedule();
  GoTo(position_ + 1);
}

void ReviewScreen::TogglePlay() {
  if (!playing_ && position_ == story_.Steps()) GoTo(0);  // play again from the start
  playing_ = !playing_;
  sinceStep_ = 0;
  Schedule();
  SyncControls();
}

void ReviewScreen::ToggleFast() {
  fast_ = !fast_;
  Schedule();
  SyncControls();
}

void ReviewScreen::Advance(double seconds) {
  // With a scheduler the steps come from its task, and counting here too would move the replay
  // twice.
  if (scheduler_ || !playing_ || page_ != Page::Replay) return;
  sinceStep_ += seconds;
  const double step = fast_ ? kFastStepSeconds : kStepSeconds;
  while (playing_ && sinceStep_ >= step) {
    sinceStep_ -= step;
    // GoTo clears sinceStep_, so the rest is put back to let one long frame make up several steps.
    // With a step of 1 second, 2.5 seconds make two steps and leave 0.5.
    const double keep = sinceStep_;
    GoTo(position_ + 1);
    sinceStep_ = keep;
  }
}

void ReviewScreen::ShowPage(Page page) {
  if (page == Page::FleetCheck && !story_.Sealed()) page = Page::Replay;
  // Away from the replay the playing stops; back on it, play starts it again.
  if (page != Page::Replay && playing_) Pause();
  page_ = page;
  replay_->SetActive(page == Page::Replay);
  heat_->SetActive(page == Page::PlayerHeatMap || page == Page::RivalHeatMap);
  fleetPage_->SetActive(page == Page::FleetCheck);
  if (page == Page::FleetCheck) {
    SyncFleetCheck();
  } else if (page == Page::Replay) {
    summary_->Sync(story_.Summary(seconds_), playerAvatar_, rivalAvatar_, text_);
    SyncBoards();
    SyncCaption();
    SyncControls();
  } else {
    SyncHeatMap(page == Page::PlayerHeatMap);
  }
}

// Draws both boards at position_, then lights the latest attack on the board of the side that was
// fired at. All lights go off first, since those of the step shown before are still on.
void ReviewScreen::SyncBoards() {
  SyncBoard(playerBoard_, boards_.player, boards_.playerFleet, true);
  SyncBoard(rivalBoard_, boards_.rival, boards_.rivalFleet, true);
  for (BoardView* view : {&playerBoard_, &rivalBoard_})
    for (Node* light : view->lights) light->SetActive(false);
  if (position_ == 0) return;
  // The last attack shown: its whole pattern faintly, the squares it fired at brightly.
  const ReviewStep& step = story_.Step(position_ - 1);
  BoardView& view = step.byPlayer ? rivalBoard_ : playerBoard_;
  for (const RowCol& s : step.pattern) {
    view.lights[Index(s)]->SetActive(true);
    view.lights[Index(s)]->GetImage().color = ui::kGold.WithAlpha(0.35f);
  }
  // Must follow the loop above, which sets the faint colour over the whole pattern. Only the
  // colour changes here; a square is lit by being in the pattern.
  for (const FiredSquare& f : step.fired) view.lights[Index(f.square)]->GetImage().color = ui::kGold;
}

// Redraws one board: ships anew, then the marks in three passes where a later pass overrides an
// earlier one. The grid gives a hit or a miss to every revealed square, the surroundings of sunk
// ships become water, and squares really fired at without a hit become misses again. A missed
// square beside a ship sunk later thus goes from miss to water and back to miss.
void ReviewScreen::SyncBoard(BoardView& view, const Grid& grid, const std::vector<Ship>& fleet, bool revealAll) {
  // The ships: every ship of both fleets is known once the match is over; one still
  // afloat is drawn pale, a sunk one dark.
  view.ships->DestroyChildren();
  for (size_t i = 0; i < fleet.size(); ++i) {
    const Ship& ship = fleet[i];
    if (!revealAll && !ship.isSunk_) continue;
    const float n = static_cast<float>(ship.size_);
    Node* holder = view.ships->CreateChild("Ship_" + std::to_string(i));
    holder->rect = RectTransform::At({0, 0}, CellCentre(view.cell, ship.originSquare_.row_, ship.originSquare_.col_),
                                     {view.cell, view.cell});
    Node* picture = ui::Image(*holder, "Ship", "ship_0_" + std::to_string(ship.size_), {view.cell / 2, view.cell / 2},
                              {view.cell, view.cell * n},
                              ship.isSunk_ ? engine::Color{0.25f, 0.25f, 0.3f, 0.9f} : engine::Color{1, 1, 1, 0.55f});
    // The pivot is the centre of the ship's end cell, placed on its origin square, so turning
    // leaves that square where it is. For three cells of 30 it is (90 - 15) / 90, about 0.83 of
    // the length.
    picture->rect.pivot = {0.5f, (view.cell * n - view.cell / 2) / (view.cell * n)};
    picture->rect.rotation = ShipRotationDegrees(ship.direction_);
  }
  for (const Square& s : grid) {
    Node* mark = view.marks[Index(s.Coords())];
    std::string sprite;
    if (s.isRevealed) sprite = s.isEmpty_ ? "mark_miss" : "mark_hit_x";
    mark->SetActive(!sprite.empty());
    mark->GetImage().sprite = sprite;
    mark->GetImage().color = s.isRevealed && !s.isEmpty_ ? ui::kDanger : ui::kWhite;
  }
  // The water uncovered around a sunk ship was never fired at: a dot, not a miss.
  for (const Ship& ship : fleet)
    if (ship.isSunk_)
      for (const RowCol& s : GetSurroundingSquaresCoords(ship)) view.marks[Index(s)]->GetImage().sprite = "mark_water";
  // Goes through the fired squares up to position_. An attack by the player counts for the rival's
  // board and the other way round; the fleet check board is neither of the two, so this pass
  // leaves it alone.
  for (size_t step = 0; step < position_; ++step)
    for (const FiredSquare& f : story_.Step(step).fired)
      if (f.result == ShotResult::Miss && (story_.Step(step).byPlayer ? &view == &rivalBoard_ : &view == &playerBoard_))
        view.marks[Index(f.square)]->GetImage().sprite = "mark_miss";
}

std::string ReviewScreen::AttackName(Marivo_AttackType type) const {
  switch (type) {
    case Marivo_AttackType::BASIC: return text_("review_plain_shot");
    case Marivo_AttackType::TRIPLE: return text_("powerup_triple");
    case Marivo_AttackType::ATOMIC: return text_("powerup_atomic");
    case Marivo_AttackType::BURST: return text_("powerup_burst");
  }
  return {};
}

// Describes the attack that led to position_, which is step position_ - 1, because position_
// counts attacks and steps start at 0.
void ReviewScreen::SyncCaption() {
  const std::string total = std::to_string(story_.Steps());
  if (position_ == 0) {
    SetText(caption_, Replace(text_("review_start"), "{0}", total));
    SetText(detail_, "");
    return;
  }
  const ReviewStep& step = story_.Step(position_ - 1);
  SetText(caption_, Replace(Replace(text_("review_attack_of"), "{0}", std::to_string(position_)), "{1}", total));
  int hits = 0;
  for (const FiredSquare& f : step.fired) hits += f.result != ShotResult::Miss ? 1 : 0;
  std::string outcome = hits == 0 ? text_("review_outcome_miss") : Replace(text_("review_outcome_hits"), "{0}", std::to_string(hits));
  // Sinking takes the place of the hit count: an attack with three hits that sinks one ship is
  // reported as one ship sunk.
  if (!step.sunkShips.empty()) outcome = Replace(text_("review_outcome_sunk"), "{0}", std::to_string(step.sunkShips.size()));
  SetText(detail_, text_(step.byPlayer ? "review_by_you" : "review_by_rival") + " \xC2\xB7 " + AttackName(step.attack.type_) +
                       " \xC2\xB7 " + outcome);
}

void ReviewScreen::SyncControls() {
  if (Node* icon = playButton_->Find("Icon")) icon->SetActive(!playing_);
  for (const char* bar : {"PauseLeft", "PauseRight"})
    if (Node* n = playButton_->Find(bar)) n->SetActive(playing_);
  ui::SetButtonLabel(speedButton_, fast_ ? "2\xC3\x97" : "1\xC3\x97");
}

// Fills the shared heat board with one side's shots and counts them. An order of 0 marks a square
// that side did not fire at: its cell is hidden and left out of both totals.
void ReviewScreen::SyncHeatMap(bool player) {
  const HeatMap map = story_.ShotsBy(player);
  int shots = 0, hits = 0;
  for (size_t i = 0; i < map.size(); ++i) {
    const HeatCell& h = map[i];
    Node* cell = heatMap_.cells[i];
    cell->SetActive(h.order > 0);
    if (h.order == 0) continue;
    ++shots;
    hits += h.result != ShotResult::Miss ? 1 : 0;
    cell->Find("Rim")->SetActive(h.result == ShotResult::Sunk);
    cell->Find("Fill")->SetActive(h.result != ShotResult::Miss);
    cell->Find("Ring")->SetActive(h.result == ShotResult::Miss);
    Node* order = cell->Find("Order");
    SetText(order, std::to_string(h.order));
    order->GetLabel().color = h.result == ShotResult::Miss ? ui::kNavy : ui::kWhite;
  }
  for (Node* tab : {heatTabPlayer_, heatTabRival_}) {
    // True for the tab whose side is shown: with player false, the rival's tab gives false ==
    // false.
    const bool selected = (tab == heatTabPlayer_) == player;
    tab->GetImage().sprite = selected ? "button_primary" : "button_secondary";
  }
  SetText(heatTotals_, Replace(Replace(text_("review_heat_totals"), "{0}", std::to_string(shots)), "{1}",
                               std::to_string(hits)));
}

}  // namespace Marivo
