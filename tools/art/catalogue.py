"""Store catalogue art besides avatars, ships and planes: power-up icons,
tier flags and the coin."""

import math

import palette as P
from svg import (Svg, arc_points, circle, ellipse, g, line, path, polygon, rect, rot, star_points,
                 tr)

OUT = dict(stroke=P.INK, stroke_opacity=0.6, stroke_linejoin="round")


def missile(s, length=56, width=12, flame=True):
    """A missile pointing up with its tail at (0, 0)."""
    w, L = width, length
    body = s.lin([(0, P.WHITE), (0.55, "#D9E2EA"), (1, "#8E9CAB")], 0, 0, 1, 0)
    nose = s.lin([(0, "#FF6B5E"), (1, P.DANGER_700)], 0, 0, 1, 0)
    out = []
    if flame:
        out += [path(f"M{-w*0.45} 0 Q0 {w*2.6} {w*0.45} 0 Z", fill=P.FIRE_ORANGE),
                path(f"M{-w*0.25} 0 Q0 {w*1.5} {w*0.25} 0 Z", fill=P.FIRE_YELLOW)]
    out += [polygon([(-w / 2, -L * 0.22), (-w * 1.05, -2), (-w / 2, -2)], fill=P.DANGER_500, **OUT,
                    stroke_width=1.5),
            polygon([(w / 2, -L * 0.22), (w * 1.05, -2), (w / 2, -2)], fill=P.DANGER_500, **OUT,
                    stroke_width=1.5),
            path(f"M{-w/2} -2 L{-w/2} {-L*0.72} L{w/2} {-L*0.72} L{w/2} -2 Z", fill=body, **OUT,
                 stroke_width=1.5),
            path(f"M{-w/2} {-L*0.72} Q{-w/2} {-L*0.95} 0 {-L} Q{w/2} {-L*0.95} {w/2} {-L*0.72} Z",
                 fill=nose, **OUT, stroke_width=1.5),
            rect(-w / 2, -L * 0.5, w, 3, fill=P.DANGER_500),
            rect(-0.5, -2, 1.2, w * 0.8, fill=P.DANGER_700, opacity=0.0)]
    return out


def powerup_triple():
    s = Svg(128, 128)
    s.add(ellipse(64, 70, 56, 56, fill=s.rad([(0, P.ACCENT_300, 0.45), (1, P.ACCENT_500, 0)])))
    for ang, dx, dy in ((-24, -26, 108), (24, 26, 108), (0, 0, 104)):
        s.add(g(missile(s, 60, 14), transform=f"{tr(64 + dx, dy)} {rot(ang)}"))
    return s.text()


def trefoil(cx, cy, r_in, r_out, col):
    out = [circle(cx, cy, r_in * 0.75, fill=col)]
    for k in range(3):
        a0 = -90 + k * 120 - 30
        outer = arc_points(cx, cy, r_out, a0, a0 + 60, 8)
        inner = arc_points(cx, cy, r_in * 1.25, a0 + 60, a0, 4)
        out.append(polygon(outer + inner, fill=col))
    return out


def powerup_atomic():
    s = Svg(128, 128)
    s.add(ellipse(64, 64, 60, 60, fill=s.rad([(0, "#D9FF6B", 0.5), (1, "#A8E03A", 0)])))
    body = s.rad([(0, "#FFF0A8"), (0.5, P.GOLD_500), (1, P.GOLD_700)], 0.35, 0.3, 0.75)
    fin = s.lin([(0, "#5A6472"), (1, "#2A313B")], 0, 0, 1, 1)
    parts = [
        # tail box fins (behind the body)
        polygon([(30, -6), (54, -20), (54, 20), (30, 6)], fill=fin, **OUT, stroke_width=2),
        rect(48, -22, 8, 44, rx=2, fill="#3A4350", **OUT, stroke_width=2),
        ellipse(0, 0, 40, 30, fill=body, **OUT, stroke_width=2.5),
        ellipse(-10, -12, 16, 7, fill=P.WHITE, opacity=0.45),
        path("M26 -21 Q34 0 26 21", fill="none", stroke="#8A5E08", stroke_width=3, opacity=0.6),
    ]
    parts += trefoil(-4, 2, 4.5, 17, "#1E2228")
    s.add(g(parts, transform=f"{tr(58, 70)} {rot(-35)}"))
    return s.text()


def powerup_burst():
    s = Svg(128, 128)
    s.add(ellipse(64, 64, 58, 60, fill=s.rad([(0, P.ACCENT_300, 0.4), (1, P.ACCENT_500, 0)])))
    s.add(rect(46, 6, 36, 116, rx=18, fill=P.NAVY_900, opacity=0.55),
          rect(46, 6, 36, 116, rx=18, fill="none", stroke=P.FOAM_100, stroke_width=2, opacity=0.5))
    glow = s.rad([(0, P.WHITE), (0.35, P.FIRE_YELLOW), (0.75, P.FIRE_ORANGE), (1, P.FIRE_ORANGE, 0)])
    for k in range(5):
        y = 18 + k * 23
        s.add(line(64, y + 4, 64, y + 14, stroke=P.FIRE_YELLOW, stroke_width=3, stroke_linecap="round",
                   opacity=0.6),
              circle(64, y, 11, fill=glow))
    for x in (36, 92):
        s.add(line(x, 30, x, 98, stroke=P.FOAM_100, stroke_width=3, stroke_linecap="round", opacity=0.35))
    return s.text()


