"""The board: water cell, grid, frame, and the marks and aiming reticles.
Marks that the game tints are drawn white (see docs/art.md)."""

import math

import palette as P
from catalogue import trefoil
from svg import Svg, circle, d_rrect, g, line, path, polygon, rect

CELL = 60
BOARD = 600
UNDER = dict(stroke=P.INK, stroke_opacity=0.45, stroke_linecap="round", fill="none")


def cell():
    s = Svg(CELL, CELL)
    s.add(rect(1.5, 1.5, 57, 57, rx=5, fill=s.lin([(0, P.SKY_300, 0.10), (1, P.SKY_300, 0.03)], 0, 0, 1, 1),
               stroke=P.SKY_300, stroke_width=1, stroke_opacity=0.16),
          path("M7 4.5 H40", stroke=P.WHITE, stroke_width=1.2, stroke_linecap="round", opacity=0.10))
    return s.text()


def grid_line():
    s = Svg(BOARD, BOARD)
    for k in range(1, 10):
        v = k * CELL
        s.add(line(v, 2, v, BOARD - 2, stroke=P.SKY_300, stroke_width=1.5, opacity=0.22),
              line(2, v, BOARD - 2, v, stroke=P.SKY_300, stroke_width=1.5, opacity=0.22))
    s.add(rect(1, 1, BOARD - 2, BOARD - 2, rx=6, fill="none", stroke=P.SKY_300, stroke_width=2, opacity=0.4))
    return s.text()


def board_frame():
    """640 x 640: a 20 px rim around the 600 x 600 board (the middle is empty)."""
    W, m = 640, 20
    s = Svg(W, W)
    rim = s.lin([(0, "#3E6DA3"), (0.5, P.NAVY_600), (1, "#132C52")], 0, 0, 1, 1)
    s.add(path(d_rrect(4, 8, W - 8, W - 8, 30) + " " + d_rrect(m + 2, m + 6, BOARD - 4, BOARD - 4, 8)[::1],
               fill=P.INK, opacity=P.SHADOW_OPACITY, fill_rule="evenodd"),
          path(d_rrect(0, 0, W, W, 30) + " " + d_rrect(m - 2, m - 2, BOARD + 4, BOARD + 4, 10),
               fill=rim, fill_rule="evenodd", stroke="#0A1A33", stroke_width=2),
          rect(3, 3, W - 6, W - 6, rx=28, fill="none", stroke=P.SKY_300, stroke_width=2, opacity=0.35),
          rect(m - 2, m - 2, BOARD + 4, BOARD + 4, rx=10, fill="none", stroke="#0A1A33", stroke_width=3))
    for k in range(10):  # notches that line up with every column and row
        v = m + CELL * k + CELL / 2
        for x, y in ((v, 10), (v, W - 10), (10, v), (W - 10, v)):
            s.add(circle(x, y, 3, fill=P.SKY_300, opacity=0.45))
    for x, y in ((14, 14), (W - 14, 14), (14, W - 14), (W - 14, W - 14)):
        s.add(circle(x, y, 6, fill="#9FC4E8", stroke="#0A1A33", stroke_width=1.5),
              circle(x - 1.5, y - 1.5, 2, fill=P.WHITE, opacity=0.7))
    return s.text()


def cross(cx, cy, r, w):
    a = r * math.sqrt(0.5)
    return f"M{cx - a:.1f} {cy - a:.1f} L{cx + a:.1f} {cy + a:.1f} M{cx + a:.1f} {cy - a:.1f} L{cx - a:.1f} {cy + a:.1f}"


def mark_miss():
    """A splash on the water: a drop in a ripple ring with four droplets thrown out, no X
    (an X reads as a hit)."""
    s = Svg(CELL, CELL)
    drops = [(30 + 19 * math.cos(a), 30 + 19 * math.sin(a)) for a in (math.radians(d) for d in (-135, -45, 45, 135))]
    # Strokes bold enough to read on the small board, drawn at about half size.
    s.add(circle(30, 30, 12, **dict(UNDER, stroke_width=7)),
          circle(30, 30, 6.5, fill=P.INK, opacity=0.45),
          *[circle(x, y, 3.6, fill=P.INK, opacity=0.4) for x, y in drops],
          circle(30, 30, 12, fill="none", stroke=P.WHITE, stroke_width=3.2, opacity=0.85),
          circle(30, 30, 5, fill=P.WHITE),
          *[circle(x, y, 2.4, fill=P.WHITE, opacity=0.9) for x, y in drops])
    return s.text()


def mark_water():
    """The water uncovered around a sunk ship: never shot at, known empty. A small, soft
    dot, quieter than a miss's splash."""
    s = Svg(CELL, CELL)
    s.add(circle(30, 30, 5.5, fill=P.INK, opacity=0.25),
          circle(30, 30, 4.2, fill=P.WHITE, opacity=0.7))
    return s.text()


def mark_hit_x():
    """The bold X without a ring: under the fire of a hit, and across the squares of a sunk
    ship, under its wreck. Tinted red."""
    s = Svg(CELL, CELL)
    s.add(path(cross(30, 30, 19, 0), **dict(UNDER, stroke_width=12)),
          path(cross(30, 30, 19, 0), stroke=P.WHITE, stroke_width=7, stroke_linecap="round", fill="none"))
    return s.text()


