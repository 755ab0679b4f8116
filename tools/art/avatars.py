"""Sixteen round avatar portraits, 256 x 256, everything inside the circle of
radius 122 around the centre."""

import math

import palette as P
from svg import Svg, circle, ellipse, g, line, path, polygon, rect, rot, star_points, tr

C, R = 128, 122
DARK = "#1C2230"
LINE = dict(stroke=DARK, stroke_width=4, stroke_linecap="round", stroke_linejoin="round", fill="none")
EDGE = dict(stroke=DARK, stroke_opacity=0.35, stroke_width=3, stroke_linejoin="round")


def xat(y, r=R):
    return math.sqrt(max(0.0, r * r - (y - C) ** 2))


def background(s, c1, c2):
    fill = s.rad([(0, c1), (1, c2)], 0.5, 0.35, 0.75)
    out = [circle(C, C, R, fill=fill)]
    # soft sea waves behind every portrait
    for k, y in enumerate((178, 198)):
        x = xat(y) - 4
        out.append(path(f"M{C - x} {y} Q{C - x/2} {y - 10} {C} {y} T{C + x} {y}", fill="none",
                        stroke=P.WHITE, stroke_width=5, stroke_linecap="round", opacity=0.12 + 0.04 * k))
    return out


def ring():
    return [circle(C, C, R - 2, fill="none", stroke=P.WHITE, stroke_width=4, opacity=0.35)]


def bust(fill, neck_y=196, neck_w=34, side_y=226, **a):
    """The region of the portrait circle below a pair of shoulders."""
    xs = xat(side_y)
    return path(f"M{C - xs:.1f} {side_y} C{C - xs + 10:.1f} {neck_y} {C - neck_w - 30} {neck_y} {C - neck_w} "
                f"{neck_y} L{C + neck_w} {neck_y} C{C + neck_w + 30} {neck_y} {C + xs - 10:.1f} {neck_y} "
                f"{C + xs:.1f} {side_y} A{R} {R} 0 0 1 {C - xs:.1f} {side_y} Z", fill=fill, **a)


def band(y0, y1, fill, **a):
    """A horizontal band of the portrait circle (both edges well below the centre)."""
    left = [(C - xat(y0 + (y1 - y0) * i / 6), y0 + (y1 - y0) * i / 6) for i in range(7)]
    right = [(C + x_, y) for x_, y in ((xat(y), y) for _, y in reversed(left))]
    return polygon(left + right, fill=fill, **a)


def yb(x, inset=2):
    """The portrait circle's bottom edge below x."""
    return C + xat(x) - inset


def hump(x1, x2, top, fill, **a):
    """A mound rising from the circle's bottom edge between x1 and x2."""
    return path(f"M{x1} {yb(x1):.1f} Q{x1 + 4} {top + 6} {(x1 + x2) / 2} {top} Q{x2 - 4} {top + 6} {x2} "
                f"{yb(x2):.1f} A{R} {R} 0 0 1 {x1} {yb(x1):.1f} Z", fill=fill, **a)


def eyes(x1, x2, y, r=9, look=(1, 1), lid=None):
    out = []
    for x in (x1, x2):
        out += [ellipse(x, y, r, r * 1.15, fill=P.WHITE, **EDGE),
                circle(x + look[0], y + look[1], r * 0.6, fill=DARK),
                circle(x + look[0] - r * 0.22, y + look[1] - r * 0.25, r * 0.22, fill=P.WHITE)]
        if lid:
            out.append(path(f"M{x - r - 1} {y - 2} Q{x} {y - r * 1.6} {x + r + 1} {y - 2} Z", fill=lid))
    return out


def dot_eyes(x1, x2, y, r=6):
    out = []
    for x in (x1, x2):
        out += [circle(x, y, r, fill=DARK), circle(x - r * 0.3, y - r * 0.35, r * 0.32, fill=P.WHITE)]
    return out


