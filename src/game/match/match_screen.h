#pragma once
// What the match engine asks of the game screen. The controller never touches a scene
// node: it fires the screen animation's parameters and triggers, announces new boards,
// hands over the effects to play, and asks for the short-lived marks. Everything that
// lasts (cells, HUDs, result windows, the warning) is state the screen reads and draws.
// The screen calls back through the effects' callbacks and InGameAnimationsFunctions.

#include <memory>
#include <string>

#include "game/board/records.h"
#include "game/match/attack_effects.h"

namespace engine {
class Node;
}

namespace Marivo {

class MatchScreen {
 public:
  virtual ~MatchScreen() = default;

  // The game screen's animation: the integer "StartTurn" and the triggers "Restart",
  // "ChangeTurn", "Shake", "LongShake", "UsePowerUp", "PowerUpAttackDefined".
  virtual void SetInteger(const std::string& name, int value) = 0;
  virtual void SetTrigger(const std::string& name) = 0;

  // A board was (re)built in the match; the screen builds its cells. The rival's cells
  // send clicks to MatchEngine::ClickOnSquare.
  virtual void GridCreated(bool isEnemyGrid) = 0;
  virtual void GridsDeleted() = 0;

  // Effects to play; the screen owns them until their Destroy().
  virtual void PlayAirAttack(std::unique_ptr<AirAttackAnimationFunctions> effect) = 0;
  virtual void PlayTripleAttackUnit(std::unique_ptr<TripleAttackUnitAnimationFunctions> effect) = 0;
  virtual void PlayAtomicAttack(std::unique_ptr<AtomicAttackAnimationFunctions> effect) = 0;
  virtual void PlayBurstAttack(std::unique_ptr<BurstAttackAnimationFunctions> effect) = 0;

  // Short-lived marks on a cell: the blast of a hit (the cell's burning state lasts until
  // its ship sinks), the miss splash and the smokeless explosion of a sinking part; the
  // last two remove themselves after 2 s.
  virtual void ShowHitBlast(bool toEnemy, RowCol cell, bool atomic) = 0;
  virtual void ShowMissSplash(bool toEnemy, RowCol cell) = 0;
  virtual void ShowExplosionSinHumo(bool toEnemy, RowCol cell) = 0;

  // The screen's group, which the front end switches on and off; none in tests.
  virtual engine::Node* LayerNode() { return nullptr; }
};

}  // namespace Marivo
