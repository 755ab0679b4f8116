"""Top-down attackers pointing up (160 x 160) and their shadows:
plane_0 a seagull, plane_1..plane_4 drones and aircraft, each meaner."""

import palette as P
from shapes import bar, chain, ell, mirror, rrect_pts, sym
from svg import Svg, circle, d_poly, ellipse, g, line, path, polygon, polyline, rect

S = 160
C = 80


def poly(points, fill, **a):
    return path(d_poly(points), fill=fill, **a)


def outline():
    return dict(stroke=P.INK, stroke_opacity=0.55, stroke_width=1.6, stroke_linejoin="round")


# Each plane returns (silhouette polygons, drawing). The shadow is the union
# of the silhouettes.

def seagull(s):
    wing_l = chain((74, 70), ((62, 60), (46, 58), (30, 62)), ((18, 64), (8, 70), (3, 78)),
                   ((16, 82), (30, 86), (44, 90)), ((56, 92), (66, 94), (74, 94)))
    wing_r = mirror(wing_l, C)
    body = ell(C, 86, 11, 30)
    head = ell(C, 55, 10, 10.5)
    beak = [(76.5, 48), (80, 34), (83.5, 48)]
    tail = [(71, 106), (89, 106), (94, 126), (86, 122), (80, 128), (74, 122), (66, 126)]
    sil = [wing_l, wing_r, body, head, beak, tail]
    wing = s.lin([(0, "#DCE3EA"), (1, "#9DAAB7")], 0, 0, 0, 1)
    tip_l = chain((26, 63), ((16, 65), (8, 70), (3, 78)), ((9, 80), (16, 82), (22, 83)), (30, 66))
    out = [poly(tail, "#E9EEF2", **outline()), poly(wing_l, wing, **outline()),
           poly(wing_r, wing, **outline()),
           poly(tip_l, "#20252C"), poly(mirror(tip_l, C), "#20252C"),
           # white tip spots, like a real gull
           circle(13, 74, 2, fill=P.WHITE), circle(147, 74, 2, fill=P.WHITE)]
    for k in range(3):  # feather lines
        x = 36 + k * 12
        out += [line(x, 66 - k, x - 4, 82 + k, stroke="#7E8B98", stroke_width=1.2, stroke_linecap="round",
                     opacity=0.6),
                line(2 * C - x, 66 - k, 2 * C - x + 4, 82 + k, stroke="#7E8B98", stroke_width=1.2,
                     stroke_linecap="round", opacity=0.6)]
    body_fill = s.lin([(0, P.WHITE), (1, "#D5DDE5")], 0, 0, 1, 0)
    out += [poly(body, body_fill, **outline()), poly(head, P.WHITE, **outline()),
            poly(beak, "#FFB020", stroke="#C77A0A", stroke_width=1.2, stroke_linejoin="round"),
            circle(75.5, 53, 1.8, fill="#151A20"), circle(84.5, 53, 1.8, fill="#151A20"),
            ellipse(77, 80, 3, 10, fill=P.WHITE, opacity=0.7)]
    return sil, out


def quadcopter(s):
    hubs = [(40, 42), (120, 42), (40, 118), (120, 118)]
    arms = [bar(C, 80, x, y, 9) for x, y in hubs]
    body = rrect_pts(56, 54, 48, 54, 14)
    sil = arms + [ell(x, y, 8, 8) for x, y in hubs] + [body]
    for x, y in hubs:  # blades count in the shadow
        sil.append(bar(x - 20, y - 5, x + 20, y + 5, 4))
    out = []
    for a in arms:
        out.append(poly(a, "#5C6B7A", **outline()))
    disc = s.rad([(0, "#FFFFFF", 0.05), (0.8, "#CFE6FF", 0.22), (1, "#CFE6FF", 0.4)])
    for x, y in hubs:
        out += [circle(x, y, 24, fill=disc),
                path(d_poly(bar(x - 21, y - 5, x + 21, y + 5, 4)), fill="#2B333D", opacity=0.85),
                path(d_poly(bar(x - 5, y + 19, x + 5, y - 19, 3)), fill="#2B333D", opacity=0.35),
                circle(x, y, 7, fill="#FF8A1F", **outline()), circle(x - 2, y - 2, 2.2, fill=P.WHITE,
                                                                      opacity=0.7)]
    shell = s.lin([(0, P.WHITE), (1, "#C9D3DD")], 0, 0, 1, 1)
    out += [poly(body, shell, **outline()),
            path(d_poly(rrect_pts(62, 84, 36, 8, 3)), fill="#FF8A1F"),
            circle(C, 64, 7, fill="#1C2430"), circle(C, 64, 4, fill="#3E6FA6"),
            circle(78.5, 62.5, 1.5, fill=P.WHITE),
            circle(64, 100, 2.2, fill="#38C97A"), circle(96, 100, 2.2, fill="#E8413A")]
    return sil, out