def smile(cx, cy, w, open_=False, tongue=True):
    if open_:
        out = [path(f"M{cx - w} {cy} Q{cx} {cy + w * 1.3} {cx + w} {cy} Z", fill="#7A1F2B", stroke=DARK,
                    stroke_width=3, stroke_linejoin="round")]
        if tongue:
            out.append(ellipse(cx, cy + w * 0.48, w * 0.45, w * 0.2, fill="#F06E7E"))
        return out
    return [path(f"M{cx - w} {cy} Q{cx} {cy + w * 0.9} {cx + w} {cy}", **LINE)]


def blush(x1, x2, y, r=9):
    return [ellipse(x, y, r, r * 0.6, fill="#FF7A8A", opacity=0.4) for x in (x1, x2)]


def face(cx, cy, rx, ry, skin, shade):
    return [ellipse(cx, cy, rx, ry, fill=skin, **EDGE),
            path(f"M{cx + rx * 0.55} {cy - ry * 0.75} Q{cx + rx * 1.05} {cy} {cx + rx * 0.5} {cy + ry * 0.8}"
                 f" Q{cx + rx * 0.8} {cy} {cx + rx * 0.55} {cy - ry * 0.75} Z", fill=shade, opacity=0.35)]


def ears(cx, cy, dx, r, skin):
    return [circle(cx - dx, cy, r, fill=skin, **EDGE), circle(cx + dx, cy, r, fill=skin, **EDGE)]


def captain_hat(cx, y, w, crown="#1E3A66", badge=P.GOLD_500):
    return [path(f"M{cx - w} {y} Q{cx - w * 1.05} {y - 34} {cx} {y - 40} Q{cx + w * 1.05} {y - 34} "
                 f"{cx + w} {y} Z", fill=P.WHITE, **EDGE),
            rect(cx - w + 2, y - 12, 2 * w - 4, 14, rx=5, fill=crown, **EDGE),
            path(f"M{cx - w + 4} {y} Q{cx} {y + 20} {cx + w - 4} {y} Z", fill="#11151C"),
            path(f"M{cx - w * 0.6} {y - 1} L{cx + w * 0.6} {y - 1}", stroke=P.GOLD_500, stroke_width=3),
            circle(cx, y - 12, 8, fill=badge, stroke="#8A5E08", stroke_width=2),
            polygon(star_points(cx, y - 12, 5, 2.2), fill="#8A5E08")]


def dixie_cap(cx, y, w, angle=0):
    return [g([path(f"M{-w} 0 Q{-w} {-w * 0.95} 0 {-w} Q{w} {-w * 0.95} {w} 0 Z", fill=P.WHITE, **EDGE),
               rect(-w - 6, -8, 2 * w + 12, 12, rx=6, fill=P.WHITE, **EDGE),
               rect(-w - 4, -6, 2 * w + 8, 3, rx=1.5, fill="#2D5FA0", opacity=0.8)],
              transform=f"{tr(cx, y)} {rot(angle)}")]


# --- characters ---------------------------------------------------------------

def captain(s):
    skin, shade = "#F2C9A0", "#C98F64"
    out = background(s, "#5FD1C4", "#1E7E8C")
    out += [bust("#1E3A66", **EDGE), polygon([(110, 196), (128, 222), (146, 196)], fill=P.WHITE),
            circle(128, 232, 4, fill=P.GOLD_500), circle(128, 246, 4, fill=P.GOLD_500)]
    out += ears(128, 126, 52, 11, skin) + face(128, 122, 52, 56, skin, shade)
    # beard and moustache
    beard = [(80, 128), (84, 160), (100, 186), (128, 196), (156, 186), (172, 160), (176, 128),
             (164, 150), (128, 160), (92, 150)]
    out.append(polygon(beard, fill="#F4F6F8", **EDGE))
    for x, y in ((92, 168), (108, 186), (128, 192), (148, 186), (164, 168)):
        out.append(circle(x, y, 9, fill="#F4F6F8"))
    out += [path("M100 146 Q114 136 128 146 Q142 136 156 146 Q142 156 128 150 Q114 156 100 146 Z",
                 fill="#E6EAEE", **EDGE),
            ellipse(128, 160, 8, 5, fill="#7A1F2B")]
    out += eyes(108, 148, 116, 8) + blush(96, 160, 132)
    out += [path("M98 100 Q108 94 118 100", **dict(LINE, stroke="#C9CED4", stroke_width=5)),
            path("M138 100 Q148 94 158 100", **dict(LINE, stroke="#C9CED4", stroke_width=5)),
            ellipse(128, 132, 7, 5, fill=shade)]
    out += captain_hat(128, 84, 62)
    return out


