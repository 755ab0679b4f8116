"""HUD and UI: panels, buttons, bars, icons, language flags and banners.
Labels are rendered by the game in DejaVu Sans over these sprites."""

import math

import palette as P
from shapes import clip_convex, rrect_pts
from svg import (Svg, arc_points, circle, d_circle, d_poly, d_rrect, ellipse, g, line, path, polygon,
                 rect, rot, star_points, tr)

RIM = "#0A1A33"


def panel_parts(s, w, h, r, header=0):
    out = [rect(4, 10, w - 8, h - 10, rx=r, fill=P.INK, opacity=P.SHADOW_OPACITY),
           rect(0, 0, w, h - 6, rx=r, fill=s.lin([(0, P.NAVY_600), (0.25, P.NAVY_700), (1, P.NAVY_800)]),
                stroke=RIM, stroke_width=3)]
    if header:
        out.append(path(f"M{r} 0 H{w - r} A{r} {r} 0 0 1 {w} {r} V{header} H0 V{r} A{r} {r} 0 0 1 {r} 0 Z",
                        fill=s.lin([(0, "#2A5A98"), (1, P.NAVY_600)])))
        out.append(line(12, header, w - 12, header, stroke=P.SKY_300, stroke_width=2, opacity=0.35))
    out += [rect(4, 4, w - 8, h - 14, rx=r - 4, fill="none", stroke=P.SKY_300, stroke_width=2, opacity=0.28),
            path(f"M{r + 6} 8 H{w - r - 6}", stroke=P.WHITE, stroke_width=3, stroke_linecap="round", opacity=0.18)]
    return out


def panel():
    s = Svg(640, 400)
    s.add(panel_parts(s, 640, 400, 32))
    return s.text()


def popup_panel():
    s = Svg(640, 800)
    s.add(panel_parts(s, 640, 800, 36, header=112))
    return s.text()


def hud_panel():
    s = Svg(720, 200)
    s.add(rect(0, 0, 720, 194, rx=0, fill=s.lin([(0, P.NAVY_700, 0.96), (1, P.NAVY_900, 0.96)])),
          rect(0, 190, 720, 10, fill=P.INK, opacity=0.3),
          line(0, 190, 720, 190, stroke=P.SKY_300, stroke_width=2, opacity=0.35),
          path("M24 6 H696", stroke=P.WHITE, stroke_width=2, stroke_linecap="round", opacity=0.12))
    return s.text()


def button(w, h, top, mid, low, lip, rim):
    s = Svg(w, h)
    r = h * 0.3
    s.add(rect(2, 8, w - 4, h - 8, rx=r, fill=P.INK, opacity=P.SHADOW_OPACITY),
          rect(0, 6, w, h - 8, rx=r, fill=lip, stroke=rim, stroke_width=3),
          rect(0, 0, w, h - 10, rx=r, fill=s.lin([(0, top), (0.5, mid), (1, low)]), stroke=rim, stroke_width=3),
          rect(10, 6, w - 20, (h - 10) * 0.42, rx=r * 0.7, fill=P.WHITE, opacity=0.2))
    return s.text()


def button_round():
    s = Svg(112, 112)
    s.add(circle(56, 60, 52, fill=P.INK, opacity=P.SHADOW_OPACITY),
          circle(56, 58, 50, fill=P.ACCENT_700, stroke=RIM, stroke_width=3),
          circle(56, 52, 50, fill=s.lin([(0, P.ACCENT_300), (0.5, P.ACCENT_500), (1, "#F07A12")]), stroke=RIM,
                 stroke_width=3),
          ellipse(56, 28, 32, 16, fill=P.WHITE, opacity=0.22))
    return s.text()


def avatar_frame():
    """A ring drawn over a 128 px round avatar (the middle is empty)."""
    s = Svg(140, 140)
    ring = s.lin([(0, "#BFD9F2"), (0.5, P.STEEL_400), (1, P.NAVY_600)], 0, 0, 1, 1)
    s.add(path(d_circle(70, 70, 69) + " " + d_circle(70, 70, 61), fill=ring, fill_rule="evenodd",
               stroke=RIM, stroke_width=2),
          circle(70, 70, 61, fill="none", stroke=RIM, stroke_width=2),
          path("M30 34 A56 56 0 0 1 86 16", fill="none", stroke=P.WHITE, stroke_width=3, stroke_linecap="round",
               opacity=0.55))
    return s.text()


