#pragma once
// The pre-match screen's view: the profile row, the placement board with its ships, the
// Random and Ready buttons and the power-up window over it. It draws PreMatchPanel and
// PowerUpStore once per frame and sends every press and drag to them. The front end's
// screen flow shows and hides it.
//
// Node paths (for tests and the automatic player):
//   PreMatch/Close, PreMatch/Avatar, PreMatch/Ship, PreMatch/Random, PreMatch/Ready
//   PreMatch/Board/Squares/PlacementSquare_<row>.<col>, PreMatch/Board/Ships/Ship_<i>,
//   PreMatch/Board/Ships/TurnPreview, PreMatch/Hint
//   PreMatch/PowerUpWindow/Panel/PowerUp_<TYPE>, PreMatch/PowerUpWindow/Panel/Slots/Slot_<i>
//   PreMatch/PowerUpWindow/Back, PreMatch/PowerUpWindow/Play

#include <array>
#include <memory>
#include <string>

#include "engine/random.h"
#include "game/placement/pre_match_panel.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class Economy;
class PowerUpStore;

class PreMatchScreen final : public PreMatchView {
 public:
  PreMatchScreen(engine::Engine& engine, PreMatchHost& host, PreMatchPanel& panel, PowerUpStore& store,
                 Economy& economy, engine::Node& parent);
  ~PreMatchScreen() override;
  PreMatchScreen(const PreMatchScreen&) = delete;
  PreMatchScreen& operator=(const PreMatchScreen&) = delete;

  void SquaresBuilt(PlacementBoard& board) override;

  engine::Node& Root() { return *root_; }
  engine::Node* Window() const { return window_; }
  // A square's node: its centre is the cell's snapping point.
  engine::Node* SquareNode(int row, int col) const;

 private:
  void BuildProfile();
  void BuildBoard();
  void BuildWindow();
  void Sync(float dt);
  void SyncBoard(double now);
  void SyncHint(double now);
  void SyncTurnPreview(int skin);
  void SyncWindow(double now);

  engine::Engine& engine_;
  PreMatchHost& host_;  // the close button's entry point
  PreMatchPanel& panel_;
  PowerUpStore& store_;
  Economy& economy_;
  engine::Node* root_ = nullptr;
  engine::Node* squares_ = nullptr;
  engine::Node* ships_ = nullptr;
  std::array<engine::Node*, 100> squareNodes_{};
  std::array<engine::Node*, 10> shipNodes_{};
  engine::Node* turnPreview_ = nullptr;
  engine::Node* window_ = nullptr;
  engine::Node* windowPanel_ = nullptr;
  engine::Node* sparks_ = nullptr;  // the gate's sparks, along the header's seam
  int sparksSeen_ = 0;
  // The sparks' own random source, seeded from the run's: a look draws nothing from the
  // run's source, so the same seed plays the same matches whatever the screen shows.
  engine::Random sparksRandom_;
  engine::Node* catalogue_ = nullptr;
  engine::Node* slots_ = nullptr;
};

}  // namespace Marivo