def sailor_girl(s):
    skin, shade = "#E7B48A", "#B9805A"
    hair = "#6B3A22"
    out = background(s, "#FF9E9E", "#D9475B")
    out += [circle(66, 140, 22, fill=hair, **EDGE), circle(190, 140, 22, fill=hair, **EDGE),
            ellipse(128, 112, 60, 58, fill=hair, **EDGE)]
    out += [bust(P.WHITE, neck_w=26, **EDGE),
            path("M76 214 L102 196 L128 236 L154 196 L180 214 L170 236 L128 246 L86 236 Z", fill="#2D5FA0"),
            polygon([(116, 222), (140, 222), (134, 240), (128, 232), (122, 240)], fill=P.DANGER_500)]
    out += face(128, 128, 46, 50, skin, shade)
    out += [path("M82 116 Q92 74 128 76 Q166 74 174 116 Q150 98 132 104 Q110 92 82 116 Z", fill=hair)]
    out += eyes(110, 146, 128, 9) + blush(98, 158, 146) + smile(128, 152, 12, open_=True)
    out += dixie_cap(134, 82, 40, angle=12)
    return out


def pirate(s):
    skin, shade = "#C98B5C", "#99633A"
    out = background(s, "#FFC46B", "#D9792B")
    out += [bust("#F4EDE2", neck_w=28, **EDGE),
            path("M70 208 L104 196 L116 246 L72 230 Z", fill="#6B3F22"),
            path("M186 208 L152 196 L140 246 L184 230 Z", fill="#6B3F22")]
    out += ears(128, 130, 50, 10, skin) + face(128, 128, 50, 54, skin, shade)
    out += [path("M82 140 Q86 176 128 182 Q170 176 174 140 Q170 170 128 172 Q86 170 82 140 Z",
                 fill="#3B2A20", opacity=0.35),
            circle(176, 146, 7, fill="none", stroke=P.GOLD_500, stroke_width=3.5)]
    out += eyes(148, 148, 124, 9)[0:3]
    out += [line(80, 128, 176, 92, stroke="#111", stroke_width=4),
            ellipse(108, 124, 12, 10, fill="#15181E"),
            path("M96 106 Q108 100 120 106", **LINE), path("M138 108 Q148 102 158 108", **LINE)]
    out += smile(128, 152, 18, open_=True, tongue=False)
    out += [rect(116, 153, 8, 6, fill=P.WHITE), rect(132, 153, 8, 6, fill=P.WHITE),
            ellipse(128, 138, 7, 5, fill=shade)]
    out += [path("M74 104 Q78 60 128 58 Q178 60 182 104 Q128 84 74 104 Z", fill="#D6302E", **EDGE)]
    for x, y in ((100, 80), (128, 72), (156, 80)):
        out.append(circle(x, y, 4.5, fill=P.WHITE, opacity=0.85))
    out += [path("M178 96 Q204 100 206 124 Q196 112 182 110 Z", fill="#B52523", **EDGE),
            path("M180 98 Q200 84 214 94 Q198 98 184 106 Z", fill="#D6302E", **EDGE)]
    return out