def recon_drone(s):
    fus = sym(chain((C, 20), ((74, 24), (72, 34), (72, 46)), (73, 110), ((74, 124), (77, 132), (C, 134))),
              C)
    wing_l = [(74, 64), (12, 70), (10, 80), (74, 80)]
    tail_l = [(76, 114), (52, 134), (56, 140), (78, 126)]
    prop = ell(C, 138, 16, 3.5)
    sil = [fus, wing_l, mirror(wing_l, C), tail_l, mirror(tail_l, C), prop]
    metal = s.lin([(0, "#B4C1CE"), (0.5, "#8797A8"), (1, "#5E6D7E")], 0, 0, 1, 0)
    wingf = s.lin([(0, "#A3B1BF"), (1, "#6D7C8D")], 0, 0, 0, 1)
    out = [poly(tail_l, wingf, **outline()), poly(mirror(tail_l, C), wingf, **outline()),
           poly(wing_l, wingf, **outline()), poly(mirror(wing_l, C), wingf, **outline()),
           rect(12, 70, 10, 10, fill="#3A4452", opacity=0.5), rect(138, 70, 10, 10, fill="#3A4452",
                                                                   opacity=0.5),
           poly(fus, metal, **outline()),
           ellipse(C, 40, 5, 9, fill="#1A2230"), ellipse(78.5, 37, 1.6, 3, fill=P.WHITE, opacity=0.5),
           line(74, 96, 86, 96, stroke="#4A5868", stroke_width=1),
           ellipse(C, 138, 16, 3.5, fill="#C8D3DE", opacity=0.5),
           circle(12, 75, 2.4, fill="#E8413A"), circle(148, 75, 2.4, fill="#38C97A"),
           circle(C, 60, 3, fill="#E8413A")]
    return sil, out


def fighter(s):
    fus = sym(chain((C, 8), ((76, 18), (72, 36), (71, 56)), (70, 118), (72, 134), (C, 136)), C)
    wing_l = [(72, 58), (22, 104), (20, 114), (72, 110)]
    stab_l = [(72, 120), (48, 140), (48, 148), (74, 140)]
    sil = [fus, wing_l, mirror(wing_l, C), stab_l, mirror(stab_l, C)]
    skin = s.lin([(0, "#7D8A9B"), (0.5, "#555F6E"), (1, "#363E4A")], 0, 0, 1, 0)
    wingf = s.lin([(0, "#6B7787"), (1, "#404957")], 0, 0, 0, 1)
    canopy = s.lin([(0, "#BFF3FF"), (0.5, "#3FB8E8"), (1, "#15547A")], 0, 0, 1, 1)
    out = [poly(stab_l, wingf, **outline()), poly(mirror(stab_l, C), wingf, **outline()),
           poly(wing_l, wingf, **outline()), poly(mirror(wing_l, C), wingf, **outline())]
    for side in (1, -1):  # red wing stripes and wing missiles
        out.append(rect(C + side * 33 - 2, 82, 4, 26, rx=2, fill="#E6ECF1"))
        out.append(polygon([(C + side * 33 - 2, 84), (C + side * 33, 78), (C + side * 33 + 2, 84)],
                           fill=P.DANGER_500))
    out += [poly([(48, 140), (48, 148), (56, 145), (56, 134)], P.DANGER_500),
            poly([(112, 140), (112, 148), (104, 145), (104, 134)], P.DANGER_500),
            poly(fus, skin, **outline()),
            ellipse(C, 40, 6.5, 15, fill=canopy, stroke=P.INK, stroke_opacity=0.5, stroke_width=1.2),
            ellipse(78, 35, 2, 6, fill=P.WHITE, opacity=0.55),
            rect(76, 126, 8, 12, rx=3, fill="#20252C"),
            ellipse(C, 141, 4, 5, fill="#FFB65C", opacity=0.9), ellipse(C, 140, 2, 3, fill=P.WHITE),
            line(C, 60, C, 118, stroke="#2E3540", stroke_width=1.2),
            polygon([(C, 66), (84, 72), (C, 78), (76, 72)], fill=P.DANGER_500)]
    return sil, out


def stealth(s):
    body = [(C, 18), (154, 94), (142, 112), (118, 100), (100, 120), (C, 104), (60, 120), (42, 100),
            (18, 112), (6, 94)]
    sil = [body]
    left = [(C, 18), (C, 104), (60, 120), (42, 100), (18, 112), (6, 94)]
    right = mirror(left, C)
    out = [poly(body, "#15171E", stroke="#000000", stroke_width=1.6, stroke_linejoin="round"),
           poly(left, s.lin([(0, "#3A3F4E"), (1, "#1B1E27")], 0, 0, 1, 1)),
           poly(right, s.lin([(0, "#16181F"), (1, "#0C0D12")], 0, 0, 1, 1)),
           # cockpit and intakes
           polygon([(C, 36), (88, 52), (C, 58), (72, 52)], fill="#4C1020"),
           polygon([(C, 40), (85, 51), (C, 54)], fill="#E8413A", opacity=0.5),
           polygon([(64, 66), (74, 62), (74, 70)], fill="#050608"),
           polygon([(96, 66), (86, 62), (86, 70)], fill="#050608"),
           # red edge lights: the mean look
           polyline([(C, 22), (12, 93)], fill="none", stroke=P.DANGER_500, stroke_width=1.6, opacity=0.9),
           polyline([(C, 22), (148, 93)], fill="none", stroke=P.DANGER_500, stroke_width=1.6, opacity=0.9),
           circle(68, 58, 3, fill="#FF3B30"), circle(92, 58, 3, fill="#FF3B30"),
           circle(68, 58, 6, fill="#FF3B30", opacity=0.25), circle(92, 58, 6, fill="#FF3B30", opacity=0.25),
           ellipse(70, 108, 5, 2.4, fill="#FF8A1F", opacity=0.85),
           ellipse(90, 108, 5, 2.4, fill="#FF8A1F", opacity=0.85)]
    return sil, out


PLANES = [seagull, quadcopter, recon_drone, fighter, stealth]


def plane_svg(i):
    s = Svg(S, S)
    s.add(PLANES[i](s)[1])
    return s.text()


def shadow_svg(i):
    s = Svg(S, S)
    sil, _ = PLANES[i](Svg(S, S))
    s.add(path(" ".join(d_poly(p) for p in sil), fill=P.INK, opacity=0.35))
    return s.text()


def sprites():
    out = {}
    for i in range(len(PLANES)):
        out[f"plane_{i}"] = plane_svg(i)
        out[f"plane_shadow_{i}"] = shadow_svg(i)
    return out
