// The labels that say whose board is which and how many ships each side still has, so a
// first-time player never reads the rival's crosses as their own fleet.

#include "engine/node.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"
#include "game/text/texts.h"

namespace Marivo {

namespace {

engine::Node* FleetLabel(engine::Node& parent, const std::string& name, engine::Vec2 centre, engine::Vec2 size) {
  engine::Node* n = parent.CreateChild(name);
  n->rect = engine::RectTransform::At({0, 0}, centre, size);
  auto& label = n->GetLabel();
  // Readable at 28 px even when the screen shrinks above a banner (to about 0.91).
  label.fontSize = 31;
  label.bold = true;
  label.color = engine::Color::Hex("#8CC6F0");
  label.hAlign = engine::HAlign::Left;
  label.wrap = false;
  return n;
}

// Labels are written only when their text changes: an unchanged frame draws nothing new.
void SetText(engine::Node* node, const std::string& text) {
  if (node && node->GetLabel().text != text) node->GetLabel().text = text;
}

}  // namespace

void GameScreen::BuildFleetLabels() {
  const char* const huds[] = {"Hud/PlayerHud", "Hud/RivalHud"};
  for (size_t i = 0; i < fleetLabels_.size(); ++i)
    if (engine::Node* hud = root_->Find(huds[i]))
      fleetLabels_[i] = FleetLabel(*hud, "FleetLeft", {446, 164}, {532, 36});
  // Beside the small board, over the turn's status.
  smallBoardTitle_ = FleetLabel(*root_, "SmallBoardTitle", {532, 946}, {344, 40});
}

void GameScreen::SyncFleetLabels() {
  const MarivoMatch* match = gm_.CurrentMatch();
  const bool rivalBig = swap_ < 0.5f;
  const std::string rivalFleet = gm_.Text("hud_board_rival"), myFleet = gm_.Text("hud_board_mine");
  SetText(boardTitle_, match ? (rivalBig ? rivalFleet : myFleet) : "");
  // Beside the small board an arrow points at it; over it (side by side) none is needed.
  const std::string arrow = layout_.smallTitleBeside ? "\u25C0 " : "";
  SetText(smallBoardTitle_, match ? arrow + (rivalBig ? myFleet : rivalFleet) : "");
  // The player's HUD counts the rival's fleet (the board the player fires at), the
  // rival's HUD the player's own.
  const HudElements* huds[] = {&gm_.OpponentsElements(), &gm_.PlayersElements()};
  const char* const keys[] = {"hud_ships_left_rival", "hud_ships_left_mine"};
  for (size_t i = 0; i < fleetLabels_.size(); ++i)
    SetText(fleetLabels_[i], match ? ReplaceAll(gm_.Text(keys[i]), "{0}", std::to_string(huds[i]->shipsAfloat)) : "");
}

}  // namespace Marivo
