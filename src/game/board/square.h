#pragma once
// One cell of an in-game board: the rule flags the match engine reads and writes, and
// the state of what the cell shows. The board view draws a cell only from this record,
// so every rule and every mark can be checked without a screen.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/geometry.h"
#include "game/board/records.h"

namespace Marivo {

// Colours of the aiming marks; scene-set values of the controller.
struct ReticleColors {
  engine::Color ally;      // the local player aims a plain shot, missile or burst
  engine::Color allyNuke;  // the local player aims an atomic attack
  engine::Color rival;     // the rival aims anything
};

// The ship picture placed on a ship's origin cell.
struct ShipPicture {
  int32_t size = 1;
  ShipDirection direction = ShipDirection::UPWARDS;
  float rotation = 0;  // degrees counter-clockwise, from the direction
  engine::Color shipColor;
  // None once the shadow element is gone (the rival's pictures have none).
  std::optional<engine::Color> shadowColor = engine::Color{1, 1, 1, 1};
  std::string skin;  // sprite name of the hull
  bool sunk = false;  // drawn as a dark silhouette on either board
};

// A view element that is shown and may be playing its disappearance.
struct MarkState {
  bool shown = false;
  engine::Color color;
  // Counts how often the removal animation was started; the view plays it on change.
  int32_t removals = 0;
};

// The burning effect a hit leaves on a cell until its ship sinks.
enum class BurningEffect : uint8_t { None, Hit, Atomic };

struct Square {
  int32_t row_ = 0;
  int32_t col_ = 0;
  bool isEmpty_ = true;
  bool isUltimateMarked = false;
  // Uncovered around a sunk ship without being shot at; drawn unlike a miss.
  bool isSurrounding = false;
  bool isRevealed = false;
  bool isMarked = false;
  bool isClickable = false;
  int32_t shipIndex = 0;

  engine::Color temporalMarkBackgroundColor{1, 1, 1, 0};
  engine::Color ultimateMarkBackgroundColor{1, 1, 1, 0};
  engine::Color xColor{1, 1, 1, 0};
  MarkState attackMark;
  MarkState atomicAttackMark;
  MarkState burstMark;
  bool rangeEffectShown = false;
  std::optional<ShipPicture> shipImage;
  BurningEffect explosion = BurningEffect::None;

  RowCol Coords() const { return RowCol(row_, col_); }

  void SetTemporalMarkBackgroundColor(engine::Color color) { temporalMarkBackgroundColor = color; }

  // The first final mark of a cell stays: a miss X is never repainted as a sunk-ship X.
  void SetUltimateMark(engine::Color backgroundColor, engine::Color xColorValue) {
    if (isUltimateMarked) return;
    ultimateMarkBackgroundColor = backgroundColor;
    xColor = xColorValue;
    isUltimateMarked = true;
  }

  // The water around a sunk ship. A square already shot keeps its own mark.
  void SetSurroundingMark(engine::Color backgroundColor, engine::Color markColor) {
    if (isUltimateMarked) return;
    SetUltimateMark(backgroundColor, markColor);
    isSurrounding = true;
  }

  void SetMarked(Marivo_AttackType attackType, bool toEnemy, const ReticleColors& colors) {
    switch (attackType) {
      case Marivo_AttackType::BASIC:
      case Marivo_AttackType::TRIPLE:
        attackMark.shown = true;
        attackMark.color = toEnemy ? colors.ally : colors.rival;
        break;
      case Marivo_AttackType::ATOMIC:
        atomicAttackMark.shown = true;
        atomicAttackMark.color = toEnemy ? colors.allyNuke : colors.rival;
        break;
      case Marivo_AttackType::BURST:
        burstMark.shown = true;
        burstMark.color = toEnemy ? colors.ally : colors.rival;
        break;
    }
    isMarked = true;
  }

  // Starts the plain mark's disappearance; the element stays on until it has played.
  void RemoveMark() {
    ++attackMark.removals;
    isMarked = false;
  }
  void RemoveAtomicMark() {
    atomicAttackMark.shown = false;
    isMarked = false;
  }
  void RemoveBurstMark() {
    burstMark.shown = false;
    isMarked = false;
  }
  void SetAsClickableRange(bool clickable) {
    rangeEffectShown = clickable;
    isClickable = clickable;
  }
};

}  // namespace Marivo