def parrot(s):
    out = background(s, "#8FD8FF", "#2F89D0")
    out += [bust("#2DB35A", neck_w=40, neck_y=200, **EDGE)]
    for x in (92, 128, 164):
        out.append(hump(x - 16, x + 16, 206, "#1F8E46", opacity=0.7))
    out += [path("M100 56 Q108 22 122 50 Q128 16 140 50 Q152 26 156 60 Z", fill="#FFC53D", **EDGE),
            ellipse(128, 120, 58, 66, fill="#E8413A", **EDGE),
            path("M176 96 Q188 130 170 170 Q178 130 164 100 Z", fill="#B52523", opacity=0.45),
            ellipse(112, 110, 24, 20, fill=P.WHITE, **EDGE),
            ellipse(150, 110, 20, 18, fill=P.WHITE, **EDGE)]
    out += dot_eyes(112, 150, 110, 8)
    out += [path("M116 146 Q128 146 136 154 Q132 170 122 170 Q112 162 116 146 Z", fill="#3A3A40", **EDGE),
            path("M108 132 Q128 114 150 128 Q160 152 138 176 Q140 156 128 148 Q112 146 108 132 Z",
                 fill="#F2E6C8", **EDGE),
            path("M120 126 Q132 122 142 130", fill="none", stroke=P.WHITE, stroke_width=3, stroke_linecap="round",
                 opacity=0.6),
            circle(138, 134, 2.5, fill="#9C8E70")]
    out += blush(92, 168, 140, 8)
    return out


def penguin(s):
    out = background(s, "#BDEBFF", "#4FA8D8")
    out += [bust("#1C2230", neck_w=54, neck_y=198, side_y=222, **EDGE),
            hump(92, 164, 200, P.WHITE),
            polygon([(112, 206), (128, 220), (144, 206), (128, 214)], fill=P.DANGER_500)]
    out += [ellipse(128, 128, 62, 64, fill="#1C2230"),
            path("M128 104 Q110 80 92 96 Q78 116 90 150 Q104 186 128 188 Q152 186 166 150 Q178 116 164 96"
                 " Q146 80 128 104 Z", fill=P.WHITE)]
    out += eyes(110, 146, 126, 8) + blush(98, 158, 150)
    out += [path("M114 144 Q128 136 142 144 Q128 160 114 144 Z", fill=P.ACCENT_500, stroke="#B5570A",
                 stroke_width=2.5, stroke_linejoin="round")]
    out += dixie_cap(128, 72, 40, angle=-8)
    return out


def octopus(s):
    body, spot = "#A463D8", "#7E3FB0"
    out = background(s, "#7FF0D8", "#1FA39A")
    for k, x in enumerate((70, 99, 128, 157, 186)):
        curl = -1 if k % 2 else 1
        low = min(yb(x, 16), 226)
        out.append(path(f"M{x} 168 Q{x - 16 * curl} {low - 24:.1f} {x + 4 * curl} {low:.1f} "
                        f"Q{x + 18 * curl} {low + 4:.1f} {x + 14 * curl} {low - 12:.1f}", fill="none",
                        stroke=body, stroke_width=20, stroke_linecap="round"))
        out.append(circle(x - 5 * curl, low - 26, 3.5, fill="#F3D3FF"))
        out.append(circle(x + 1 * curl, low - 10, 3, fill="#F3D3FF"))
    out += [path("M52 170 Q44 60 128 50 Q212 60 204 170 Q128 196 52 170 Z", fill=body, **EDGE),
            ellipse(100, 82, 16, 10, fill=P.WHITE, opacity=0.3),
            circle(170, 96, 8, fill=spot), circle(82, 128, 6, fill=spot), circle(182, 138, 5, fill=spot)]
    out += eyes(106, 150, 124, 13) + blush(88, 168, 150, 10) + smile(128, 150, 16, open_=True)
    return out


