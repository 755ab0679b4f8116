#include "game/powerups/attack_patterns.h"

#include <algorithm>

namespace Marivo {

std::vector<RowCol> CoveredSquares(const Marivo_AttackInfo& attack) {
  const auto& chosen = attack.rowCols_;
  std::vector<RowCol> squares;
  switch (attack.type_) {
    case Marivo_AttackType::BASIC:
      if (!chosen.empty()) squares.push_back(chosen.front());
      break;
    case Marivo_AttackType::TRIPLE:
      squares = chosen;
      break;
    case Marivo_AttackType::ATOMIC:
      if (chosen.empty()) break;
      for (int r = chosen[0].row_ - 1; r <= chosen[0].row_ + 1; ++r)
        for (int c = chosen[0].col_ - 1; c <= chosen[0].col_ + 1; ++c) squares.emplace_back(r, c);
      break;
    case Marivo_AttackType::BURST:
      if (chosen.empty()) break;
      for (int r = chosen[0].row_ - 2; r <= chosen[0].row_ + 2; ++r) squares.emplace_back(r, chosen[0].col_);
      break;
  }
  return squares;
}

bool IsAtomicCentre(RowCol centre) {
  return centre.row_ >= 1 && centre.row_ <= 8 && centre.col_ >= 1 && centre.col_ <= 8;
}

bool IsBurstCentre(RowCol centre) { return centre.row_ >= 2 && centre.row_ <= 7 && centre.col_ >= 0 && centre.col_ <= 9; }

bool IsWellFormedAttack(const Marivo_AttackInfo& attack) {
  const auto& chosen = attack.rowCols_;
  if (chosen.empty()) return false;
  switch (attack.type_) {
    case Marivo_AttackType::BASIC: return chosen.size() == 1 && chosen[0].IsOnBoard();
    case Marivo_AttackType::TRIPLE:
      if (chosen.size() > 3) return false;
      for (size_t i = 0; i < chosen.size(); ++i) {
        if (!chosen[i].IsOnBoard()) return false;
        if (std::find(chosen.begin(), chosen.begin() + static_cast<long>(i), chosen[i]) !=
            chosen.begin() + static_cast<long>(i))
          return false;
      }
      return true;
    case Marivo_AttackType::ATOMIC: return IsAtomicCentre(chosen[0]);
    case Marivo_AttackType::BURST: return IsBurstCentre(chosen[0]);
  }
  return false;
}

}  // namespace Marivo
