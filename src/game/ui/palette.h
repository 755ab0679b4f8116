#pragma once
// The game's colours in code, one name each: the palette of docs/art.md (the art scripts
// keep theirs in tools/art/palette.py). Screens take their colours from here.

#include "engine/node.h"

namespace Marivo::ui {

inline const engine::Color kWhite{1, 1, 1, 1};
inline const engine::Color kFoam = engine::Color::Hex("#EAF5FF");
inline const engine::Color kSky = engine::Color::Hex("#8CC6F0");
inline const engine::Color kNavy = engine::Color::Hex("#0A1A33");
inline const engine::Color kInk = engine::Color::Hex("#020814");
inline const engine::Color kAccent = engine::Color::Hex("#FF8A1F");
inline const engine::Color kGold = engine::Color::Hex("#FFC53D");
inline const engine::Color kDanger = engine::Color::Hex("#E8413A");
// Ink over the canvas behind a popup: dark enough to push the screen back, not to hide it.
inline const engine::Color kCurtain{0.01f, 0.03f, 0.07f, 0.72f};

}  // namespace Marivo::ui
