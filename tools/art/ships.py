"""Top-down ships: the board pictures ship_<skin>_<size>, their shadows, and the
store pictures ship_skin_<skin>.  Bow at the top, one 60 px cell wide."""

import random

import palette as P
from svg import (Svg, circle, d_ellipse, d_poly, d_rrect, ellipse, g, line, path, polygon,
                 rect, rot, sc, star_points, tr)

CELL = 60
HALF_W = {1: 12.5, 2: 15, 3: 16, 4: 17}
BOW = {1: 20, 2: 32, 3: 42, 4: 50}


def hull_d(n, inset=0.0, angular=False):
    """Clockwise hull outline of a ship of n cells, bow up."""
    cx, hw = CELL / 2, HALF_W[n] - inset
    y0, y1 = 3 + inset * 1.6, n * CELL - 3 - inset
    b = BOW[n] - inset * 0.6
    sr = 7 if n > 1 else 9  # stern corner
    if angular:
        return d_poly([(cx, y0), (cx + hw * 0.62, y0 + b * 0.45), (cx + hw, y0 + b),
                       (cx + hw, y1 - sr), (cx + hw - sr, y1), (cx - hw + sr, y1),
                       (cx - hw, y1 - sr), (cx - hw, y0 + b), (cx - hw * 0.62, y0 + b * 0.45)])
    f = lambda v: f"{v:.2f}".rstrip("0").rstrip(".")
    return (f"M{f(cx)} {f(y0)} "
            f"C{f(cx + hw * 0.5)} {f(y0 + b * 0.12)} {f(cx + hw)} {f(y0 + b * 0.5)} {f(cx + hw)} {f(y0 + b)} "
            f"L{f(cx + hw)} {f(y1 - sr)} "
            f"C{f(cx + hw)} {f(y1 - sr * 0.35)} {f(cx + hw - sr * 0.35)} {f(y1)} {f(cx + hw - sr)} {f(y1)} "
            f"L{f(cx - hw + sr)} {f(y1)} "
            f"C{f(cx - hw + sr * 0.35)} {f(y1)} {f(cx - hw)} {f(y1 - sr * 0.35)} {f(cx - hw)} {f(y1 - sr)} "
            f"L{f(cx - hw)} {f(y0 + b)} "
            f"C{f(cx - hw)} {f(y0 + b * 0.5)} {f(cx - hw * 0.5)} {f(y0 + b * 0.12)} {f(cx)} {f(y0)} Z")


def straight(n, inset):
    """x range and y range of the straight part of the deck (where any shape in
    the x range stays inside the hull)."""
    cx, hw = CELL / 2, HALF_W[n] - inset
    return cx - hw, cx + hw, 3 + BOW[n], n * CELL - 3 - inset - 7


def turret(s, x, y, r, sk, down=False, twin=True):
    gun, light = sk["gun"], sk["light"]
    dy = 1 if down else -1
    bl = r + 7
    barrels = []
    offs = (-r * 0.33, r * 0.33) if twin else (0,)
    for o in offs:
        y_a, y_b = sorted((y, y + dy * bl))
        barrels.append(rect(x + o - 1.1, y_a, 2.2, y_b - y_a, rx=1, fill=gun))
    body = s.rad([(0, light), (1, gun)], cx=0.35, cy=0.3, r=0.75)
    return barrels + [
        circle(x, y, r, fill=body, stroke=P.INK, stroke_opacity=0.45, stroke_width=0.9),
        circle(x - r * 0.3, y - r * 0.3, r * 0.28, fill=P.WHITE, opacity=0.35),
    ]