def ship_cross():
    s = Svg(32, 32)
    d = "M8 8 L24 24 M24 8 L8 24"
    s.add(path(d, stroke=P.INK, stroke_width=9, stroke_linecap="round", opacity=0.4),
          path(d, stroke=P.WHITE, stroke_width=5.5, stroke_linecap="round"))
    return s.text()


HUD_CELL = 30  # design width of one square of a HUD ship; drawn at half size
HUD_H = 40


def hud_ship(n):
    """A ship of n squares in the HUD's fleet row: a side-on silhouette, bow to the right,
    white for tinting, so the row reads as the fleet by size."""
    w = n * HUD_CELL
    s = Svg(w, HUD_H)
    top, bottom, bow = 17, 35, 11 + 3 * n
    hull = (f"M4 {top} H{w - bow} Q{w - 4} {top + 1} {w - 2} {top + 3} L{w - bow * 0.45:.1f} {bottom} "
            f"H8 Q4 {bottom} 3 {bottom - 4} L2 {top + 2} Q2 {top} 4 {top} Z")
    deck = []
    if n == 1:
        deck.append(rect(w * 0.28, 9, w * 0.36, 9, rx=2))
    else:
        deck.append(rect(w * 0.34, 6, w * 0.24, 12, rx=2))
        deck.append(rect(w * 0.16, 11, w * 0.12, 7, rx=1.5))
        if n >= 3:
            deck.append(rect(w * 0.64, 11, w * 0.1, 7, rx=1.5))
    s.add(path(hull, fill=P.INK, opacity=0.45, transform=tr(1.5, 2)),
          *[g([d], fill=P.WHITE) for d in deck],
          path(hull, fill=P.WHITE),
          path(f"M8 {top + 7} H{w - bow}", stroke=P.INK, stroke_width=2, stroke_opacity=0.3, fill="none"))
    return s.text()


def hud_strike(n):
    """The stroke that crosses out a sunk ship of n squares in the HUD, white for tinting."""
    w = n * HUD_CELL
    s = Svg(w, HUD_H)
    d = f"M3 {HUD_H - 4} L{w - 3} 4"
    s.add(path(d, stroke=P.INK, stroke_width=9, stroke_linecap="round", opacity=0.45, fill="none"),
          path(d, stroke=P.WHITE, stroke_width=5.5, stroke_linecap="round", fill="none"))
    return s.text()


def timer_bar():
    s = Svg(400, 24)
    s.add(rect(2, 2, 396, 20, rx=10, fill=s.lin([(0, P.ACCENT_300), (0.5, P.ACCENT_500), (1, P.ACCENT_700)])),
          rect(8, 4, 384, 6, rx=3, fill=P.WHITE, opacity=0.35))
    return s.text()


def timer_bar_back():
    s = Svg(400, 24)
    s.add(rect(0, 0, 400, 24, rx=12, fill=P.NAVY_950, stroke=P.STEEL_400, stroke_width=2, stroke_opacity=0.6),
          rect(3, 3, 394, 6, rx=3, fill=P.INK, opacity=0.4))
    return s.text()


def powerup_slot():
    s = Svg(128, 128)
    s.add(rect(6, 10, 116, 116, rx=26, fill=P.INK, opacity=P.SHADOW_OPACITY),
          rect(4, 4, 120, 118, rx=26, fill=s.lin([(0, P.NAVY_600), (1, P.NAVY_900)]), stroke=RIM, stroke_width=3),
          rect(9, 9, 110, 108, rx=22, fill="none", stroke=P.SKY_300, stroke_width=2.5, opacity=0.4),
          path("M30 14 H98", stroke=P.WHITE, stroke_width=3, stroke_linecap="round", opacity=0.25))
    return s.text()


