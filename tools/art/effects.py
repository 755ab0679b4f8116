"""Attack effects: fire frames, smoke, splash, explosions, projectiles,
sparks, confetti, the rival's special-attack warning and the radar."""

import math
import random

import palette as P
from catalogue import missile, trefoil
from shapes import chain, ell
from svg import Svg, circle, d_poly, ellipse, g, line, path, polygon, rect, rot, star_points, tr


def flame(cx, base, w, h, sway, lean=0.0):
    """Teardrop flame polygon with its tip swayed sideways."""
    tip = (cx + sway + lean * h, base - h)
    return chain((cx - w, base - h * 0.25),
                 ((cx - w * 0.9, base - h * 0.6), (tip[0] - w * 0.25, base - h * 0.75), tip),
                 ((tip[0] + w * 0.35, base - h * 0.72), (cx + w * 0.95, base - h * 0.6), (cx + w, base - h * 0.25)),
                 ((cx + w, base + h * 0.05), (cx + w * 0.5, base + h * 0.12), (cx, base + h * 0.12)),
                 ((cx - w * 0.5, base + h * 0.12), (cx - w, base + h * 0.05), (cx - w, base - h * 0.25)), steps=8)


def fire(frame):
    s = Svg(60, 60)
    ph = frame * math.pi / 2
    s.add(ellipse(30, 44, 20, 9, fill=s.rad([(0, P.FIRE_ORANGE, 0.55), (1, P.FIRE_ORANGE, 0)])))
    # scorched deck under the flames
    s.add(ellipse(30, 44, 13, 6, fill="#1A1010", opacity=0.6))
    layers = [(P.FIRE_RED, 17, 42, 5), (P.FIRE_ORANGE, 12.5, 31, 4), (P.FIRE_YELLOW, 8, 20, 3), ("#FFF6D0", 4, 9, 2)]
    for k, (col, w, h, amp) in enumerate(layers):
        sway = amp * math.sin(ph + k * 0.9)
        hh = h * (1 + 0.08 * math.cos(ph * 2 + k))
        s.add(path(d_poly(flame(30, 48, w, hh, sway)), fill=col))
    for k in range(2):  # side tongues
        side = -1 if k == 0 else 1
        sway = 2.5 * math.sin(ph + 1.7 + k)
        s.add(path(d_poly(flame(30 + side * 13, 48, 6, 19 + 3 * math.cos(ph + k), sway, lean=side * 0.15)),
                   fill=P.FIRE_ORANGE))
    rng = random.Random(frame)
    for k in range(3):  # embers
        s.add(circle(30 + rng.uniform(-14, 14), 8 + rng.uniform(0, 16), rng.uniform(1, 1.8), fill=P.FIRE_YELLOW,
                     opacity=0.85))
    return s.text()


def smoke():
    s = Svg(80, 80)
    puff = s.rad([(0, "#6B7380", 0.75), (0.7, P.SMOKE, 0.45), (1, P.SMOKE, 0)])
    for x, y, r in ((40, 48, 24), (28, 34, 17), (52, 30, 16), (40, 20, 13)):
        s.add(circle(x, y, r, fill=puff))
    s.add(circle(34, 28, 6, fill=P.WHITE, opacity=0.08))
    return s.text()


def splash():
    """Top-down miss splash: a foam ring, a white crown and flying droplets."""
    s = Svg(60, 60)
    s.add(circle(30, 30, 25, fill="none", stroke=P.FOAM_100, stroke_width=2, opacity=0.35),
          circle(30, 30, 20, fill=s.rad([(0, P.WHITE, 0.95), (0.55, P.SKY_300, 0.7), (1, P.SKY_300, 0)])))
    rng = random.Random(4)
    crown = []
    for i in range(22):
        a = math.radians(i * 360 / 22)
        r = (15 if i % 2 == 0 else 9) * rng.uniform(0.85, 1.1)
        crown.append((30 + r * math.cos(a), 30 + r * math.sin(a)))
    s.add(polygon(crown, fill=P.FOAM_100, stroke=P.WHITE, stroke_width=1.5, stroke_linejoin="round", opacity=0.95),
          circle(30, 30, 7, fill=P.SKY_300, opacity=0.6), circle(28, 28, 3, fill=P.WHITE))
    for k in range(10):
        a = math.radians(k * 36 + rng.uniform(-10, 10))
        r = rng.uniform(19, 26)
        s.add(ellipse(30 + r * math.cos(a), 30 + r * math.sin(a), rng.uniform(1.6, 2.6), rng.uniform(1.2, 1.8),
                      fill=P.WHITE, opacity=0.9))
    return s.text()


