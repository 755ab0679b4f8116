#!/usr/bin/env python3
"""Generate every Marivo sprite as SVG under assets/art/ (deterministic; rerun
after any change and commit the script and its output together).

  python3 tools/art/make_art.py          write assets/art/*.svg
  python3 tools/art/make_art.py --check  only verify the files on disk match

Each file is checked to parse as XML and to use only the elements SDL_image's
SVG loader (nanosvg) understands.
"""

import importlib
import os
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # keep the tools folder free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ART = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "art"))

MODULES = ["ships", "planes", "catalogue", "avatars", "board", "effects", "ui", "scenes"]
ALLOWED = {"svg", "defs", "g", "path", "rect", "circle", "ellipse", "polygon", "polyline", "line",
           "linearGradient", "radialGradient", "stop"}
# Names other code relies on: generation fails if one goes missing.
REQUIRED = (
    [f"avatar_{i}" for i in range(16)] + [f"ship_skin_{i}" for i in range(9)]
    + [f"plane_{i}" for i in range(5)] + [f"plane_shadow_{i}" for i in range(5)]
    + [f"powerup_{i}" for i in range(3)] + [f"tier_flag_{i}" for i in (1, 2, 3)] + ["coin"]
    + [f"ship_{k}_{n}" for k in range(9) for n in range(1, 5)] + [f"ship_shadow_{n}" for n in range(1, 5)]
    + ["cell", "board_frame", "grid_line", "mark_miss", "mark_hit_x", "mark_water", "mark_aim", "mark_atomic", "mark_burst",
       "range_cell", "row_col_highlight"]
    + [f"fire_{i}" for i in range(4)] + [f"confetti_{i}" for i in range(4)]
    + ["smoke", "splash", "explosion", "explosion_big", "missile", "bomb", "bullet", "spark", "warning", "radar"]
    + [f"hud_ship_{n}" for n in range(1, 5)] + [f"hud_strike_{n}" for n in range(1, 5)]
    + ["hud_panel", "avatar_frame", "ship_cross", "timer_bar", "timer_bar_back", "powerup_slot", "cooldown_ring",
       "button_primary", "button_secondary", "button_round", "panel", "popup_panel", "logo", "app_icon", "background_sea",
       "powerup_card", "slot_selector", "coach_corner", "score_row", "score_row_own",
       "background_menu", "win_banner", "lose_banner"]
    + [f"icon_{n}" for n in ("settings", "sound_on", "sound_off", "back", "close", "play", "random", "rotate",
                             "leaderboard", "store", "video")]
    + [f"flag_{c}" for c in ("EN", "ES", "FR", "PT", "RU", "DE", "IT", "ID")]
)
FORBIDDEN_ATTRS = {"filter", "mask", "clip-path", "class", "style", "href",
                   "{http://www.w3.org/1999/xlink}href"}


def collect():
    sprites = {}
    for m in MODULES:
        try:
            mod = importlib.import_module(m)
        except ModuleNotFoundError as e:
            if e.name == m:
                continue
            raise
        for name, text in mod.sprites().items():
            if name in sprites:
                raise SystemExit(f"sprite {name} made twice")
            sprites[name] = text
    return sprites


def validate(name, text):
    root = ET.fromstring(text)
    for e in root.iter():
        tag = e.tag.split("}")[-1]
        if tag not in ALLOWED:
            raise SystemExit(f"{name}: element <{tag}> is not drawn by nanosvg")
        bad = FORBIDDEN_ATTRS.intersection(e.attrib)
        if bad:
            raise SystemExit(f"{name}: attribute {sorted(bad)} not allowed")
    float(root.get("width")), float(root.get("height"))


def main(argv):
    check = "--check" in argv
    sprites = collect()
    missing = [n for n in REQUIRED if n not in sprites]
    if missing:
        raise SystemExit(f"required sprites not made: {missing}")
    os.makedirs(ART, exist_ok=True)
    stale = []
    for name, text in sorted(sprites.items()):
        validate(name, text)
        p = os.path.join(ART, name + ".svg")
        if check:
            with open(p, encoding="utf-8") as f:
                if f.read() != text:
                    stale.append(name)
        else:
            with open(p, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    extra = sorted(f for f in os.listdir(ART) if f.endswith(".svg") and f[:-4] not in sprites)
    if check:
        if stale or extra:
            print("out of date:", stale, "not generated:", extra)
            return 1
        print(f"{len(sprites)} sprites up to date")
        return 0
    for f in extra:  # the art folder holds generated files only
        os.remove(os.path.join(ART, f))
    print(f"wrote {len(sprites)} sprites to {ART}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