def seal(s):
    fur, dark = "#9AA8B6", "#6E7C8A"
    out = background(s, "#9FC4FF", "#3D6FD0")
    out += [bust(fur, neck_w=50, neck_y=196, **EDGE), hump(92, 164, 206, "#C8D2DC"),
            path("M84 198 Q128 224 172 198 L166 212 Q128 236 90 212 Z", fill=P.DANGER_500)]
    out += [ellipse(128, 128, 68, 62, fill=fur, **EDGE),
            ellipse(108, 98, 22, 14, fill=P.WHITE, opacity=0.2),
            ellipse(128, 152, 34, 24, fill="#C8D2DC")]
    out += dot_eyes(100, 156, 120, 11)
    out += [path("M118 138 Q128 132 138 138 Q128 150 118 138 Z", fill="#2B2F38"),
            path("M128 146 L128 156", **LINE), path("M116 160 Q128 166 140 160", **LINE)]
    for dy in (-4, 4):
        out += [line(110, 150 + dy, 78, 146 + dy * 2.5, stroke=dark, stroke_width=2.5, stroke_linecap="round"),
                line(146, 150 + dy, 178, 146 + dy * 2.5, stroke=dark, stroke_width=2.5, stroke_linecap="round")]
    out += blush(88, 168, 144, 8)
    for x, y in ((108, 150), (100, 156), (148, 150), (156, 156)):
        out.append(circle(x, y, 1.8, fill=dark))
    return out


def whale(s):
    blue, belly = "#3E7FD8", "#DCEBFA"
    out = background(s, "#A8F0FF", "#37B6D9")
    out += [path("M128 62 Q118 38 100 42 M128 62 Q138 36 156 42 M128 62 L128 30", fill="none",
                 stroke=P.WHITE, stroke_width=7, stroke_linecap="round"),
            circle(98, 40, 6, fill=P.WHITE), circle(158, 40, 6, fill=P.WHITE), circle(128, 28, 6, fill=P.WHITE)]
    out += [path("M40 190 Q30 80 128 70 Q226 80 216 190 Q200 226 128 230 Q56 226 40 190 Z", fill=blue,
                 **EDGE),
            path("M62 182 Q128 210 194 182 Q184 220 128 224 Q72 220 62 182 Z", fill=belly),
            ellipse(98, 100, 24, 12, fill=P.WHITE, opacity=0.25)]
    for x in (96, 116, 136, 156):
        out.append(line(x, 198, x + 2, 216, stroke="#A9C4E0", stroke_width=3, stroke_linecap="round"))
    out += eyes(92, 164, 140, 10) + blush(80, 176, 162, 10) + smile(128, 164, 22)
    return out


def crab(s):
    red, dark = "#E8533A", "#B53420"
    out = background(s, "#FFE38A", "#E8A93A")
    for side in (-1, 1):
        for k in range(3):
            y = 176 + k * 14
            out.append(path(f"M{128 + side * 50} {y} Q{128 + side * 80} {y - 6} {128 + side * 92} {y + 16}",
                            fill="none", stroke=dark, stroke_width=9, stroke_linecap="round"))
        out += [path(f"M{128 + side * 44} 150 Q{128 + side * 80} 130 {128 + side * 78} 96", fill="none",
                     stroke=red, stroke_width=12, stroke_linecap="round"),
                path(f"M{128 + side * 78} 100 Q{128 + side * 108} 84 {128 + side * 96} 50 "
                     f"Q{128 + side * 82} 66 {128 + side * 82} 76 Q{128 + side * 64} 58 {128 + side * 60} 80 "
                     f"Q{128 + side * 58} 100 {128 + side * 78} 100 Z", fill=red, **EDGE)]
    out += [line(108, 128, 102, 94, stroke=red, stroke_width=8, stroke_linecap="round"),
            line(148, 128, 154, 94, stroke=red, stroke_width=8, stroke_linecap="round"),
            ellipse(128, 168, 62, 44, fill=red, **EDGE),
            ellipse(110, 150, 22, 10, fill=P.WHITE, opacity=0.25)]
    out += eyes(102, 154, 88, 12) + blush(90, 166, 176, 9) + smile(128, 174, 18, open_=True)
    return out


