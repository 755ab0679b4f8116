#pragma once
// Where the game screen's parts go for a canvas width. Portrait (720 wide): one board
// large and the other small, trading places at each turn change. Wide (a window wider
// than tall): both boards side by side at rest, the rival's (the one the player fires at)
// larger on the right, the player's on the left, each under its heads-up strip; nothing
// pans. Positions are in the game screen's own space: x from 0 to `width`.

#include "engine/geometry.h"

namespace Marivo {

struct BoardPlace {
  engine::Vec2 centre;
  float scale = 1;
};

struct GameScreenLayout {
  float width = 720;
  // The boards trade places at a turn change (the portrait layout); false: they stay.
  bool pans = true;
  // Portrait: the large and the small place, taken in turn. Wide: the rival's board and
  // the player's.
  BoardPlace big{{360, 596}, 1}, small{{184, 1084}, 0.5f};
  // Both heads-up strips at once, side by side (wide), or one strip they share in turn.
  bool twoStrips = false;
  // Centres of the strips: the one shown while the player fires (over the rival's board)
  // and the one shown while the rival fires (over the player's).
  float firingHudX = 360, firedAtHudX = 360;
  engine::Vec2 boardTitle{360, 252}, boardTitleSize{640, 44};
  // The small board's title: beside it with an arrow (portrait), or over it (wide).
  engine::Vec2 smallTitle{532, 946}, smallTitleSize{344, 40};
  bool smallTitleBeside = true;
  engine::Vec2 status{528, 1016}, statusSize{336, 88};
  engine::Vec2 hint{528, 1090}, hintSize{336, 36};
  engine::Vec2 seal{360, 212}, sealSize{672, 36};
  engine::Vec2 leave{652, 1196};
  engine::Vec2 banner{360, 596}, bannerSize{720, 120};
  engine::Vec2 warning{360, 596};
  engine::Vec2 aimHint{528, 1000}, aimHintSize{360, 96};
  engine::Vec2 missiles{528, 1126};
};

// The layout for a canvas `width` wide (Scene::Width()).
GameScreenLayout GameScreenLayoutFor(float width);

}  // namespace Marivo