def bridge(s, x, y, w, h, sk, angular=False):
    sup = sk["sup"]
    fill = s.lin([(0, sup), (1, sk["deck"])], 0, 0, 1, 1)
    out = []
    if angular:
        out.append(polygon([(x + w * 0.2, y), (x + w * 0.8, y), (x + w, y + h * 0.35), (x + w, y + h),
                            (x, y + h), (x, y + h * 0.35)], fill=fill, stroke=P.INK,
                           stroke_opacity=0.45, stroke_width=0.9))
        out.append(polygon([(x + w * 0.25, y + 2.5), (x + w * 0.75, y + 2.5), (x + w * 0.86, y + 6),
                            (x + w * 0.14, y + 6)], fill=sk["mark"], opacity=0.9))
    else:
        out.append(rect(x, y, w, h, rx=4, fill=fill, stroke=P.INK, stroke_opacity=0.45,
                        stroke_width=0.9))
        out.append(rect(x + 2.5, y + 2.5, w - 5, 3.4, rx=1.5, fill="#1B2C44", opacity=0.85))
        out.append(rect(x + 3.5, y + 3, (w - 7) * 0.4, 1.2, rx=0.6, fill=P.WHITE, opacity=0.6))
    # mast with radar on top
    out.append(circle(x + w / 2, y + h * 0.62, 2.4, fill=sk["gun"]))
    out.append(line(x + w / 2 - 5, y + h * 0.62, x + w / 2 + 5, y + h * 0.62, stroke=sk["gun"],
                    stroke_width=1.4, stroke_linecap="round"))
    return out


def funnel(s, x, y, rx, ry, sk):
    col = sk["mark"] if sk["style"] in ("plain", "royal", "flame") else sk["sup"]
    if sk["style"] == "plain":
        col = sk["hull"]
    return [ellipse(x, y, rx, ry, fill=col, stroke=P.INK, stroke_opacity=0.45, stroke_width=0.9),
            ellipse(x, y - 0.6, rx * 0.62, ry * 0.6, fill="#14181F"),
            ellipse(x - rx * 0.3, y - ry * 0.45, rx * 0.35, ry * 0.2, fill=P.WHITE, opacity=0.3)]


def helipad(x, y, r, sk):
    return [circle(x, y, r, fill="#2B3440", opacity=0.85),
            circle(x, y, r - 1.6, fill="none", stroke=P.WHITE, stroke_width=0.9, opacity=0.8),
            rect(x - 4, y - 4.5, 1.8, 9, fill=P.WHITE, opacity=0.85),
            rect(x + 2.2, y - 4.5, 1.8, 9, fill=P.WHITE, opacity=0.85),
            rect(x - 2.2, y - 0.8, 4.4, 1.6, fill=P.WHITE, opacity=0.85)]


def lifeboats(x0, x1, ys, col):
    out = []
    for y in ys:
        out += [ellipse(x0, y, 1.9, 4.2, fill=col), ellipse(x1, y, 1.9, 4.2, fill=col)]
    return out


def markings(s, n, sk):
    """Skin-specific paint on the deck, kept inside the straight deck part."""
    st = sk["style"]
    x0, x1, ya, yb = straight(n, 4)
    out = []
    rng = random.Random(1000 + n * 17 + len(sk["name"]))
    if st == "planks":
        x = x0 + 3
        while x < x1 - 1:
            out.append(line(x, ya - 4, x, yb + 4, stroke="#7A5530", stroke_width=0.6, opacity=0.55))
            x += 3.2
        for k in range(n * 3):
            y = ya + rng.uniform(0, max(1, yb - ya))
            xx = x0 + 3 + 3.2 * rng.randint(0, int((x1 - x0 - 4) / 3.2))
            out.append(line(xx, y, xx + 3.2, y, stroke="#7A5530", stroke_width=0.6, opacity=0.5))
    elif st == "stripes":
        for y in (ya + 2, ya + 7):
            out.append(rect(x0 - 1, y, x1 - x0 + 2, 3, fill=sk["mark"]))
        out.append(rect(x0 - 1, yb - 3, x1 - x0 + 2, 2.4, fill=sk["mark"]))
    elif st == "camo":
        for k in range(n * 5):
            cx = rng.uniform(x0 + 2, x1 - 2)
            cy = rng.uniform(ya - 6, yb + 2)
            r = rng.uniform(3, 6)
            pts = []
            for j in range(6):
                a = j * 60 + rng.uniform(-15, 15)
                import math
                rr = r * rng.uniform(0.6, 1.1)
                px = min(x1 + 1, max(x0 - 1, cx + rr * math.cos(math.radians(a))))
                pts.append((px, cy + rr * math.sin(math.radians(a))))
            out.append(polygon(pts, fill=rng.choice([sk["mark"], sk["light"], "#25321A"]), opacity=0.75))
    elif st == "royal":
        out.append(rect(x0 - 0.5, ya - 4, 1.2, yb - ya + 8, fill=sk["mark"]))
        out.append(rect(x1 - 0.7, ya - 4, 1.2, yb - ya + 8, fill=sk["mark"]))
    elif st == "neon":
        out.append(path(hull_d(n, 3.2, angular=True), fill="none", stroke=sk["mark"], stroke_width=1.1,
                        opacity=0.95))
        out.append(path(hull_d(n, 3.2, angular=True), fill="none", stroke=sk["mark"], stroke_width=3,
                        opacity=0.25))
    elif st == "flame":
        # flame decals licking back from the bow
        cx = CELL / 2
        for side in (-1, 1):
            for k, (l, w) in enumerate(((12 + 12 * n, 5.5), (9 + 9 * n, 4.5), (6 + 6 * n, 3.2))):
                yb0 = 3 + BOW[n] * 0.5 + k * 3
                x_edge = cx + side * (HALF_W[n] - 2.2)
                pts = [(x_edge, yb0), (x_edge - side * w, yb0 + l * 0.5), (x_edge - side * 1, yb0 + l)]
                out.append(polygon(pts, fill=[sk["mark"], "#FF7A1A", "#FFE08A"][k]))
    return out