def shark(s):
    grey, belly = "#7F96AE", "#EEF3F7"
    out = background(s, "#5FC8E8", "#1D6A9E")
    out += [polygon([(120, 52), (150, 20), (148, 60)], fill="#6A819A", **EDGE),
            path("M44 150 Q40 60 128 54 Q216 60 212 150 Q206 214 128 222 Q50 214 44 150 Z", fill=grey, **EDGE),
            path("M66 156 Q128 140 190 156 Q184 206 128 212 Q72 206 66 156 Z", fill=belly),
            ellipse(96, 86, 24, 12, fill=P.WHITE, opacity=0.25)]
    out += [path("M80 162 Q128 206 176 162 Q128 180 80 162 Z", fill="#7A1F2B", stroke=DARK, stroke_width=3,
                 stroke_linejoin="round")]
    for k in range(7):
        x = 88 + k * 13.3
        out.append(polygon([(x - 5, 166 + abs(k - 3) * -1.2), (x + 5, 166 + abs(k - 3) * -1.2), (x, 176)],
                           fill=P.WHITE))
    out += eyes(88, 168, 118, 11, look=(-1, 1)) + blush(74, 182, 142, 9)
    for x in (60, 196):
        for k in range(3):
            out.append(path(f"M{x + (k - 1) * 6} 130 Q{x + (k - 1) * 6 + 3} 140 {x + (k - 1) * 6} 150",
                            fill="none", stroke="#5A6F86", stroke_width=2.5, stroke_linecap="round"))
    return out


def cat_sailor(s):
    fur, dark = "#F5A04A", "#C96E1E"
    out = background(s, "#9FF2C8", "#2FB37A")
    out += [bust(P.WHITE, neck_w=30, **EDGE)]
    for y in (212, 232):
        out.append(band(y, y + 10, "#2D5FA0"))
    out += [polygon([(78, 96), (86, 44), (118, 80)], fill=fur, **EDGE),
            polygon([(178, 96), (170, 44), (138, 80)], fill=fur, **EDGE),
            polygon([(88, 88), (92, 58), (110, 80)], fill="#FFC4C4"),
            polygon([(168, 88), (164, 58), (146, 80)], fill="#FFC4C4"),
            ellipse(128, 130, 62, 56, fill=fur, **EDGE),
            path("M116 76 L120 96 M128 74 L128 96 M140 76 L136 96", **dict(LINE, stroke=dark, stroke_width=5)),
            ellipse(128, 156, 30, 20, fill="#FFF1E0")]
    out += eyes(104, 152, 124, 10, lid=None)
    out += [path("M122 146 L134 146 L128 153 Z", fill="#FF7A8A", stroke=DARK, stroke_width=2,
                 stroke_linejoin="round"),
            path("M128 153 Q120 164 112 158 M128 153 Q136 164 144 158", **dict(LINE, stroke_width=3))]
    for dy in (-5, 4):
        out += [line(98, 152 + dy, 64, 146 + dy * 2, stroke=DARK, stroke_width=2, stroke_linecap="round"),
                line(158, 152 + dy, 192, 146 + dy * 2, stroke=DARK, stroke_width=2, stroke_linecap="round")]
    out += blush(92, 164, 146, 9)
    return out


def dog_captain(s):
    fur, ear, muzzle = "#D8A066", "#7A4A26", "#FFF4E4"
    out = background(s, "#FFE07A", "#E0A82E")
    out += [bust("#1E3A66", neck_w=32, **EDGE), polygon([(110, 196), (128, 220), (146, 196)], fill=P.WHITE),
            circle(128, 232, 4, fill=P.GOLD_500)]
    out += [path("M70 100 Q48 120 56 176 Q64 192 80 180 Q88 140 86 106 Z", fill=ear, **EDGE),
            path("M186 100 Q208 120 200 176 Q192 192 176 180 Q168 140 170 106 Z", fill=ear, **EDGE),
            ellipse(128, 128, 56, 58, fill=fur, **EDGE),
            path("M128 96 Q112 120 114 140 L142 140 Q144 120 128 96 Z", fill=muzzle),
            ellipse(128, 160, 32, 24, fill=muzzle)]
    out += eyes(106, 150, 124, 9)
    out += [ellipse(128, 148, 11, 8, fill="#22252C"), ellipse(125, 145, 3.5, 2.2, fill=P.WHITE, opacity=0.6)]
    out += smile(128, 164, 12, open_=True) + blush(94, 162, 150, 9)
    out += captain_hat(128, 84, 52)
    return out


