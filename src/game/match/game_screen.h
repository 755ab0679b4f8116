#pragma once
// The game screen: both boards (the one being fired at large, the other small; side by
// side on a wide canvas, see game_screen_layout.h), the HUD strip, the effects, the rival's warning, the result windows and the fade. It draws the
// match from the match engine's state once per frame and plays what the match hands
// it; its animations call back through the effects and InGameAnimationsFunctions.
//
// Node paths (for tests and the automatic player):
//   GameScreen/Boards/RivalBoard/Cells/Cell_<row>_<col>   (clickable)
//   GameScreen/Boards/MyBoard/Cells/Cell_<row>_<col>
//   GameScreen/WinWindow/Panel/{PlayAgain,MainMenu}, GameScreen/LoseWindow/Panel/{PlayAgain,MainMenu}
//   GameScreen/Leave (the leave button)
//   GameScreen/Hud/PlayerHud/PowerUps/<n>   the player's power-up buttons, by slot

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/match/game_screen_layout.h"
#include "game/match/game_screen_host.h"
#include "game/match/match_screen.h"

namespace engine {
struct Engine;
class Node;
class Animator;
}  // namespace engine

namespace Marivo {

class MatchEngine;
class HudElements;
class ReviewScreen;

class GameScreen final : public MatchScreen {
 public:
  GameScreen(engine::Engine& engine, GameScreenHost& host, engine::Node& parent);
  ~GameScreen() override;
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;

  void SetInteger(const std::string& name, int value) override;
  void SetTrigger(const std::string& name) override;
  void GridCreated(bool isEnemyGrid) override;
  void GridsDeleted() override;
  void PlayAirAttack(std::unique_ptr<AirAttackAnimationFunctions> effect) override;
  void PlayTripleAttackUnit(std::unique_ptr<TripleAttackUnitAnimationFunctions> effect) override;
  void PlayAtomicAttack(std::unique_ptr<AtomicAttackAnimationFunctions> effect) override;
  void PlayBurstAttack(std::unique_ptr<BurstAttackAnimationFunctions> effect) override;
  void ShowHitBlast(bool toEnemy, RowCol cell, bool atomic) override;
  void ShowMissSplash(bool toEnemy, RowCol cell) override;
  void ShowExplosionSinHumo(bool toEnemy, RowCol cell) override;
  engine::Node* LayerNode() override { return root_; }

  engine::Node& Root() { return *root_; }
  // The cell's node, or null when that board is not built.
  engine::Node* CellNode(bool enemyBoard, int row, int col) const;
  // The player's power-up button of a slot, or null.
  engine::Node* PowerUpButtonNode(int slot) const;
  // How much of the turn change has played: 0 the rival's board is large, 1 the player's.
  float Swap() const { return swap_; }
  // Where the parts are, for the canvas width the screen was last laid out for.
  const GameScreenLayout& Layout() const { return layout_; }

  struct BoardView;
  struct HudView;
  struct WindowView;

 private:
  void BuildAnimations();
  void BuildHud();
  void BuildWindows();
  // The result window's Review: the match just played, from its record.
  // `fleetPage`: straight to the page of the computer's sealed fleet.
  void OpenReview(bool fleetPage = false);
  void BuildWarning();
  void BuildAiming();
  void SyncPowerUps(HudView& view, const HudElements& hud, bool playersButtons, double now);
  void SyncAiming(float dt, double now);
  // Whose board is which and how many ships each side has left (fleet_labels.cpp).
  void BuildFleetLabels();
  void SyncFleetLabels();
  void Sync(float dt);
  void SetSwap(float swap);
  // Lays the screen out for a canvas `width` wide (game_screen_layout.cpp); the screen
  // follows the canvas when the window changes shape, in a match too.
  void ApplyLayout(float width);
  // A board that pans, fades or shakes is drawn from one kept picture while it moves.
  void LayerMovingBoards();
  BoardView& Board(bool enemy) { return enemy ? *rival_ : *mine_; }
  // A node on the effects layer of a board, centred on a cell.
  engine::Node* EffectAt(bool toEnemy, RowCol cell, const std::string& name);

  engine::Engine& engine_;
  GameScreenHost& host_;  // the buttons' way out of the match and to the video
  MatchEngine& gm_;
  engine::Node* root_ = nullptr;
  engine::Node* boards_ = nullptr;
  GameScreenLayout layout_;
  engine::Node* hudStrip_ = nullptr;
  engine::Node* firedAtPanel_ = nullptr;  // the second strip's panel, on a wide canvas
  // The result windows' parts and their places in the portrait column.
  std::vector<std::pair<engine::Node*, float>> windowParts_;
  std::unique_ptr<BoardView> rival_, mine_;
  std::unique_ptr<HudView> hudPlayer_, hudRival_;
  std::unique_ptr<WindowView> win_, lose_;
  std::unique_ptr<ReviewScreen> review_;
  engine::Node* warning_ = nullptr;
  engine::Node* turnBanner_ = nullptr;
  engine::Node* statusLabel_ = nullptr;
  engine::Node* hintLabel_ = nullptr;
  engine::Node* sealLabel_ = nullptr;
  engine::Node* controlPanelHider_ = nullptr;
  engine::Node* boardTitle_ = nullptr;
  engine::Node* smallBoardTitle_ = nullptr;
  std::array<engine::Node*, 2> fleetLabels_{};  // under the crosses: player's HUD, rival's HUD
  engine::Node* curtain_ = nullptr;
  engine::Node* curtainHole_ = nullptr;
  engine::Node* aimHint_ = nullptr;
  engine::Node* missiles_ = nullptr;
  engine::Node* atomicOverlay_ = nullptr;
  float curtainAlpha_ = 0;  // driven by the power-up animation
  float swap_ = 0;
  bool swapMoving_ = false;  // the boards are trading places
  float warningAlpha_ = 0;
  double flameTime_ = 0;  // the time the boards' fire and smoke are drawn at
  int effectSerial_ = 0;
};

}  // namespace Marivo
