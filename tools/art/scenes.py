"""Full-screen backgrounds (720 x 1280) and the Marivo logo, whose letters are
drawn as stroked paths (no text elements)."""

import math
import random

import palette as P
from svg import Svg, circle, d_circle, d_rrect, ellipse, g, line, path, polygon, rect, rot, star_points, tr

W, H = 720, 1280


def waves(rng, n, x0, y0, x1, y1, col, op=(0.05, 0.13), size=(14, 34), width=(2, 3.2)):
    out = []
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        w = rng.uniform(*size)
        out.append(path(f"M{x:.1f} {y:.1f} q{w / 2:.1f} {-w / 3.2:.1f} {w:.1f} 0 q{w / 2:.1f} {w / 3.2:.1f} {w:.1f} 0",
                        fill="none", stroke=col, stroke_width=round(rng.uniform(*width), 1), stroke_linecap="round",
                        opacity=round(rng.uniform(*op), 2)))
    return out


def background_sea():
    s = Svg(W, H)
    rng = random.Random(7)
    s.add(rect(0, 0, W, H, fill=s.lin([(0, P.NAVY_800), (0.55, P.NAVY_900), (1, P.NAVY_950)])),
          ellipse(360, 380, 520, 440, fill=s.rad([(0, "#1E4C86", 0.55), (1, "#1E4C86", 0)])),
          ellipse(120, 980, 300, 200, fill=s.rad([(0, "#1A3F70", 0.35), (1, "#1A3F70", 0)])))
    s.add(waves(rng, 140, -20, -10, W, H, P.SKY_300))
    s.add(waves(rng, 30, -20, -10, W, H, P.WHITE, op=(0.05, 0.09), size=(24, 44), width=(2.5, 3.5)))
    s.add(rect(0, 0, W, H, fill=s.rad([(0, P.NAVY_950, 0), (0.7, P.NAVY_950, 0.1), (1, P.NAVY_950, 0.6)],
                                      0.5, 0.45, 0.8)))
    return s.text()


def island(x, y, w, h, col):
    return path(f"M{x} {y} Q{x + w * 0.25} {y - h} {x + w * 0.5} {y - h * 0.85} Q{x + w * 0.75} {y - h * 0.6} "
                f"{x + w} {y} Z", fill=col)


def lighthouse(s, x, y, col, light):
    # The beam fades out along its length: cut off flat, its far end showed as a faint edge.
    beam = s.lin([(0, light, 0), (1, light, 0.14)], 0, 0, 1, 0)
    return [polygon([(x - 10, y), (x - 6, y - 70), (x + 6, y - 70), (x + 10, y)], fill=col),
            rect(x - 9, y - 82, 18, 12, rx=2, fill=light),
            polygon([(x - 11, y - 82), (x, y - 94), (x + 11, y - 82)], fill=col),
            polygon([(x, y - 76), (x - 200, y - 96), (x - 200, y - 60)], fill=beam),
            circle(x, y - 76, 16, fill=light, opacity=0.25)]