def coin_parts(s, cx, cy, r):
    rim = s.lin([(0, P.GOLD_300), (0.5, P.GOLD_500), (1, P.GOLD_700)], 0, 0, 1, 1)
    face = s.rad([(0, "#FFF3B8"), (0.6, P.GOLD_500), (1, "#E3A41C")], 0.4, 0.35, 0.7)
    k = r / 58
    dark = "#B57A08"
    out = [circle(cx, cy + 4 * k, r, fill=P.GOLD_700),
           circle(cx, cy, r, fill=rim, stroke="#8A5A05", stroke_width=2.5 * k),
           circle(cx, cy, r * 0.78, fill=face, stroke="#C98A0E", stroke_width=2 * k)]
    a = dict(stroke=dark, stroke_width=6 * k, stroke_linecap="round", fill="none")
    out += [circle(cx, cy - 24 * k, 6 * k, **dict(a, stroke_width=4.5 * k)),
            line(cx, cy - 18 * k, cx, cy + 24 * k, **a),
            line(cx - 14 * k, cy - 8 * k, cx + 14 * k, cy - 8 * k, **a),
            path(f"M{cx - 24*k} {cy + 6*k} Q{cx - 20*k} {cy + 26*k} {cx} {cy + 27*k} "
                 f"Q{cx + 20*k} {cy + 26*k} {cx + 24*k} {cy + 6*k}", **a),
            polygon([(cx - 30 * k, cy + 10 * k), (cx - 20 * k, cy + 2 * k), (cx - 18 * k, cy + 12 * k)],
                    fill=dark),
            polygon([(cx + 30 * k, cy + 10 * k), (cx + 20 * k, cy + 2 * k), (cx + 18 * k, cy + 12 * k)],
                    fill=dark),
            path(f"M{cx - r*0.62} {cy - r*0.3} A{r*0.7} {r*0.7} 0 0 1 {cx - r*0.1} {cy - r*0.68}",
                 fill="none", stroke=P.WHITE, stroke_width=5 * k, stroke_linecap="round", opacity=0.7),
            polygon(star_points(cx + r * 0.62, cy - r * 0.62, 9 * k, 2.4 * k, n=4), fill=P.WHITE)]
    return out


def coin():
    s = Svg(128, 128)
    s.add(coin_parts(s, 64, 62, 56))
    return s.text()


TIER_COLOURS = {
    1: ("#C8824A", BRONZE := "#8C4E22", "#F3C79B"),
    2: ("#A9B6C4", "#5E6C7C", "#F4F8FB"),
    3: (P.GOLD_500, P.GOLD_700, P.GOLD_300),
}


def tier_flag(t):
    s = Svg(96, 128)
    base, dark, light = TIER_COLOURS[t]
    cloth = s.lin([(0, light), (0.35, base), (1, dark)], 0, 0, 1, 0)
    banner = [(18, 16), (78, 16), (78, 120), (48, 102), (18, 120)]
    s.add(polygon([(x + 3, y + 4) for x, y in banner], fill=P.INK, opacity=P.SHADOW_OPACITY),
          polygon(banner, fill=cloth, stroke=dark, stroke_width=2.5, stroke_linejoin="round"),
          polyline_inner(dark),
          rect(8, 8, 80, 12, rx=6, fill=s.lin([(0, "#F7E2A0"), (1, P.GOLD_700)], 0, 0, 0, 1),
               stroke="#7A5206", stroke_width=2),
          circle(8, 14, 6, fill=P.GOLD_500, stroke="#7A5206", stroke_width=2),
          circle(88, 14, 6, fill=P.GOLD_500, stroke="#7A5206", stroke_width=2))
    star_fill = P.WHITE if t < 3 else "#FFF7D6"
    spots = {1: [(48, 56, 17)], 2: [(48, 42, 13), (48, 76, 13)],
             3: [(48, 36, 12), (34, 68, 11), (62, 68, 11)]}[t]
    for x, y, r in spots:
        s.add(polygon(star_points(x + 1.5, y + 2, r, r * 0.45), fill=P.INK, opacity=0.3),
              polygon(star_points(x, y, r, r * 0.45), fill=star_fill, stroke=dark, stroke_width=1.5,
                      stroke_linejoin="round"))
    if t == 3:
        s.add(polygon([(48, 88), (52, 94), (48, 100), (44, 94)], fill=P.DANGER_500))
    return s.text()


def polyline_inner(col):
    return path("M26 22 L26 106 M70 22 L70 106", fill="none", stroke=col, stroke_width=2, opacity=0.5)


def sprites():
    out = {"powerup_0": powerup_triple(), "powerup_1": powerup_atomic(), "powerup_2": powerup_burst(),
           "coin": coin()}
    for t in (1, 2, 3):
        out[f"tier_flag_{t}"] = tier_flag(t)
    return out
