#pragma once
// The one definition of which squares each attack covers and where its target may lie.
// Resolution, the computer and the online messages all use it.

#include <vector>

#include "game/board/records.h"

namespace Marivo {

// The squares an attack covers, in the order they are resolved: the plain shot's square;
// the triple attack's squares as chosen; the 3 x 3 block around an atomic centre row by
// row; the five squares of a burst's column from two above the centre to two below.
// An unknown type covers nothing.
std::vector<RowCol> CoveredSquares(const Marivo_AttackInfo& attack);

// Where a centre may lie so that the pattern stays on the board.
bool IsAtomicCentre(RowCol centre);
bool IsBurstCentre(RowCol centre);

// True when the attack's squares keep to the target rules: one on-board square for a
// plain shot; one to three different on-board squares for a triple attack; a centre in
// rows and columns 1-8 (atomic) or rows 2-7 (burst). Attacks from outside the device
// are checked with it before they are resolved.
bool IsWellFormedAttack(const Marivo_AttackInfo& attack);

}  // namespace Marivo