def background_menu():
    s = Svg(W, H)
    rng = random.Random(21)
    hz = 600  # horizon
    s.add(rect(0, 0, W, hz + 2, fill=s.lin([(0, "#070F2B"), (0.45, "#142E63"), (0.8, "#3B4F8C"),
                                               (0.93, "#C9737A"), (1, "#FFB65C")])))
    for _ in range(70):  # stars
        x, y = rng.uniform(0, W), rng.uniform(0, hz * 0.55)
        s.add(circle(x, y, round(rng.uniform(0.8, 2.2), 1), fill=P.WHITE, opacity=round(rng.uniform(0.3, 0.9), 2)))
    for x, y, r in ((120, 120, 7), (560, 80, 6), (620, 260, 5)):
        s.add(polygon(star_points(x, y, r * 2, r * 0.4, n=4), fill=P.WHITE, opacity=0.8))
    s.add(ellipse(360, hz, 360, 160, fill=s.rad([(0, "#FFD28A", 0.7), (1, "#FFB65C", 0)])),
          circle(360, hz + 8, 70, fill=s.lin([(0, "#FFE9B0"), (1, P.ACCENT_500)])))
    s.add(island(-40, hz + 2, 300, 70, "#1A2347"), island(470, hz + 2, 300, 50, "#1F2A52"),
          island(540, hz + 2, 140, 80, "#141C3A"))
    s.add(lighthouse(s, 600, hz - 64, "#141C3A", "#FFE08A"))
    s.add(rect(0, hz, W, H - hz, fill=s.lin([(0, "#2A4C86"), (0.15, P.NAVY_700), (0.6, P.NAVY_900),
                                                (1, P.NAVY_950)])))
    # The sun's road on the water, near the horizon only: further down it ran under the
    # menu's buttons and showed as grey dashes between them. The draws stay as they were
    # so that the waves after it keep their places.
    for k in range(16):
        left, width = rng.uniform(-20, 20), rng.uniform(0.3, 0.7)
        if k >= 8:
            continue
        y = hz + 6 + k * k * 1.1
        w = 40 + k * 22
        s.add(rect(360 - w / 2 + left, y, w * width, 2.5 + k * 0.35, rx=1.5,
                   fill="#FFD28A", opacity=round(0.5 - k * 0.05, 2)))
    s.add(waves(rng, 110, -20, hz + 20, W, H, P.SKY_300, op=(0.06, 0.16), size=(16, 46), width=(2, 4)))
    for x, y, k in ((210, 300, 1), (260, 340, 0.7), (470, 250, 0.8)):  # gulls
        s.add(path(f"M{x - 16 * k} {y} q{8 * k} {-10 * k} {16 * k} 0 q{8 * k} {-10 * k} {16 * k} 0", fill="none",
                   stroke="#0B1433", stroke_width=3, stroke_linecap="round"))
    s.add(rect(0, 0, W, H, fill=s.rad([(0, P.NAVY_950, 0), (0.75, P.NAVY_950, 0.05), (1, P.NAVY_950, 0.5)],
                                      0.5, 0.5, 0.8)))
    return s.text()


# --- logo -----------------------------------------------------------------------

LETTERS = {  # stroke outlines in a box 0..w wide, 0..100 tall
    "M": (92, "M0 100 V0 L46 58 L92 0 V100"),
    "A": (90, "M0 100 L45 0 L90 100 M18 64 H72"),
    "R": (76, "M0 100 V0 H40 A26 26 0 0 1 40 52 H0 M34 52 L76 100"),
    "I": (0, "M0 0 V100"),
    "V": (90, "M0 0 L45 100 L90 0"),
    "O": (86, "M43 0 A43 50 0 1 1 43 100 A43 50 0 1 1 43 0 Z"),
}