def diver(s):
    brass, dark = "#E0A23A", "#9C6416"
    out = background(s, "#5C8DF0", "#1C3F9E")
    for x, y, r in ((198, 70, 8), (210, 46, 5), (190, 30, 4), (60, 60, 5)):
        out.append(circle(x, y, r, fill="none", stroke=P.WHITE, stroke_width=2.5, opacity=0.7))
    out += [bust(brass, neck_w=50, neck_y=200, **EDGE)]
    for x in (70, 104, 152, 186):
        out.append(circle(x, 230, 5, fill=dark))
    helmet = s.rad([(0, "#FFE29A"), (0.6, brass), (1, dark)], 0.35, 0.3, 0.8)
    out += [circle(128, 124, 74, fill=helmet, **EDGE),
            circle(128, 128, 46, fill="#3A4452", stroke=dark, stroke_width=8),
            ellipse(128, 134, 32, 34, fill="#EDBE94"),
            circle(60, 128, 14, fill="#2E3A4A", stroke=dark, stroke_width=5),
            circle(196, 128, 14, fill="#2E3A4A", stroke=dark, stroke_width=5)]
    out += eyes(116, 140, 128, 7) + smile(128, 146, 9) + blush(108, 148, 142, 6)
    out += [line(128 + 46 * math.cos(math.radians(a)), 128 + 46 * math.sin(math.radians(a)),
                 128 + 46 * math.cos(math.radians(a)) * 0.7, 128 + 46 * math.sin(math.radians(a)) * 0.7,
                 stroke=dark, stroke_width=4) for a in (0, 90, 180, 270)]
    out += [path("M100 104 Q112 92 128 94", fill="none", stroke=P.WHITE, stroke_width=6, stroke_linecap="round",
                 opacity=0.6)]
    for a in range(0, 360, 45):
        out.append(circle(128 + 62 * math.cos(math.radians(a)), 124 + 62 * math.sin(math.radians(a)), 4,
                          fill=dark))
    return out


def robot(s):
    metal, dark = "#B9C6D3", "#6E7E8F"
    out = background(s, "#FFB27A", "#E0612E")
    out += [bust("#8797A8", neck_w=40, **EDGE), rect(104, 212, 48, 20, rx=6, fill="#2B333D"),
            circle(116, 222, 4, fill="#38C97A"), circle(128, 222, 4, fill=P.GOLD_500),
            circle(140, 222, 4, fill=P.DANGER_500)]
    out += [line(128, 60, 128, 36, stroke=dark, stroke_width=5), circle(128, 32, 9, fill=P.DANGER_500, **EDGE),
            circle(125, 29, 3, fill=P.WHITE, opacity=0.7),
            rect(58, 120, 16, 36, rx=6, fill=dark, **EDGE), rect(182, 120, 16, 36, rx=6, fill=dark, **EDGE),
            rect(68, 60, 120, 126, rx=30, fill=s.lin([(0, "#E6EDF3"), (1, metal)], 0, 0, 1, 1), **EDGE),
            rect(84, 92, 88, 50, rx=18, fill="#1B2434")]
    for x in (108, 148):
        out += [circle(x, 116, 11, fill="#3FF0FF"), circle(x, 116, 5, fill=P.WHITE)]
    out += [path("M104 162 Q128 176 152 162", **dict(LINE, stroke="#1B2434", stroke_width=6))]
    for x, y in ((80, 72), (176, 72), (80, 174), (176, 174)):
        out.append(circle(x, y, 4, fill=dark))
    out += blush(86, 170, 156, 8)
    return out