def bow_decor(s, n, sk):
    st = sk["style"]
    cx = CELL / 2
    out = []
    if st == "royal":
        y = 3 + BOW[n] * 0.62
        out.append(polygon(star_points(cx, y, 5.5, 2.3), fill=sk["mark"]))
    elif st == "flame" and n > 1:
        # shark teeth on the bow
        y = 3 + BOW[n] * 0.34
        for k in range(3):
            x = cx - 4.5 + k * 3
            out.append(polygon([(x, y), (x + 3, y), (x + 1.5, y + 3.4)], fill=P.WHITE))
    elif st == "stripes" and n > 1:
        out.append(path(f"M{cx-6} {3+BOW[n]*0.55} L{cx} {3+BOW[n]*0.38} L{cx+6} {3+BOW[n]*0.55}",
                        fill="none", stroke=sk["mark"], stroke_width=2.2, stroke_linecap="round"))
    elif st == "plain" and n > 1:
        # hull number plate
        y = 3 + BOW[n] * 0.6
        out.append(rect(cx - 4, y, 8, 3, rx=1, fill=sk["mark"], opacity=0.8))
    return out


def details(s, n, sk):
    cx = CELL / 2
    angular = sk["style"] == "neon"
    x0, x1, ya, yb = straight(n, 4)
    out = []
    boat = sk["sup"]
    if n == 1:
        out += turret(s, cx, 16, 3.6, sk, twin=False)
        out += bridge(s, cx - 7, 24, 14, 18, sk, angular)
        out.append(rect(cx - 4, 51, 8, 4, rx=1.5, fill=sk["gun"]))
    elif n == 2:
        out += turret(s, cx, 30, 6.2, sk)
        out += bridge(s, cx - 10, 44, 20, 22, sk, angular)
        out += funnel(s, cx, 78, 5, 6.5, sk)
        out += lifeboats(x0 + 2.5, x1 - 2.5, [90], boat)
        out += turret(s, cx, 102, 4.6, sk, down=True, twin=False)
    elif n == 3:
        out += turret(s, cx, 34, 6.6, sk)
        out += turret(s, cx, 53, 6.6, sk)
        out += bridge(s, cx - 11, 66, 22, 26, sk, angular)
        out += funnel(s, cx, 104, 5.6, 7.5, sk)
        out += lifeboats(x0 + 2.5, x1 - 2.5, [100, 114], boat)
        out.append(circle(cx, 124, 2.2, fill=sk["gun"]))
        out += turret(s, cx, 146, 6.4, sk, down=True)
        out += turret(s, cx, 164, 4.4, sk, down=True, twin=False)
    else:
        out += turret(s, cx, 38, 7, sk)
        out += turret(s, cx, 59, 7, sk)
        out += bridge(s, cx - 12, 74, 24, 32, sk, angular)
        out += funnel(s, cx, 119, 6, 7.5, sk)
        out += funnel(s, cx, 137, 6, 7.5, sk)
        out += lifeboats(x0 + 2.5, x1 - 2.5, [116, 130, 144], boat)
        out += turret(s, cx, 166, 7, sk, down=True)
        out += helipad(cx, 206, 12.5, sk)
    return out


