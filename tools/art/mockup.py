#!/usr/bin/env python3
"""Compose the shipped sprites into mock-ups of the game and menu screens (one
SVG each) to judge the art together:

  python3 tools/art/mockup.py /tmp/mock && python3 tools/art/preview.py /tmp/mock.png --cell 640 --cols 2 \
      /tmp/mock/game.svg /tmp/mock/menu.svg

The layout here is only a guess at the screens for review; the game lays
itself out.
"""

import itertools
import os
import re
import sys

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")
_n = itertools.count()


def inline(name, x, y, w=None, h=None, angle=0, opacity=None, shade=None):
    text = open(os.path.join(ART, name + ".svg"), encoding="utf-8").read()
    sw = float(re.search(r'width="([\d.]+)"', text).group(1))
    sh = float(re.search(r'height="([\d.]+)"', text).group(1))
    body = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    p = f"i{next(_n)}_"
    body = re.sub(r'id="(g\d+)"', lambda m: f'id="{p}{m.group(1)}"', body)
    body = re.sub(r"url\(#(g\d+)\)", lambda m: f"url(#{p}{m.group(1)})", body)
    if shade:  # stands for the game's tint: every paint replaced by one colour
        body = re.sub(r'(fill|stroke|stop-color)="(?!none)[^"]*"', rf'\1="{shade}"', body)
    w = w or sw
    h = h or sh * w / sw
    t = f"translate({x} {y})"
    if angle:
        t += f" rotate({angle} {w / 2} {h / 2})"
    t += f" scale({w / sw} {h / sh})"
    op = f' opacity="{opacity}"' if opacity is not None else ""
    return f'<g transform="{t}"{op}>{body}</g>'


def game():
    out = [inline("background_sea", 0, 0)]
    # HUD of the player's turn
    out += [inline("hud_panel", 0, 0), inline("avatar_0", 30, 34, 128), inline("avatar_frame", 24, 28, 140),
            inline("timer_bar_back", 180, 150, 340), inline("timer_bar", 180, 150, 230)]
    for k in range(10):
        out.append(inline("ship_cross", 180 + k * 34, 100, 28))
    for k, pu in enumerate(("powerup_0", "powerup_1", "powerup_2")):
        x = 540 + (k % 2) * 84 if k < 2 else 582
        y = 20 if k < 2 else 104
        out += [inline("powerup_slot", x - 40, y, 80), inline(pu, x - 34, y + 6, 68)]
    bx, by, c = 60, 300, 60
    out.append(inline("board_frame", bx - 20, by - 20))
    for r in range(10):
        for col in range(10):
            out.append(inline("cell", bx + col * c, by + r * c))
    out.append(inline("grid_line", bx, by))
    # a sunk ship with its ring of X marks, misses, a burning hit, the aim
    out.append(inline("ship_shadow_3", bx + 2 * c, by + 1 * c, angle=0))
    for r in range(0, 5):
        for col in (1, 3):
            out.append(inline("mark_hit_x", bx + col * c, by + r * c))
    for col in (2,):
        for r in (0, 4):
            out.append(inline("mark_hit_x", bx + col * c, by + r * c))
    for r, col in ((6, 1), (2, 6), (8, 8), (5, 4)):
        out.append(inline("mark_miss", bx + col * c, by + r * c))
    out += [inline("fire_1", bx + 7 * c, by + 5 * c), inline("smoke", bx + 7 * c - 20, by + 5 * c - 40, 70, opacity=0.8),
            inline("mark_aim", bx + 5 * c, by + 7 * c, shade="#FF8A1F")]
    for r in range(10):
        out.append(inline("row_col_highlight", bx + 5 * c, by + r * c, opacity=0.12))
    out += [inline("plane_shadow_3", bx + 5 * c - 30, by + 8 * c - 10, 120),
            inline("plane_3", bx + 5 * c - 50, by + 8 * c - 40, 120)]
    # the own board, small
    sx, sy, sc = 200, 960, 30
    out.append(inline("board_frame", sx - 10, sy - 10, 320))
    out.append(inline("grid_line", sx, sy, 300))
    for skin, n, r, col, vert in ((6, 4, 1, 1, True), (6, 3, 0, 4, False), (6, 2, 6, 6, True), (6, 1, 9, 2, True),
                                  (6, 3, 4, 3, True), (6, 2, 8, 8, False)):
        w, h = sc, sc * n
        x, y = sx + col * sc, sy + r * sc
        ang = 0
        if not vert:  # lying to the right: rotate about the origin cell's centre
            x, y, ang = x + (n - 1) * sc / 2, y - (n - 1) * sc / 2, 90
        out.append(inline(f"ship_shadow_{n}", x + 2, y + 3, w, h, angle=ang))
        out.append(inline(f"ship_{skin}_{n}", x, y, w, h, angle=ang))
    out.append(inline("fire_2", sx + 1 * sc, sy + 2 * sc, sc))
    out.append(inline("mark_miss", sx + 7 * sc, sy + 2 * sc, sc))
    out.append(inline("button_round", 590, 1150, 96))
    out.append(inline("icon_back", 606, 1164, 64))
    return out


def menu():
    out = [inline("background_menu", 0, 0), inline("logo", 40, 120)]
    for k, (b, icon) in enumerate((("button_primary", "icon_play"), ("button_primary", "icon_play"),
                                   ("button_secondary", "icon_store"))):
        y = 760 + k * 140
        out += [inline(b, 160, y), inline(icon, 190, y + 16, 64)]
    out += [inline("button_round", 24, 1140, 96), inline("icon_settings", 40, 1154, 64),
            inline("button_round", 600, 1140, 96), inline("icon_leaderboard", 616, 1154, 64),
            inline("coin", 480, 40, 64)]
    return out


def write(path, items):
    with open(path, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280" viewBox="0 0 720 1280">'
                + "\n".join(items) + "</svg>\n")


def main(argv):
    outdir = argv[0] if argv else "/tmp/marivo_mock"
    os.makedirs(outdir, exist_ok=True)
    write(os.path.join(outdir, "game.svg"), game())
    write(os.path.join(outdir, "menu.svg"), menu())
    print("mock-ups in", outdir)


if __name__ == "__main__":
    main(sys.argv[1:])