def powerup_card():
    """A catalogue entry of the power-up window: a raised navy card with a lit top edge."""
    w, h, r = 588, 132, 24
    s = Svg(w, h)
    s.add(rect(3, 8, w - 6, h - 8, rx=r, fill=P.INK, opacity=P.SHADOW_OPACITY),
          rect(0, 0, w, h - 6, rx=r, fill=s.lin([(0, "#2A5A98"), (0.45, P.NAVY_600), (1, P.NAVY_700)]), stroke=RIM,
               stroke_width=3),
          rect(5, 5, w - 10, h - 16, rx=r - 4, fill="none", stroke=P.SKY_300, stroke_width=2, opacity=0.3),
          path(f"M{r + 8} 8 H{w - r - 8}", stroke=P.WHITE, stroke_width=3, stroke_linecap="round", opacity=0.2),
          circle(70, 63, 52, fill=s.rad([(0, P.SKY_300, 0.28), (1, P.SKY_300, 0)])))
    return s.text()


def score_row(own):
    """A line of the leaderboard, drawn at the size it is shown: the others' lines sit dark
    in the panel, the player's own is a raised blue card with a lit top edge."""
    w, h, r = 592, 56, 18
    s = Svg(w, h)
    if not own:
        s.add(rect(1, 1, w - 2, h - 2, rx=r, fill=P.NAVY_950, stroke=P.STEEL_400, stroke_width=2, stroke_opacity=0.6),
              rect(4, 3, w - 8, 10, rx=5, fill=P.INK, opacity=0.4))
        return s.text()
    s.add(rect(2, 5, w - 4, h - 5, rx=r, fill=P.INK, opacity=P.SHADOW_OPACITY),
          rect(0, 0, w, h - 4, rx=r, fill=s.lin([(0, "#3C6AA6"), (0.5, P.NAVY_600), (1, P.NAVY_700)]), stroke=RIM,
               stroke_width=2),
          rect(4, 4, w - 8, h - 12, rx=r - 4, fill="none", stroke=P.SKY_300, stroke_width=2, opacity=0.45),
          path(f"M{r + 6} 6 H{w - r - 6}", stroke=P.WHITE, stroke_width=2.5, stroke_linecap="round", opacity=0.25))
    return s.text()


def slot_selector():
    """The marker of the slot the next power-up goes into: a white ring with four ticks,
    tinted by the game."""
    s = Svg(136, 136)
    s.add(rect(6, 6, 124, 124, rx=32, fill="none", stroke=P.WHITE, stroke_width=6))
    for x1, y1, x2, y2 in ((68, 0, 68, 12), (68, 124, 68, 136), (0, 68, 12, 68), (124, 68, 136, 68)):
        s.add(line(x1, y1, x2, y2, stroke=P.WHITE, stroke_width=6, stroke_linecap="round"))
    return s.text()


def coach_corner():
    """One corner bracket of the ring a tip draws around what it explains; the game places
    four, turned, at the corners of any box, so the stroke stays the same at every size."""
    s = Svg(48, 48)
    d = "M6 42 V6 H42"
    s.add(path(d, fill="none", stroke=P.INK, stroke_width=11, stroke_linecap="round", stroke_linejoin="round",
               opacity=0.35),
          path(d, fill="none", stroke=P.WHITE, stroke_width=7, stroke_linecap="round", stroke_linejoin="round"))
    return s.text()


def cooldown_ring():
    s = Svg(128, 128)
    s.add(circle(64, 64, 58, fill=P.WHITE))
    return s.text()


# --- icons: white glyphs with a soft dark drop so the game can tint them -----

def icon(parts_fn):
    s = Svg(96, 96)
    s.add(g(parts_fn(P.INK), transform=tr(0, 3), opacity=0.3), parts_fn(P.WHITE))
    return s.text()


def _gear(col):
    outer = []
    n = 8
    for i in range(n):
        a = 360 * i / n
        for da, r in ((-13, 30), (-9, 38), (9, 38), (13, 30)):
            t = math.radians(a + da - 90)
            outer.append((48 + r * math.cos(t), 48 + r * math.sin(t)))
    return [path(d_poly(outer) + " " + d_circle(48, 48, 11), fill=col, fill_rule="evenodd")]


def _speaker(col):
    return [polygon([(14, 38), (28, 38), (46, 22), (46, 74), (28, 58), (14, 58)], fill=col,
                    stroke=col, stroke_width=4, stroke_linejoin="round")]


def _sound_on(col):
    w = dict(fill="none", stroke=col, stroke_width=6, stroke_linecap="round")
    return _speaker(col) + [path("M58 36 Q66 48 58 60", **w), path("M68 26 Q84 48 68 70", **w)]