def ship_body(s, n, sk):
    """The ship's elements in the 60 x 60n box (no shadow)."""
    angular = sk["style"] == "neon"
    hull = s.lin([(0, sk["light"]), (0.45, sk["hull"]), (1, sk["dark"])], 0, 0, 1, 0)
    deck = s.lin([(0, sk["deck"]), (1, sk["deck"])], 0, 0, 1, 0)
    if sk["style"] == "flame":
        hull = s.lin([(0, "#FFB13D"), (0.4, sk["hull"]), (1, sk["dark"])], 0, 0, 1, 0)
    out = [path(hull_d(n, 0, angular), fill=hull, stroke=sk["dark"], stroke_width=1.4,
                stroke_linejoin="round"),
           path(hull_d(n, 3.4, angular), fill=deck)]
    # soft shading: light down the left of the deck, shade down the right
    out.append(path(hull_d(n, 3.4, angular), fill=s.lin(
        [(0, P.WHITE, 0.22), (0.35, P.WHITE, 0), (0.7, P.INK, 0), (1, P.INK, 0.22)], 0, 0, 1, 0)))
    if sk["style"] in ("crimson", "planks"):
        out.append(path(hull_d(n, 1.7), fill="none", stroke=P.WHITE, stroke_width=0.9, opacity=0.9))
    if sk["style"] == "royal":
        out.append(path(hull_d(n, 1.7), fill="none", stroke=sk["mark"], stroke_width=1.1))
    out += markings(s, n, sk)
    out += bow_decor(s, n, sk)
    out += details(s, n, sk)
    return out


def ship_svg(skin, n):
    s = Svg(CELL, CELL * n)
    s.add(ship_body(s, n, P.SKINS[skin]))
    return s.text()


def ship_shadow_svg(n):
    s = Svg(CELL, CELL * n)
    s.add(path(hull_d(n, -0.5), fill=P.INK, opacity=0.4))
    return s.text()


def sparkle(x, y, r, col):
    return polygon(star_points(x, y, r, r * 0.28, n=4), fill=col)


def ship_skin_svg(skin):
    """Store picture: the four-cell ship at 45 degrees on a pool of water."""
    sk = P.SKINS[skin]
    s = Svg(256, 256)
    water = s.rad([(0, P.SKY_300, 0.45), (0.6, P.STEEL_400, 0.2), (1, P.STEEL_400, 0)])
    s.add(ellipse(128, 132, 118, 118, fill=water))
    k = 1.08
    place = f"{tr(128, 128)} {rot(45)} {sc(k)} {tr(-30, -120)}"
    # bow wave and stern foam, kept inside the picture
    wake = [path("M19 26 Q13 38 10 52 M41 26 Q47 38 50 52", fill="none", stroke=P.FOAM_100,
                 stroke_width=3, stroke_linecap="round", opacity=0.55),
            ellipse(30, 242, 17, 7, fill=P.FOAM_100, opacity=0.45),
            circle(18, 250, 4, fill=P.FOAM_100, opacity=0.35),
            circle(42, 251, 3, fill=P.FOAM_100, opacity=0.35)]
    s.add(g(wake, transform=place))
    s.add(g([path(hull_d(4, -0.5), fill=P.INK, opacity=P.SHADOW_OPACITY)],
            transform=f"{tr(136, 138)} {rot(45)} {sc(k)} {tr(-30, -120)}"))
    s.add(g(ship_body(s, 4, sk), transform=place))
    if sk["tier"] >= 2:
        s.add(sparkle(214, 44, 10, P.WHITE))
    if sk["tier"] >= 3:
        s.add(sparkle(40, 206, 12, sk["mark"]), sparkle(226, 190, 7, P.WHITE),
              sparkle(46, 60, 7, sk["mark"]))
    return s.text()


def sprites():
    out = {}
    for skin in range(len(P.SKINS)):
        out[f"ship_skin_{skin}"] = ship_skin_svg(skin)
        for n in range(1, 5):
            out[f"ship_{skin}_{n}"] = ship_svg(skin, n)
    for n in range(1, 5):
        out[f"ship_shadow_{n}"] = ship_shadow_svg(n)
    return out
