#pragma once
// The triple attack's missile counter: one missile per square still to choose, spent
// (dimmed) as each square is chosen. The HUD view draws it from these fields.

#include <vector>

namespace Marivo {

class MissilePanel {
 public:
  // Old missiles go; `missileAmount` fresh ones, none spent.
  void InitializeMissiles(int missileAmount) {
    missileList.assign(static_cast<size_t>(missileAmount < 0 ? 0 : missileAmount), false);
    nextMissileIndex = 0;
  }
  void Show() { shown = true; }
  void Hide() { shown = false; }
  // Spends the next missile; nothing once all are spent.
  void UseMissile() {
    if (nextMissileIndex >= static_cast<int>(missileList.size())) return;
    missileList[static_cast<size_t>(nextMissileIndex++)] = true;
  }

  std::vector<bool> missileList;  // true: spent
  int nextMissileIndex = 0;
  bool shown = false;
};

}  // namespace Marivo