def _sound_off(col):
    w = dict(fill="none", stroke=col, stroke_width=7, stroke_linecap="round")
    return _speaker(col) + [path("M60 36 L82 60 M82 36 L60 60", **w)]


def _back(col):
    return [path("M44 22 L18 48 L44 74 M20 48 H78", fill="none", stroke=col, stroke_width=11, stroke_linecap="round",
                 stroke_linejoin="round")]


def _close(col):
    return [path("M24 24 L72 72 M72 24 L24 72", fill="none", stroke=col, stroke_width=12, stroke_linecap="round")]


def _play(col):
    return [polygon([(32, 18), (78, 48), (32, 78)], fill=col, stroke=col, stroke_width=8, stroke_linejoin="round")]


def _random(col):
    """A die: shuffle the fleet."""
    body = d_rrect(16, 16, 64, 64, 14)
    holes = " ".join(d_circle(x, y, 6) for x, y in ((33, 33), (63, 33), (48, 48), (33, 63), (63, 63)))
    return [path(body + " " + holes, fill=col, fill_rule="evenodd")]


def _rotate(col):
    pts = arc_points(48, 50, 26, -50, 230, 28)
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts)
    a = math.radians(-50)
    ex, ey = pts[0]
    tx, ty = math.sin(a), -math.cos(a)  # direction the arrow points (against the drawing)
    nx, ny = -ty, tx
    head = [(ex + tx * 16, ey + ty * 16), (ex + nx * 13 - tx * 4, ey + ny * 13 - ty * 4),
            (ex - nx * 13 - tx * 4, ey - ny * 13 - ty * 4)]
    return [path(d, fill="none", stroke=col, stroke_width=10, stroke_linecap="round"),
            polygon(head, fill=col, stroke=col, stroke_width=3, stroke_linejoin="round")]


def _leaderboard(col):
    return [rect(12, 44, 22, 38, rx=4, fill=col), rect(37, 28, 22, 54, rx=4, fill=col),
            rect(62, 52, 22, 30, rx=4, fill=col),
            polygon(star_points(48, 14, 10, 4.2), fill=col)]


def _store(col):
    bag = [(18, 34), (78, 34), (72, 82), (24, 82)]
    return [path(d_poly(bag) + " " + d_circle(38, 46, 4) + " " + d_circle(58, 46, 4), fill=col, fill_rule="evenodd",
                 stroke=col, stroke_width=4, stroke_linejoin="round"),
            path("M36 34 V28 A12 12 0 0 1 60 28 V34", fill="none", stroke=col, stroke_width=6, stroke_linecap="round"),
            path("M38 46 V54 A10 10 0 0 0 58 54 V46", fill="none", stroke=P.INK if col == P.WHITE else col,
                 stroke_width=0.01, opacity=0)]


def _video(col):
    body = d_rrect(8, 24, 60, 48, 10)
    tri = d_poly([(30, 36), (48, 48), (30, 60)], cw=False)
    return [path(body + " " + tri, fill=col, fill_rule="evenodd"),
            polygon([(72, 40), (90, 28), (90, 68), (72, 56)], fill=col, stroke=col, stroke_width=3,
                    stroke_linejoin="round")]


def _lock(col):
    body = d_rrect(20, 42, 56, 44, 10)
    hole = d_circle(48, 60, 6) + " " + d_rrect(45, 60, 6, 14, 3)
    return [path("M32 44 V32 A16 16 0 0 1 64 32 V44", fill="none", stroke=col, stroke_width=9),
            path(body + " " + hole, fill=col, fill_rule="evenodd")]


def _check(col):
    return [path("M18 50 L38 70 L78 26", fill="none", stroke=col, stroke_width=12, stroke_linecap="round",
                 stroke_linejoin="round")]


ICONS = dict(settings=_gear, sound_on=_sound_on, sound_off=_sound_off, back=_back, close=_close, play=_play,
             random=_random, rotate=_rotate, leaderboard=_leaderboard, store=_store, video=_video, lock=_lock,
             check=_check)


# --- language flags (96 x 64, rounded) ---------------------------------------

FW, FH, FR = 96, 64, 9
CLIP = rrect_pts(0, 0, FW, FH, FR)


def clipped(points, fill):
    p = clip_convex(points, CLIP)
    return polygon(p, fill=fill) if len(p) >= 3 else ""


