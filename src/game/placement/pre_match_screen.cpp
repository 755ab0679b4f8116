#include "game/placement/pre_match_screen.h"

#include <algorithm>
#include <cmath>

#include "game/ai/levels.h"
#include "engine/engine.h"
#include "game/board/ship_geometry.h"
#include "game/economy/economy.h"
#include "game/powerups/power_up_store.h"
#include "game/ui/screen_nodes.h"
#include "game/ui/ui_kit.h"

namespace Marivo {

using engine::Color;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;
using ui::Image;
using ui::Text;

namespace {

// The layout of the 720 x 1280 canvas.
constexpr float kCell = 60;
constexpr Vec2 kBoardCentre{360, 690};
constexpr float kButtonsY = 1134;
// Over the main menu (which stays on behind it) and the game screen; under the store
// popups (70), the dialogs and the fade.
constexpr int kLayerOrder = 45;
constexpr int kWindowOrder = 55;
// Where the power-up window's balance ends, inside the header's right margin.
constexpr float kBalanceRight = 616;
// The player's name beside the avatar.
constexpr float kNameWidth = 300;
// The power-up window's title between the skin's picture and the balance.
constexpr float kTitleLeft = 120, kTitleRight = 460;

const Color kRedShip{1.0f, 0.34f, 0.3f, 1};
const Color kHighlight{1.0f, 0.541f, 0.122f, 0.32f};
// The hint line when it names a fault: the warm red of the conflicting ships, lighter.
const Color kWarning{1.0f, 0.62f, 0.56f, 1};

Vec2 CellCentre(int row, int col) { return {20 + kCell / 2 + col * kCell, 20 + kCell / 2 + row * kCell}; }

// Ready, and the window's buttons: greyed and see-through while they cannot be pressed.
void SetButtonEnabled(Node& button, bool enabled) {
  button.GetButton().interactable = enabled;
  button.GetImage().greyOut = enabled ? 0.0f : 1.0f;
  button.GetImage().color = {1, 1, 1, enabled ? 1.0f : 0.3f};
  for (const char* part : {"Label", "Icon"})
    if (Node* n = button.Find(part)) {
      if (n->label()) n->GetLabel().color = n->GetLabel().color.WithAlpha(enabled ? 1.0f : 0.3f);
      if (n->image()) n->GetImage().color = n->GetImage().color.WithAlpha(enabled ? 1.0f : 0.3f);
    }
}

// A window's short entry: it fades in while its panel grows from 92 % with an ease-out.
void Appear(Node& window, Node& panel, double since, double length) {
  const float t = std::clamp(static_cast<float>(since / length), 0.0f, 1.0f);
  const float e = 1 - (1 - t) * (1 - t);
  window.groupAlpha = e;
  panel.rect.scale = {0.92f + 0.08f * e, 0.92f + 0.08f * e};
}

}  // namespace

PreMatchScreen::PreMatchScreen(engine::Engine& engine, PreMatchHost& host, PreMatchPanel& panel, PowerUpStore& store,
                               Economy& economy, Node& parent)
    : engine_(engine),
      host_(host),
      panel_(panel),
      store_(store),
      economy_(economy),
      sparksRandom_(engine.random->Seed() ^ 0x9e3779b97f4a7c15ull) {
  root_ = parent.CreateChild("PreMatch");
  root_->rect = RectTransform::Stretch();
  root_->overrideSorting = true;
  root_->sortingOrder = kLayerOrder;
  Node* background = root_->CreateChild("Background");
  background->rect = RectTransform::Stretch();
  background->GetImage().sprite = "background_sea";  // takes the pointer: the game screen below stays still
  BuildProfile();
  BuildBoard();
  BuildWindow();
  root_->SetActive(false);
  panel_.SetView(this);
  engine_.updates.Add(this, 30, [this](float dt) { Sync(dt); });
}

PreMatchScreen::~PreMatchScreen() {
  engine_.updates.RemoveAll(this);
  panel_.SetView(nullptr);
  root_->Destroy();
}

void PreMatchScreen::BuildProfile() {
  Node& r = *root_;
  ui::ButtonNode(r, "Close", "button_round", {76, 84}, {96, 96}, [this] { host_.PressClosePreMatch(); });
  Image(*r.Find("Close"), "Icon", "icon_back", {48, 44}, {60, 60});
  Text(r, "Title", "", {420, 84}, {560, 60}, 36, true, ui::kFoam);

  Node* avatar = ui::ButtonNode(r, "Avatar", "", {100, 226}, {124, 124}, [this] { panel_.OpenAvatarStore(); });
  avatar->GetImage().alphaHitThreshold = 0;
  Image(*avatar, "Frame", "avatar_frame", {62, 62}, {136, 136});
  Text(r, "Name", "", {360, 196}, {kNameWidth, 44}, 32, true, ui::kFoam, engine::HAlign::Left);
  Image(r, "Coin", "coin", {228, 250}, {40, 40});
  Text(r, "Coins", "", {390, 250}, {260, 44}, 30, true, ui::kGold, engine::HAlign::Left);
  Node* ship = ui::ButtonNode(r, "Ship", "", {580, 226}, {150, 150}, [this] { panel_.OpenShipStore(); });
  ship->GetImage().preserveAspect = true;
  Image(r, "TierFlag", "", {666, 190}, {54, 72});
  Text(r, "Hint", "", {360, 328}, {680, 72}, 28, false, ui::kSky, engine::HAlign::Center, true);
  // The computer's level, between the board and the buttons, when the computer will play.
  Text(r, "Level", "", {360, 1046}, {672, 40}, 28, true, ui::kSky);

  Node* random = ui::LabelButton(r, "Random", false, {196, kButtonsY}, {312, 108}, "icon_random",
                                 [this] { panel_.PressRandomButton(); });
  (void)random;
  Node* ready = ui::LabelButton(r, "Ready", true, {524, kButtonsY}, {312, 108}, "icon_check",
                                [this] { panel_.PressReadyButton(); });
  // Greyed, it still answers a tap: the hint says why it is greyed.
  ready->pointer.onClick = [this, ready](const engine::PointerEvent&) {
    if (!ready->GetButton().interactable) panel_.PressGreyedReady();
  };
}

void PreMatchScreen::BuildBoard() {
  Node* board = Image(*root_, "Board", "board_frame", kBoardCentre, {640, 640});
  squares_ = board->CreateChild("Squares");
  squares_->rect = RectTransform::Stretch();
  Node* lines = Image(*board, "GridLines", "grid_line", {320, 320}, {600, 600}, {1, 1, 1, 0.7f});
  (void)lines;
  ships_ = board->CreateChild("Ships");
  ships_->rect = RectTransform::Stretch();
  for (size_t i = 0; i < shipNodes_.size(); ++i) {
    const int size = SHIP_SIZES[i];
    Node* n = ships_->CreateChild("Ship_" + std::to_string(i));
    n->rect = RectTransform::At({0, 0}, CellCentre(0, 0), {kCell, kCell});
    const Vec2 pivot{0.5f, (kCell * size - kCell / 2) / (kCell * size)};
    Node* shadow = Image(*n, "Shadow", "ship_shadow_" + std::to_string(size), {34, 36}, {kCell, kCell * size});
    Node* picture = Image(*n, "Picture", "", {30, 30}, {kCell, kCell * size});
    shadow->rect.pivot = picture->rect.pivot = pivot;
    n->SetActive(false);
    shipNodes_[i] = n;
  }
  // Where a held tap would turn a ship: see-through, red when the turn would clash.
  turnPreview_ = ships_->CreateChild("TurnPreview");
  turnPreview_->rect = RectTransform::At({0, 0}, CellCentre(0, 0), {kCell, kCell});
  Image(*turnPreview_, "Picture", "", {30, 30}, {kCell, kCell});
  turnPreview_->SetActive(false);
}

void PreMatchScreen::SquaresBuilt(PlacementBoard& board) {
  squares_->DestroyChildren();
  PreMatchPanel& panel = panel_;
  for (int row = 0; row < GRID_SIZE; ++row)
    for (int col = 0; col < GRID_SIZE; ++col) {
      Node* n = Image(*squares_, "PlacementSquare_" + std::to_string(row) + "." + std::to_string(col), "cell",
                      CellCentre(row, col), {kCell, kCell});
      n->GetImage().raycastTarget = true;
      Image(*n, "Highlight", "row_col_highlight", {30, 30}, {kCell, kCell}, kHighlight)->SetActive(false);
      n->pointer.onDown = [&panel, row, col](const engine::PointerEvent&) { panel.StartTap(row, col); };
      n->pointer.onDragBegin = [&panel, row, col](const engine::PointerEvent& e) { panel.BeginDrag(row, col, e.position); };
      n->pointer.onDrag = [&panel](const engine::PointerEvent& e) { panel.Drag(e.position); };
      n->pointer.onDragEnd = [&panel](const engine::PointerEvent& e) {
        panel.Drag(e.position);
        panel.EndDrag();
      };
      n->pointer.onUp = [&panel, row, col](const engine::PointerEvent&) { panel.PointerUp(row, col); };
      squareNodes_[static_cast<size_t>(row * GRID_SIZE + col)] = n;
      board.SetSquarePosition(row, col, n->WorldCenter());
    }
}

Node* PreMatchScreen::SquareNode(int row, int col) const {
  if (row < 0 || row >= GRID_SIZE || col < 0 || col >= GRID_SIZE) return nullptr;
  return squareNodes_[static_cast<size_t>(row * GRID_SIZE + col)];
}

void PreMatchScreen::BuildWindow() {
  window_ = root_->CreateChild("PowerUpWindow");
  window_->rect = RectTransform::Stretch();
  window_->overrideSorting = true;
  window_->sortingOrder = kWindowOrder;
  Node* backdrop = window_->CreateChild("Backdrop");
  backdrop->rect = RectTransform::Stretch();
  backdrop->GetImage().color = {0.01f, 0.03f, 0.07f, 0.78f};
  windowPanel_ = Image(*window_, "Panel", "popup_panel", {360, 570}, {640, 1000});
  Text(*windowPanel_, "Title", "", {290, 70}, {340, 64}, 38, true, ui::kWhite);
  // The skin the loadout is for, on the header's left; the balance on its right.
  Image(*windowPanel_, "Ship", "", {66, 70}, {88, 88})->GetImage().preserveAspect = true;
  Image(*windowPanel_, "Coin", "coin", {494, 70}, {40, 40});
  Text(*windowPanel_, "Coins", "", {kBalanceRight - 130, 70}, {260, 44}, 28, true, ui::kGold, engine::HAlign::Right);
  Text(*windowPanel_, "Hint", "", {320, 188}, {590, 72}, 28, false, ui::kSky, engine::HAlign::Center, true);
  // Where the gate meets the header: its three bolts strike there in sparks.
  sparks_ = windowPanel_->CreateChild("Sparks");
  sparks_->rect = RectTransform::Stretch();
  for (const float x : {110.0f, 320.0f, 530.0f}) {
    Node* bolt = sparks_->CreateChild("Bolt");
    bolt->rect = RectTransform::At({0, 0}, {x, 140}, {8, 8});
    auto& sparks = bolt->GetParticles();
    sparks.colors = {engine::Color::Hex("#FFE08A"), engine::Color::Hex("#FFB347"), engine::Color::Hex("#FFFFFF")};
    sparks.speedMin = {-420, -360};
    sparks.speedMax = {420, 40};
    sparks.gravity = {0, 1100};
    sparks.lifeMin = 0.25f;
    sparks.lifeMax = 0.55f;
    sparks.sizeMin = 4;
    sparks.sizeMax = 8;
    sparks.spinMax = 0;
  }
  catalogue_ = windowPanel_->CreateChild("Catalogue");
  catalogue_->rect = RectTransform::Stretch();
  slots_ = windowPanel_->CreateChild("Slots");
  slots_->rect = RectTransform::Stretch();
  Text(*windowPanel_, "NoSlots", "", {320, 960}, {590, 44}, 28, true, ui::kAccent);
  ui::LabelButton(*window_, "Back", false, {196, kButtonsY}, {312, 108}, "icon_back",
                  [this] { store_.PressBackButton(); });
  ui::LabelButton(*window_, "Play", true, {524, kButtonsY}, {312, 108}, "icon_play",
                  [this] { store_.PressPlayButton(); });
  window_->SetActive(false);
}

void PreMatchScreen::Sync(float /*dt*/) {
  const PreMatchPanel& panel = panel_;
  // The screen flow shows and hides the screen.
  if (!root_->ActiveSelf()) return;
  const double now = engine_.Now();
  Node& r = *root_;
  r.Find("Title")->GetLabel().text = economy_.Text("prematch_title");
  SyncHint(now);
  const std::string level =
      host_.AgainstTheComputer()
          ? economy_.Text("settings_level_" +
                          std::string(ComputerLevelName(ComputerLevelFromStored(economy_.Saved().ComputerLevelStored()))))
          : std::string();
  if (r.Find("Level")->GetLabel().text != level) r.Find("Level")->GetLabel().text = level;
  // A signed-in name of any length keeps to its line: smaller down to the game's smallest
  // text, then cut with an ellipsis.
  auto& name = r.Find("Name")->GetLabel();
  name.fontSize = ui::FittingFontSize(panel.playernameText, kNameWidth, 32);
  name.text = ui::Elided(panel.playernameText, kNameWidth, name.fontSize);
  r.Find("Coins")->GetLabel().text = Economy::CoinsToString(economy_.CoinAmount());
  r.Find("Avatar")->GetImage().sprite = panel.avatarImage;
  r.Find("Ship")->GetImage().sprite = panel.shipImage;
  r.Find("TierFlag")->GetImage().sprite = panel.tierFlag;
  ui::SetButtonLabel(r.Find("Random"), economy_.Text("prematch_random"));
  ui::SetButtonLabel(r.Find("Ready"), economy_.Text("prematch_ready"));
  SetButtonEnabled(*r.Find("Ready"), panel.readyButtonEnabled);
  SyncBoard(now);
  SyncWindow(now);

}

void PreMatchScreen::SyncHint(double now) {
  Node* hint = root_->Find("Hint");
  hint->GetLabel().text = economy_.Text(panel_.HintKey());
  hint->GetLabel().color = panel_.HintWarns() ? kWarning : ui::kSky;
  // A tap on the greyed Ready pops the hint, so the eye goes to the reason.
  const double since = now - panel_.ReadyRefusedAt();
  const float pop = since >= 0 && since < 0.3 ? static_cast<float>(std::sin(since / 0.3 * 3.14159265)) * 0.08f : 0;
  hint->rect.scale = {1 + pop, 1 + pop};
}

void PreMatchScreen::SyncTurnPreview(int skin) {
  const std::optional<PlacementBoard::PendingTurn> turn = panel_.ShownTurn();
  if (turnPreview_->ActiveSelf() != turn.has_value()) turnPreview_->SetActive(turn.has_value());
  if (!turn) return;
  const Ship& ship = turn->turned;
  const RowCol o = ship.originSquare_;
  turnPreview_->rect.position = CellCentre(std::clamp(o.row_, 0, 9), std::clamp(o.col_, 0, 9));
  Node* picture = turnPreview_->Find("Picture");
  picture->rect.size = {kCell, kCell * ship.size_};
  picture->rect.pivot = {0.5f, (kCell * ship.size_ - kCell / 2) / (kCell * ship.size_)};
  picture->rect.rotation = ShipRotationDegrees(ship.direction_);
  picture->GetImage().sprite = "ship_" + std::to_string(skin) + "_" + std::to_string(ship.size_);
  const bool clashes = turn->fault != PlacementFault::None;
  picture->GetImage().color = clashes ? kRedShip.WithAlpha(0.6f) : ui::kWhite.WithAlpha(0.45f);
  if (turnPreview_->SiblingIndex() != ships_->ChildCount() - 1) turnPreview_->SetAsLastSibling();
}

void PreMatchScreen::SyncBoard(double now) {
  const PlacementBoard& board = panel_.board;
  for (int row = 0; row < GRID_SIZE; ++row)
    for (int col = 0; col < GRID_SIZE; ++col) {
      Node* square = squareNodes_[static_cast<size_t>(row * GRID_SIZE + col)];
      if (!square || square->IsDestroyed()) continue;
      Node* highlight = square->Find("Highlight");
      const bool lit = board.SquareAt(row, col).colorShown;
      if (highlight && highlight->ActiveSelf() != lit) highlight->SetActive(lit);
    }
  const int own = economy_.PlayerShipIndex();
  const auto& skins = economy_.ShipsCatalogue();
  const int skin = own >= 0 && static_cast<size_t>(own) < skins.size() ? skins[static_cast<size_t>(own)].shipSpriteID_ : 0;
  // Conflicting ships pulse as well as turn red, so the fault reads without colour.
  const float pulse = 0.78f + 0.22f * static_cast<float>(std::sin(now * 8));
  for (size_t i = 0; i < shipNodes_.size(); ++i) {
    Node* n = shipNodes_[i];
    const bool placed = i < board.strategyShipInfo.size();
    if (n->ActiveSelf() != placed) n->SetActive(placed);
    if (!placed) continue;
    const Ship& ship = board.strategyShipInfo[i];
    const RowCol o = ship.originSquare_;
    n->rect.position = CellCentre(std::clamp(o.row_, 0, 9), std::clamp(o.col_, 0, 9));
    Node* picture = n->Find("Picture");
    Node* shadow = n->Find("Shadow");
    picture->GetImage().sprite = "ship_" + std::to_string(skin) + "_" + std::to_string(ship.size_);
    picture->rect.rotation = shadow->rect.rotation = ShipRotationDegrees(ship.direction_);
    const bool red = board.IsRed(static_cast<int>(i));
    picture->GetImage().color = red ? kRedShip.WithAlpha(pulse) : ui::kWhite;
    // The dragged ship rides above the others.
    const bool dragged = board.DraggingShipIndex() == static_cast<int>(i);
    n->rect.scale = dragged ? Vec2{1.06f, 1.06f} : Vec2{1, 1};
    if (dragged && n->SiblingIndex() != ships_->ChildCount() - 1) n->SetAsLastSibling();
  }
  SyncTurnPreview(skin);
}

void PreMatchScreen::SyncWindow(double now) {
  const PowerUpStore& store = store_;
  if (window_->ActiveSelf() != store.visible) window_->SetActive(store.visible);
  if (!store.visible) return;
  if (store.closing)
    Appear(*window_, *windowPanel_, PowerUpStore::kExitSeconds - (now - store.closedAt), PowerUpStore::kExitSeconds);
  else
    Appear(*window_, *windowPanel_, now - store.shownAt, PowerUpStore::kEnterSeconds);
  Node& p = *windowPanel_;
  const bool burst = store.sparks != sparksSeen_ && store.particles;
  sparksSeen_ = store.sparks;
  for (const auto& bolt : sparks_->Children()) {
    auto& sparks = bolt->GetParticles();
    if (!store.particles) sparks.particles.clear();
    if (burst) sparks.Burst(sparksRandom_, 18);
  }
  p.Find("Title")->GetLabel().text = economy_.Text("powerups_title");
  p.Find("Hint")->GetLabel().text = economy_.Text("powerups_hint");
  // The balance ends at the header's right margin; the coin goes just before it, however
  // long the amount.
  const std::string balance = Economy::CoinsToString(economy_.CoinAmount());
  p.Find("Coins")->GetLabel().text = balance;
  const float coinX = kBalanceRight - ui::AmountWidth(balance, 28) - 30;
  p.Find("Coin")->rect.position.x = coinX;
  // The title keeps clear of the coin: its box ends before it, its text as large as fits.
  Node* title = p.Find("Title");
  const float titleRight = std::min(kTitleRight, coinX - 20 - 8);
  title->rect.position.x = (kTitleLeft + titleRight) / 2;
  title->rect.size.x = titleRight - kTitleLeft;
  title->GetLabel().fontSize = ui::FittingFontSize(title->GetLabel().text, title->rect.size.x, 38);
  p.Find("Ship")->GetImage().sprite = store.shipImage;
  Node* noSlots = p.Find("NoSlots");
  noSlots->GetLabel().text = economy_.Text("powerups_no_slots");
  noSlots->SetActive(store.noSlotsAvailable);

  // The catalogue's cards, built when the window opens with a new list.
  if (catalogue_->ChildCount() != static_cast<int>(store.powerUpButtonList.size())) {
    catalogue_->DestroyChildren();
    for (size_t i = 0; i < store.powerUpButtonList.size(); ++i) {
      const auto& b = store.powerUpButtonList[i];
      const int index = static_cast<int>(i);
      Node* card = ui::ButtonNode(*catalogue_, b.name, "powerup_card", {320, 330 + 198.0f * i}, {600, 188},
                                  [this, index] { store_.PressPowerUp(index); });
      Image(*card, "Icon", b.sprite, {64, 94}, {96, 96});
      // Three rows on the card's face, the last one clear of its lower rim.
      Text(*card, "Name", "", {292, 30}, {336, 40}, 30, true, ui::kWhite, engine::HAlign::Left);
      Text(*card, "Description", "", {292, 90}, {336, 72}, 28, false, ui::kSky, engine::HAlign::Left, true);
      Text(*card, "Cooldown", "", {324, 148}, {400, 36}, 28, false, ui::kFoam, engine::HAlign::Left);
      Image(*card, "Coin", "coin", {490, 94}, {40, 40});
      Text(*card, "Price", "", {554, 94}, {78, 44}, 28, true, ui::kGold, engine::HAlign::Left);
      Image(*card, "Taken", "icon_check", {530, 94}, {60, 60}, ui::kSky)->SetActive(false);
    }
  }
  static const char* const kDescriptions[] = {"", "powerup_triple_desc", "powerup_atomic_desc", "powerup_burst_desc"};
  for (size_t i = 0; i < store.powerUpButtonList.size() && static_cast<int>(i) < catalogue_->ChildCount(); ++i) {
    const auto& b = store.powerUpButtonList[i];
    Node* card = catalogue_->Child(static_cast<int>(i));
    if (card->IsDestroyed()) continue;
    card->Find("Name")->GetLabel().text = b.nameText;
    const int type = static_cast<int>(b.type);
    card->Find("Description")->GetLabel().text = economy_.Text(kDescriptions[type >= 0 && type <= 3 ? type : 0]);
    std::string cooldown = economy_.Text("powerup_cooldown");
    if (const size_t at = cooldown.find("%n%"); at != std::string::npos) cooldown.replace(at, 3, std::to_string(b.cooldown));
    card->Find("Cooldown")->GetLabel().text = cooldown;
    card->Find("Price")->GetLabel().text = b.priceText;
    // A taken power-up fades out and shows a tick in place of its price.
    card->GetButton().interactable = b.enabled;
    card->GetImage().color = {1, 1, 1, b.enabled ? 1.0f : 0.35f};
    for (const char* part : {"Icon", "Name", "Description", "Cooldown"}) {
      Node* n = card->Find(part);
      if (n->image()) n->GetImage().color = n->GetImage().color.WithAlpha(b.enabled ? 1.0f : 0.3f);
      if (n->label()) n->GetLabel().color = n->GetLabel().color.WithAlpha(b.enabled ? 1.0f : 0.3f);
    }
    card->Find("Coin")->SetActive(b.enabled);
    card->Find("Price")->SetActive(b.enabled);
    card->Find("Taken")->SetActive(!b.enabled);
  }

  // The slots, one per tier of the skin, centred under the catalogue.
  if (slots_->ChildCount() != static_cast<int>(store.slotList.size())) {
    slots_->DestroyChildren();
    const float n = static_cast<float>(store.slotList.size());
    for (size_t i = 0; i < store.slotList.size(); ++i) {
      const float x = 320 + (static_cast<float>(i) - (n - 1) / 2) * 140;
      Node* slot = Image(*slots_, "Slot_" + std::to_string(i), "powerup_slot", {x, 880}, {112, 112});
      Image(*slot, "Icon", "", {56, 56}, {94, 94})->SetActive(false);
      Image(*slot, "Selector", "slot_selector", {56, 56}, {136, 136}, ui::kAccent)->SetActive(false);
    }
  }
  const float pulse = 0.8f + 0.2f * static_cast<float>(std::sin(now * 6));
  for (size_t i = 0; i < store.slotList.size() && static_cast<int>(i) < slots_->ChildCount(); ++i) {
    const auto& s = store.slotList[i];
    Node* slot = slots_->Child(static_cast<int>(i));
    if (slot->IsDestroyed()) continue;
    Node* icon = slot->Find("Icon");
    icon->GetImage().sprite = s.icon;
    icon->SetActive(s.type_ != Marivo_AttackType::BASIC);
    Node* selector = slot->Find("Selector");
    selector->SetActive(s.selector);
    selector->GetImage().color = ui::kAccent.WithAlpha(pulse);
  }

  Node* back = window_->Find("Back");
  Node* play = window_->Find("Play");
  ui::SetButtonLabel(back, economy_.Text("back"));
  // Before the first purchase the play button skips the power-ups.
  ui::SetButtonLabel(play, economy_.Text(store.playButtonShown ? "play" : "powerups_skip"));
  SetButtonEnabled(*back, store.controlsEnabled);
  SetButtonEnabled(*play, store.controlsEnabled);
}

}  // namespace Marivo