def admiral(s):
    skin, shade = "#8D5A34", "#65391C"
    hair = "#1B1410"
    out = background(s, "#D3B8FF", "#7C4FD0")
    for x, y in ((72, 120), (78, 150), (86, 176), (184, 120), (178, 150), (170, 176)):
        out.append(circle(x, y, 18, fill=hair))
    out += [bust("#1E3A66", neck_w=26, **EDGE),
            rect(62, 206, 36, 12, rx=6, fill=P.GOLD_500), rect(158, 206, 36, 12, rx=6, fill=P.GOLD_500),
            polygon([(112, 196), (128, 226), (144, 196)], fill=P.WHITE),
            circle(128, 238, 4, fill=P.GOLD_500)]
    out += face(128, 132, 46, 52, skin, shade)
    out += eyes(110, 146, 128, 9) + smile(128, 156, 13, open_=True) + blush(98, 158, 148, 8)
    out += [circle(84, 152, 5, fill=P.GOLD_500), circle(172, 152, 5, fill=P.GOLD_500),
            path("M100 112 Q110 106 120 112", **LINE), path("M136 112 Q146 106 156 112", **LINE),
            ellipse(128, 140, 7, 4.5, fill=shade)]
    out += [path("M56 96 Q128 20 200 96 Q128 76 56 96 Z", fill="#1B2C4A", **EDGE),
            path("M62 94 Q128 76 194 94", fill="none", stroke=P.GOLD_500, stroke_width=4),
            circle(128, 66, 9, fill=P.GOLD_500, stroke="#8A5E08", stroke_width=2),
            polygon(star_points(128, 66, 5.5, 2.4), fill="#8A5E08")]
    return out


def turtle(s):
    green, shell, dark = "#7CC96A", "#8C6A3C", "#5E4320"
    out = background(s, "#C5F59A", "#5EB04A")
    out += [bust(shell, neck_w=44, neck_y=200, side_y=220, **EDGE)]
    for x in (84, 128, 172):
        out.append(polygon([(x - 18, yb(x - 18, 3)), (x - 22, 226), (x, 214), (x + 22, 226),
                            (x + 18, yb(x + 18, 3))],
                           fill="#B08A52", stroke=dark, stroke_width=3, stroke_linejoin="round"))
    out += [rect(100, 160, 56, 50, rx=20, fill=green, **EDGE),
            ellipse(128, 118, 60, 54, fill=green, **EDGE),
            ellipse(104, 90, 18, 10, fill=P.WHITE, opacity=0.3),
            circle(160, 92, 6, fill="#5EA84E"), circle(90, 140, 5, fill="#5EA84E")]
    out += [path("M74 108 Q100 96 124 108 Q100 124 74 108 Z", fill="#1C2230"),
            path("M132 108 Q156 96 182 108 Q156 124 132 108 Z", fill="#1C2230"),
            line(120, 106, 136, 106, stroke="#1C2230", stroke_width=4),
            path("M84 104 L96 102", stroke=P.WHITE, stroke_width=3, stroke_linecap="round", opacity=0.7),
            path("M142 104 L154 102", stroke=P.WHITE, stroke_width=3, stroke_linecap="round", opacity=0.7)]
    out += smile(128, 140, 20) + blush(88, 168, 134, 9)
    return out


CHARACTERS = [captain, sailor_girl, pirate, parrot, penguin, octopus, seal, whale,
              crab, shark, cat_sailor, dog_captain, diver, robot, admiral, turtle]


def sprites():
    out = {}
    for i, fn in enumerate(CHARACTERS):
        s = Svg(256, 256)
        s.add(fn(s), ring())
        out[f"avatar_{i}"] = s.text()
    return out
