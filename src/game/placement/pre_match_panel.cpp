#include "game/placement/pre_match_panel.h"

#include "engine/engine.h"
#include "game/audio/sounds.h"
#include "game/board/ship_geometry.h"
#include "game/economy/economy.h"
#include "game/powerups/power_up_store.h"

namespace Marivo {

PreMatchPanel::PreMatchPanel(engine::Engine& engine, Economy& economy, Sounds* sounds, PowerUpStore& powerUpWindow,
                             PreMatchHost& host)
    : engine_(engine), economy_(economy), sounds_(sounds), powerUpWindow_(powerUpWindow), host_(host) {
  engine_.updates.Add(this, 1, [this](float) { Update(); });
}

PreMatchPanel::~PreMatchPanel() {
  engine_.updates.RemoveAll(this);
  engine_.scheduler.StopAll(this);
}

bool PreMatchPanel::IsActive() const { return host_.ActiveLayer() == Marivo_Layer::PreMatch; }

void PreMatchPanel::PlaySound(const char* clip) {
  if (sounds_) sounds_->PlaySound(clip, 1);
}

void PreMatchPanel::InitPreMatchPanel(GameMode /*gameMode: kept by the match until Play*/) {
  readyRefusedAt_ = -1e9;
  powerUpWindow_.Hide();
  SetReadyButtonEnabled(false);
  UpdateAvatarImage();
  UpdateShipImage();
  board.SetSquaresInGrid();
  board.strategyShipInfo.clear();
  if (view_) view_->SquaresBuilt(board);
  // Signed in, the game-services client gives the name; signed out, it stays empty.
  playernameText = host_.SignedInName();
  economy_.ClearLoadout();
  InitializeStrategyShipsCorroutine();
}

void PreMatchPanel::InitializeStrategyShipsCorroutine() {
  engine::Sequence sequence;
  // At the end of the frame the new squares have their on-screen positions.
  sequence.WaitEndOfFrame().Then([this] { InitializeStrategyShips(); });
  engine_.scheduler.Start(this, std::move(sequence));
}

void PreMatchPanel::InitializeStrategyShips() {
  const auto& saved = economy_.SavedFleet();
  if (saved && FleetObeysRules(*saved)) {
    board.strategyShipInfo = PlacementBoard::GetShipsInfoCopy(*saved);
  } else {
    board.strategyShipInfo = board.GetRandomShipsInfo(*engine_.random);
    SaveStrategy();
  }
  board.PlaceFleetInStrategyGrid();
  SetReadyButtonEnabled(true);
}

void PreMatchPanel::PressRandomButton() {
  if (!IsActive() || powerUpWindow_.visible) return;
  PlaySound("click");
  SetRandomFleet();
}

void PreMatchPanel::PressReadyButton() {
  if (!IsActive() || !readyButtonEnabled || board.DraggingShipIndex() != -1 || powerUpWindow_.visible) return;
  PlaySound("click");
  powerUpWindow_.Show();
}

void PreMatchPanel::PressPlayButton() { host_.PressLastPlayButton(); }

void PreMatchPanel::UpdateAvatarImage() { avatarImage = economy_.AvatarSprite(economy_.PlayerAvatarIndex()); }

void PreMatchPanel::UpdateShipImage() {
  shipImage = economy_.ShipSkinSprite(economy_.PlayerShipIndex());
  tierFlag = economy_.ShipTierFlag(economy_.PlayerShipIndex());
}

void PreMatchPanel::OpenAvatarStore() {
  if (IsActive() && !powerUpWindow_.visible) host_.OpenAvatarStorePopUp();
}

void PreMatchPanel::OpenShipStore() {
  if (IsActive() && !powerUpWindow_.visible) host_.OpenShipStorePopUp();
}

void PreMatchPanel::SetReadyButtonEnabled(bool enable) { readyButtonEnabled = enable; }

void PreMatchPanel::SaveStrategy() { economy_.SaveFleet(board.strategyShipInfo); }

std::vector<Ship> PreMatchPanel::GetRandomFleet() { return board.GetRandomShipsInfo(*engine_.random); }

void PreMatchPanel::SetRandomFleet() {
  board.strategyShipInfo = GetRandomFleet();
  SaveStrategy();
  board.PlaceFleetInStrategyGrid();
  SetReadyButtonEnabled(true);
}

void PreMatchPanel::BeginDrag(int row, int col, engine::Vec2 pointer) {
  if (!IsActive() || board.strategyShipInfo.empty()) return;
  if (!board.BeginDrag(row, col, pointer)) return;
  SetReadyButtonEnabled(false);
  PlaySound("ship_pickup");
}

void PreMatchPanel::Drag(engine::Vec2 pointer) { board.SetPointer(pointer); }

void PreMatchPanel::EndDrag() {
  const std::optional<bool> legal = board.EndDrag();
  if (!legal) return;
  SetReadyButtonEnabled(*legal);
  if (*legal) SaveStrategy();
  PlaySound(*legal ? "ship_drop" : "ship_illegal");
}

void PreMatchPanel::StartTap(int row, int col) {
  if (IsActive()) board.StartTap(engine_.Now(), row, col);
}

void PreMatchPanel::PressGreyedReady() {
  if (!IsActive() || readyButtonEnabled || board.DraggingShipIndex() != -1 || powerUpWindow_.visible) return;
  if (board.Fault() == PlacementFault::None) return;
  readyRefusedAt_ = engine_.Now();
  PlaySound("ship_illegal");
}

std::optional<PlacementBoard::PendingTurn> PreMatchPanel::ShownTurn() const {
  if (!IsActive()) return std::nullopt;
  std::optional<PlacementBoard::PendingTurn> turn = board.TurnOnRelease();
  if (turn && engine_.Now() - board.TapStartedTime() < kTurnPreviewDelay) return std::nullopt;
  return turn;
}

std::string PreMatchPanel::HintKey() const {
  PlacementFault fault = board.Fault();
  if (fault != PlacementFault::None && engine_.Now() - readyRefusedAt_ < kRefusalSeconds) return "prematch_ready_greyed";
  if (const auto turn = ShownTurn(); turn && turn->fault != PlacementFault::None) fault = turn->fault;
  switch (fault) {
    case PlacementFault::Overlap: return "prematch_fault_overlap";
    case PlacementFault::Touch: return "prematch_fault_touch";
    case PlacementFault::None: break;
  }
  return "prematch_hint";
}

void PreMatchPanel::PointerUp(int row, int col) {
  if (!IsActive() || board.strategyShipInfo.empty()) return;
  const bool onShip = !board.SquareAt(row, col).shipsInSquare_.empty();
  const std::optional<bool> legal = board.PointerUp(row, col);
  if (!legal) return;
  SetReadyButtonEnabled(*legal);
  if (*legal) SaveStrategy();
  if (onShip) PlaySound(*legal ? "ship_rotate" : "ship_illegal");
}

void PreMatchPanel::Update() {
  if (IsActive() && !board.strategyShipInfo.empty()) board.Update(engine_.Now());
}

}  // namespace Marivo