def burst_parts(s, cx, cy, r, seed, colors):
    rng = random.Random(seed)
    out = [circle(cx, cy, r, fill=s.rad([(0, colors[0], 0.5), (1, colors[0], 0)]))]
    for k, (col, f) in enumerate(zip(colors, (0.85, 0.62, 0.42))):
        n = 9 + k * 2
        pts = []
        for i in range(n * 2):
            rr = r * f * (1 if i % 2 == 0 else 0.62) * rng.uniform(0.88, 1.1)
            a = math.radians(i * 180 / n + seed * 7)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        out.append(polygon(pts, fill=col, stroke_linejoin="round"))
    out.append(circle(cx, cy, r * 0.2, fill=P.WHITE))
    return out


def explosion():
    s = Svg(120, 120)
    s.add(burst_parts(s, 60, 60, 58, 3, [P.FIRE_RED, P.FIRE_ORANGE, P.FIRE_YELLOW]))
    rng = random.Random(11)
    for k in range(7):  # debris
        a = math.radians(k * 51 + 10)
        r = rng.uniform(42, 54)
        s.add(rect(60 + r * math.cos(a) - 2, 60 + r * math.sin(a) - 2, 4, 4, fill="#2A2220",
                   transform=rot(k * 30, 60 + r * math.cos(a), 60 + r * math.sin(a))))
    return s.text()


def explosion_big():
    s = Svg(240, 240)
    s.add(circle(120, 120, 116, fill="none", stroke=P.WHITE, stroke_width=6, opacity=0.35),
          circle(120, 120, 104, fill="none", stroke=P.FIRE_YELLOW, stroke_width=3, opacity=0.5))
    s.add(burst_parts(s, 120, 120, 110, 5, [P.FIRE_RED, P.FIRE_ORANGE, P.FIRE_YELLOW]))
    s.add(circle(120, 120, 34, fill=s.rad([(0, P.WHITE), (0.7, "#FFF6D0"), (1, "#FFF6D0", 0)])))
    for k in range(8):  # rolling smoke ring
        a = math.radians(k * 45 + 20)
        s.add(circle(120 + 92 * math.cos(a), 120 + 92 * math.sin(a), 16,
                     fill=s.rad([(0, "#5A4A44", 0.7), (1, "#5A4A44", 0)])))
    return s.text()


def missile_svg():
    s = Svg(24, 72)
    s.add(g(missile(s, 54, 10), transform=tr(12, 58)))
    return s.text()


def bomb():
    """The atomic bomb seen from above as it falls: body and four fins."""
    s = Svg(72, 72)
    fin = "#3A4350"
    for a in (45, 135, 225, 315):
        s.add(g([polygon([(-5, 0), (5, 0), (4, -33), (-4, -33)], fill=fin, stroke=P.INK, stroke_width=1.5,
                         stroke_linejoin="round")], transform=f"{tr(36, 36)} {rot(a)}"))
    s.add(circle(36, 36, 23, fill=s.rad([(0, "#FFF0A8"), (0.55, P.GOLD_500), (1, P.GOLD_700)], 0.35, 0.3, 0.8),
                 stroke=P.INK, stroke_opacity=0.6, stroke_width=2),
          trefoil(36, 36, 3.5, 14, "#1E2228"),
          ellipse(28, 26, 7, 4, fill=P.WHITE, opacity=0.5))
    return s.text()


def bullet():
    s = Svg(12, 36)
    s.add(rect(3, 8, 6, 28, rx=3, fill=s.lin([(0, P.FIRE_YELLOW), (1, P.FIRE_ORANGE, 0)], 0, 0, 0, 1)),
          ellipse(6, 9, 3.4, 7, fill="#FFF6D0"), ellipse(6, 7, 1.6, 4, fill=P.WHITE))
    return s.text()


def spark():
    s = Svg(24, 24)
    s.add(circle(12, 12, 10, fill=s.rad([(0, P.FIRE_YELLOW, 0.7), (1, P.FIRE_YELLOW, 0)])),
          polygon(star_points(12, 12, 11, 2.2, n=4), fill="#FFF6D0"), circle(12, 12, 2.5, fill=P.WHITE))
    return s.text()


CONFETTI = [P.ACCENT_500, P.SKY_300, P.GOLD_500, "#FF6FAE"]