def box(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def stripes_h(cols, weights=None):
    weights = weights or [1] * len(cols)
    tot, y, out = sum(weights), 0.0, []
    for c, wgt in zip(cols, weights):
        h = FH * wgt / tot
        out.append(clipped(box(0, y, FW, h + 0.5), c))
        y += h
    return out


def stripes_v(cols, weights=None):
    weights = weights or [1] * len(cols)
    tot, x, out = sum(weights), 0.0, []
    for c, wgt in zip(cols, weights):
        w = FW * wgt / tot
        out.append(clipped(box(x, 0, w + 0.5, FH), c))
        x += w
    return out


def diag(x1, y1, x2, y2, w):
    dx, dy = x2 - x1, y2 - y1
    ln = math.hypot(dx, dy)
    nx, ny = -dy / ln * w / 2, dx / ln * w / 2
    return [(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)]


def union_jack():
    blue, red = "#1F3F8F", "#D32535"
    out = [clipped(box(0, 0, FW, FH), blue)]
    for a, b in (((0, 0), (FW, FH)), ((FW, 0), (0, FH))):
        out.append(clipped(diag(*a, *b, 13), P.WHITE))
    # red diagonals, offset as on the real flag
    out.append(clipped(diag(0, 0, FW, FH, 4.5), red))
    out.append(clipped(diag(FW, 0, 0, FH, 4.5), red))
    out += [clipped(box(FW / 2 - 10, 0, 20, FH), P.WHITE), clipped(box(0, FH / 2 - 10, FW, 20), P.WHITE),
            clipped(box(FW / 2 - 6, 0, 12, FH), red), clipped(box(0, FH / 2 - 6, FW, 12), red)]
    return out


def flag(code):
    s = Svg(FW, FH + 4)
    body = {
        "EN": union_jack,
        "ES": lambda: stripes_h(["#C60B1E", "#FFC400", "#C60B1E"], [1, 2, 1]) +
        [rect(20, 26, 12, 14, rx=3, fill="#AD1519", opacity=0.85)],
        "FR": lambda: stripes_v(["#1F3F8F", P.WHITE, "#E1000F"]),
        "PT": lambda: stripes_v(["#046A38", "#DA291C"], [2, 3]) +
        [circle(38.4, 32, 12, fill="#FFE000", stroke="#B58A00", stroke_width=1.5),
         rect(33, 25, 11, 13, rx=4, fill=P.WHITE, stroke="#DA291C", stroke_width=2.5)],
        "RU": lambda: stripes_h([P.WHITE, "#0039A6", "#D52B1E"]),
        "DE": lambda: stripes_h(["#1A1A1A", "#DD0000", "#FFCE00"]),
        "IT": lambda: stripes_v(["#009246", P.WHITE, "#CE2B37"]),
        "ID": lambda: stripes_h(["#E70011", P.WHITE]),
    }[code]()
    s.add(rect(1, 4, FW - 2, FH - 1, rx=FR, fill=P.INK, opacity=P.SHADOW_OPACITY), body,
          rect(0, 0, FW, FH * 0.48, rx=FR, fill=P.WHITE, opacity=0.12),
          rect(0.75, 0.75, FW - 1.5, FH - 1.5, rx=FR, fill="none", stroke=P.INK, stroke_width=1.5, opacity=0.35))
    return s.text()


def flag_marker():
    """Selection marker around a language flag (white; the game shows or hides it)."""
    s = Svg(112, 80)
    s.add(rect(3, 3, 106, 74, rx=14, fill="none", stroke=P.WHITE, stroke_width=5))
    return s.text()


# --- result banners ---------------------------------------------------------------

def ribbon(s, w, y, h, base, dark, light, droop=0):
    """A ribbon banner across w with folded tails; droop bends it down."""
    cx = w / 2
    tail_l = [(10, y + 22 + droop), (76, y + 14 + droop * 0.6), (76, y + h + 14 + droop * 0.6), (10, y + h + 22 + droop),
              (30, y + h / 2 + 18 + droop)]
    tail_r = [(w - x, yy) for x, yy in tail_l]
    out = [polygon(tail_l, fill=dark, stroke=RIM, stroke_width=3, stroke_linejoin="round"),
           polygon(tail_r, fill=dark, stroke=RIM, stroke_width=3, stroke_linejoin="round")]
    bend = -18 if droop == 0 else 22
    d = (f"M60 {y + droop * 0.6} Q{cx} {y + bend} {w - 60} {y + droop * 0.6} L{w - 60} {y + h + droop * 0.6} "
         f"Q{cx} {y + h + bend} 60 {y + h + droop * 0.6} Z")
    out += [path(d, fill=s.lin([(0, light), (0.5, base), (1, dark)]), stroke=RIM, stroke_width=3,
                 stroke_linejoin="round"),
            path(f"M76 {y + 10 + droop * 0.6} Q{cx} {y + bend + 10} {w - 76} {y + 10 + droop * 0.6}", fill="none",
                 stroke=P.WHITE, stroke_width=3, opacity=0.35, stroke_linecap="round")]
    return out


def win_banner():
    s = Svg(640, 240)
    s.add(ellipse(320, 130, 300, 110, fill=s.rad([(0, P.GOLD_300, 0.45), (1, P.GOLD_300, 0)])))
    for k in range(12):  # rays
        a0 = math.radians(180 + k * 15 + 4)
        a1 = a0 + math.radians(7)
        s.add(polygon([(320, 150), (320 + 300 * math.cos(a0), 150 + 150 * math.sin(a0)),
                       (320 + 300 * math.cos(a1), 150 + 150 * math.sin(a1))], fill=P.GOLD_300, opacity=0.18))
    s.add(ribbon(s, 640, 120, 84, P.ACCENT_500, P.ACCENT_700, P.ACCENT_300))
    for x, y, r in ((320, 52, 38), (236, 72, 26), (404, 72, 26)):
        s.add(polygon(star_points(x + 2, y + 4, r, r * 0.46), fill=P.INK, opacity=0.3),
              polygon(star_points(x, y, r, r * 0.46), fill=P.GOLD_500, stroke="#8A5E08", stroke_width=3,
                      stroke_linejoin="round"),
              polygon(star_points(x - r * 0.12, y - r * 0.15, r * 0.45, r * 0.2), fill=P.WHITE, opacity=0.5))
    return s.text()


def lose_banner():
    s = Svg(640, 240)
    s.add(ribbon(s, 640, 96, 84, "#5E6F86", "#3A4658", "#8697AE", droop=30))
    # a sinking anchor instead of stars: readable without colour
    a = dict(fill="none", stroke="#C9D4E2", stroke_width=8, stroke_linecap="round")
    s.add(circle(320, 36, 10, **dict(a, stroke_width=6)), line(320, 46, 320, 92, **a), line(300, 58, 340, 58, **a),
          path("M292 74 Q296 96 320 98 Q344 96 348 74", **a))
    for x, y, r in ((262, 40, 6), (380, 30, 5), (392, 56, 4)):
        s.add(circle(x, y, r, fill="none", stroke="#C9D4E2", stroke_width=2.5))
    return s.text()


def sprites():
    out = {"panel": panel(), "popup_panel": popup_panel(), "hud_panel": hud_panel(), "avatar_frame": avatar_frame(),
           "ship_cross": ship_cross(), "timer_bar": timer_bar(), "timer_bar_back": timer_bar_back(),
           "powerup_slot": powerup_slot(), "cooldown_ring": cooldown_ring(), "powerup_card": powerup_card(),
           "slot_selector": slot_selector(), "coach_corner": coach_corner(),
           "score_row": score_row(False), "score_row_own": score_row(True),
           "button_primary": button(400, 112, P.ACCENT_300, P.ACCENT_500, "#F07A12", P.ACCENT_700, RIM),
           "button_secondary": button(400, 112, "#3C6AA6", P.NAVY_600, P.NAVY_700, "#0F2648", RIM),
           "button_round": button_round(), "flag_marker": flag_marker(),
           "win_banner": win_banner(), "lose_banner": lose_banner()}
    for n in range(1, 5):
        out[f"hud_ship_{n}"] = hud_ship(n)
        out[f"hud_strike_{n}"] = hud_strike(n)
    for name, fn in ICONS.items():
        out[f"icon_{name}"] = icon(fn)
    for code in ("EN", "ES", "FR", "PT", "RU", "DE", "IT", "ID"):
        out[f"flag_{code}"] = flag(code)
    return out