def reticle(cx, cy, r, w=3):
    out = [circle(cx, cy, r, fill="none", stroke=P.INK, stroke_width=w + 3, opacity=0.35),
           circle(cx, cy, r, fill="none", stroke=P.WHITE, stroke_width=w)]
    for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
        x1, y1 = cx + dx * (r - r * 0.45), cy + dy * (r - r * 0.45)
        x2, y2 = cx + dx * (r + r * 0.35), cy + dy * (r + r * 0.35)
        out += [line(x1, y1, x2, y2, stroke=P.INK, stroke_width=w + 3, stroke_linecap="round", opacity=0.35),
                line(x1, y1, x2, y2, stroke=P.WHITE, stroke_width=w, stroke_linecap="round")]
    out += [circle(cx, cy, w * 0.9, fill=P.WHITE)]
    return out


def corners(x, y, w, h, L, sw, col=P.WHITE, under=True):
    d = (f"M{x} {y + L} V{y} H{x + L} M{x + w - L} {y} H{x + w} V{y + L} "
         f"M{x + w} {y + h - L} V{y + h} H{x + w - L} M{x + L} {y + h} H{x} V{y + h - L}")
    out = []
    if under:
        out.append(path(d, fill="none", stroke=P.INK, stroke_width=sw + 3, stroke_linecap="round",
                        stroke_linejoin="round", opacity=0.35))
    out.append(path(d, fill="none", stroke=col, stroke_width=sw, stroke_linecap="round", stroke_linejoin="round"))
    return out


def mark_aim():
    s = Svg(CELL, CELL)
    s.add(reticle(30, 30, 17, 3))
    return s.text()


def mark_atomic():
    s = Svg(180, 180)
    s.add(rect(4, 4, 172, 172, rx=10, fill=P.WHITE, opacity=0.12),
          corners(4, 4, 172, 172, 30, 5))
    for k in (1, 2):  # the 3 x 3 block
        v = 60 * k
        s.add(line(v, 14, v, 166, stroke=P.WHITE, stroke_width=2, opacity=0.45),
              line(14, v, 166, v, stroke=P.WHITE, stroke_width=2, opacity=0.45))
    s.add(circle(90, 90, 38, fill="none", stroke=P.WHITE, stroke_width=4),
          circle(90, 90, 38, fill="none", stroke=P.INK, stroke_width=1, opacity=0.3))
    s.add(trefoil(90, 90, 5, 26, P.WHITE))
    return s.text()


def mark_burst():
    s = Svg(60, 300)
    s.add(rect(6, 4, 48, 292, rx=24, fill=P.WHITE, opacity=0.12),
          rect(6, 4, 48, 292, rx=24, fill="none", stroke=P.INK, stroke_width=7, opacity=0.3),
          rect(6, 4, 48, 292, rx=24, fill="none", stroke=P.WHITE, stroke_width=4))
    for k in range(5):
        y = 30 + 60 * k
        s.add(circle(30, y, 9, fill="none", stroke=P.WHITE, stroke_width=3),
              circle(30, y, 3, fill=P.WHITE))
        if k:
            s.add(line(30, y - 44, 30, y - 16, stroke=P.WHITE, stroke_width=2.5, stroke_linecap="round",
                       opacity=0.6))
    return s.text()


def range_cell():
    s = Svg(CELL, CELL)
    s.add(rect(3, 3, 54, 54, rx=8, fill=P.WHITE, opacity=0.16),
          rect(3, 3, 54, 54, rx=8, fill="none", stroke=P.WHITE, stroke_width=2.5, opacity=0.85),
          circle(30, 30, 3, fill=P.WHITE, opacity=0.6))
    return s.text()


def row_col_highlight():
    s = Svg(CELL, CELL)
    s.add(rect(0, 0, CELL, CELL, fill=P.WHITE))
    return s.text()


def reticle_frame():
    """The aiming curtain's reticle frame: four corner brackets, scaled by code."""
    s = Svg(200, 200)
    s.add(corners(6, 6, 188, 188, 44, 7),
          line(100, 0, 100, 22, stroke=P.WHITE, stroke_width=4, stroke_linecap="round"),
          line(100, 178, 100, 200, stroke=P.WHITE, stroke_width=4, stroke_linecap="round"),
          line(0, 100, 22, 100, stroke=P.WHITE, stroke_width=4, stroke_linecap="round"),
          line(178, 100, 200, 100, stroke=P.WHITE, stroke_width=4, stroke_linecap="round"))
    return s.text()


def sprites():
    return {"cell": cell(), "grid_line": grid_line(), "board_frame": board_frame(), "mark_miss": mark_miss(),
            "mark_hit_x": mark_hit_x(), "mark_water": mark_water(), "mark_aim": mark_aim(), "mark_atomic": mark_atomic(),
            "mark_burst": mark_burst(), "range_cell": range_cell(), "row_col_highlight": row_col_highlight(),
            "reticle_frame": reticle_frame()}