def confetti(i):
    s = Svg(16, 24)
    col = CONFETTI[i]
    shade = dict(fill=P.INK, opacity=0.18)
    if i == 0:
        s.add(rect(3, 2, 10, 20, rx=1.5, fill=col), rect(8, 2, 5, 20, rx=1.5, **shade))
    elif i == 1:
        s.add(path("M3 3 Q13 8 4 13 Q13 18 4 22", fill="none", stroke=col, stroke_width=4, stroke_linecap="round"))
    elif i == 2:
        s.add(polygon(star_points(8, 12, 8, 3.4), fill=col), circle(6, 10, 1.5, fill=P.WHITE, opacity=0.6))
    else:
        s.add(ellipse(8, 12, 6, 9, fill=col), ellipse(10, 12, 3, 9, **shade))
    return s.text()


def warning():
    """720 x 240 band shown across the screen when the rival fires a power-up."""
    W, H = 720, 240
    s = Svg(W, H)
    s.add(rect(0, 40, W, 160, fill=s.lin([(0, P.DANGER_700, 0.92), (0.5, P.DANGER_500, 0.92),
                                            (1, P.DANGER_700, 0.92)], 0, 0, 0, 1)))
    for y in (40, 182):  # hazard stripes top and bottom
        s.add(rect(0, y, W, 18, fill="#1A1A1F"))
        for k in range(-1, W // 36 + 2):
            x = k * 36
            s.add(polygon([(x, y + 18), (x + 18, y), (x + 36, y), (x + 18, y + 18)], fill=P.FIRE_YELLOW))
    tri = [(360, 70), (410, 160), (310, 160)]
    s.add(polygon([(x + 4, y + 6) for x, y in tri], fill=P.INK, opacity=0.35),
          polygon(tri, fill=P.FIRE_YELLOW, stroke="#1A1A1F", stroke_width=6, stroke_linejoin="round"),
          rect(355, 96, 10, 36, rx=5, fill="#1A1A1F"), circle(360, 145, 6, fill="#1A1A1F"))
    for side in (-1, 1):  # chevrons pointing in
        for k in range(3):
            x = 360 + side * (110 + k * 46)
            s.add(polyline_chevron(x, 120, side))
    return s.text()


def polyline_chevron(x, y, side):
    d = f"M{x + side * 14} {y - 26} L{x - side * 10} {y} L{x + side * 14} {y + 26}"
    return path(d, fill="none", stroke=P.WHITE, stroke_width=10, stroke_linecap="round", stroke_linejoin="round",
                opacity=0.85)


def radar():
    s = Svg(200, 200)
    s.add(circle(100, 100, 96, fill=s.rad([(0, "#0F5A4A"), (1, "#06231E")]), stroke="#2A8F74", stroke_width=4))
    for r in (30, 60, 88):
        s.add(circle(100, 100, r, fill="none", stroke="#3FE0A8", stroke_width=1.5, opacity=0.4))
    s.add(line(100, 8, 100, 192, stroke="#3FE0A8", stroke_width=1.2, opacity=0.35),
          line(8, 100, 192, 100, stroke="#3FE0A8", stroke_width=1.2, opacity=0.35))
    # the sweep: a wedge fading behind the beam (the code turns the whole sprite)
    for k in range(8):
        a0, a1 = -90 - k * 7, -90 - (k + 1) * 7
        pts = [(100, 100)] + [(100 + 92 * math.cos(math.radians(a)), 100 + 92 * math.sin(math.radians(a)))
                              for a in (a0, a1)]
        s.add(polygon(pts, fill="#3FE0A8", opacity=0.42 * (1 - k / 8)))
    s.add(line(100, 100, 100, 8, stroke="#B6FFE4", stroke_width=3, stroke_linecap="round"))
    for x, y in ((140, 70), (70, 130), (125, 150)):
        s.add(circle(x, y, 6, fill="#3FE0A8", opacity=0.35), circle(x, y, 3, fill="#B6FFE4"))
    s.add(circle(100, 100, 5, fill="#B6FFE4"))
    return s.text()


def atomic_overlay():
    """Full-screen tint while an atomic bomb is aimed: a sickly glow at the edges."""
    s = Svg(720, 1280)
    s.add(rect(0, 0, 720, 1280, fill=s.rad([(0, "#C8FF3A", 0), (0.6, "#C8FF3A", 0.04), (1, "#9BE01A", 0.32)],
                                              0.5, 0.5, 0.75)))
    return s.text()


def sprites():
    out = {f"fire_{i}": fire(i) for i in range(4)}
    out.update({f"confetti_{i}": confetti(i) for i in range(4)})
    out.update(smoke=smoke(), splash=splash(), explosion=explosion(), explosion_big=explosion_big(),
               missile=missile_svg(), bomb=bomb(), bullet=bullet(), spark=spark(), warning=warning(),
               radar=radar(), atomic_overlay=atomic_overlay())
    return out