def logo():
    s = Svg(640, 320)
    word, gap, sw, ks = "MARIVO", 50, 28, 0.84
    total = sum(LETTERS[c][0] for c in word) + gap * (len(word) - 1)
    x, top = 0, 176
    ox = (640 - total * ks) / 2
    placed = []
    for c in word:
        w, d = LETTERS[c]
        placed.append((x, d))
        x += w + gap
    # emblem: a ship's wheel rising behind the word
    wood = s.lin([(0, "#E9B36A"), (1, "#9A5B22")], 0, 0, 1, 1)
    cx, cy = 320, 132
    spokes = []
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        x1, y1 = cx + 30 * math.cos(a), cy + 30 * math.sin(a)
        x2, y2 = cx + 122 * math.cos(a), cy + 122 * math.sin(a)
        spokes += [line(x1, y1, x2, y2, stroke="#0A1A33", stroke_width=16, stroke_linecap="round"),
                   line(x1, y1, x2, y2, stroke=wood, stroke_width=9, stroke_linecap="round")]
    s.add(circle(cx, cy, 128, fill=s.rad([(0, P.SKY_300, 0.35), (1, P.SKY_300, 0)])))
    s.add(spokes)
    s.add(path(d_circle(cx, cy, 104) + " " + d_circle(cx, cy, 86), fill=wood, fill_rule="evenodd", stroke="#0A1A33",
               stroke_width=4),
          circle(cx, cy, 30, fill=wood, stroke="#0A1A33", stroke_width=4),
          circle(cx, cy, 12, fill=P.GOLD_500, stroke="#0A1A33", stroke_width=3))
    # a wave under the letters
    s.add(path("M60 292 Q140 262 220 290 T380 290 T540 290 T600 286", fill="none", stroke=P.SKY_300, stroke_width=10,
               stroke_linecap="round", opacity=0.8))

    def word_layer(dx, dy, stroke, width, **a):
        return [path(d, fill="none", stroke=stroke, stroke_width=width, stroke_linecap="round",
                     stroke_linejoin="round", transform=f"{tr(ox + px * ks + dx, top + dy)} scale({ks})", **a)
                for px, d in placed]

    face = s.lin([(0, P.WHITE), (0.55, "#FFF1DC"), (1, P.ACCENT_300)], 0, 0, 0, 1)
    s.add(word_layer(4, 14, P.INK, sw + 16, opacity=0.45),
          word_layer(0, 9, "#0A1A33", sw + 12),
          word_layer(0, 7, P.ACCENT_700, sw),
          word_layer(0, 0, "#0A1A33", sw + 12),
          word_layer(0, 0, face, sw),
          word_layer(-2, -5, P.WHITE, 5, opacity=0.6))
    return s.text()


def ship_wheel(s, cx, cy, k):
    """The logo's ship's wheel, scaled by k about its centre."""
    wood = s.lin([(0, "#E9B36A"), (1, "#9A5B22")], 0, 0, 1, 1)
    spokes = []
    for n in range(8):
        a = math.radians(n * 45 + 22.5)
        x1, y1 = cx + 30 * k * math.cos(a), cy + 30 * k * math.sin(a)
        x2, y2 = cx + 122 * k * math.cos(a), cy + 122 * k * math.sin(a)
        spokes += [line(x1, y1, x2, y2, stroke="#0A1A33", stroke_width=16 * k, stroke_linecap="round"),
                   line(x1, y1, x2, y2, stroke=wood, stroke_width=9 * k, stroke_linecap="round")]
    return spokes + [
        path(d_circle(cx, cy, 104 * k) + " " + d_circle(cx, cy, 86 * k), fill=wood, fill_rule="evenodd",
             stroke="#0A1A33", stroke_width=4 * k),
        circle(cx, cy, 30 * k, fill=wood, stroke="#0A1A33", stroke_width=4 * k),
        circle(cx, cy, 12 * k, fill=P.GOLD_500, stroke="#0A1A33", stroke_width=3 * k)]


def app_icon():
    """The desktop's icon of the game: the logo's wheel on a tile of sea."""
    s = Svg(256, 256)
    sea = s.lin([(0, P.NAVY_600), (1, P.NAVY_950)], 0, 0, 1, 1)
    s.add(path(d_rrect(8, 8, 240, 240, 56), fill=sea, stroke="#0A1A33", stroke_width=6),
          circle(128, 118, 104, fill=s.rad([(0, P.SKY_300, 0.35), (1, P.SKY_300, 0)])),
          ship_wheel(s, 128, 118, 0.78),
          path("M36 214 Q72 198 108 213 T180 213 T222 210", fill="none", stroke=P.SKY_300, stroke_width=9,
               stroke_linecap="round", opacity=0.85))
    return s.text()


def sprites():
    return {"background_sea": background_sea(), "background_menu": background_menu(), "logo": logo(),
            "app_icon": app_icon()}
