"""Tiny SVG writer for Marivo's art.

Only the subset that nanosvg (SDL_image's SVG loader) draws well is emitted:
path, rect, circle, ellipse, polygon, polyline, line, g with transform,
linear/radial gradients and fill/stroke/opacity attributes.  No filters,
masks, clip paths, text, CSS or external references.

Translucent silhouettes (shadows) are written as ONE path whose sub-paths all
wind clockwise: nanosvg composites every element on its own, so overlapping
translucent elements would show darker seams, while one non-zero path fills
its union exactly once.
"""

import math


def num(v):
    """Short, deterministic number text."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def _attrs(attrs):
    out = []
    for k, v in attrs.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = num(v)
        out.append(f'{k}="{v}"')
    return (" " + " ".join(out)) if out else ""


def el(tag, **attrs):
    return f"<{tag}{_attrs(attrs)}/>"


def g(items, transform=None, **attrs):
    body = "".join(items)
    return f"<g{_attrs(dict(transform=transform, **attrs))}>{body}</g>"


def rect(x, y, w, h, rx=None, **a):
    return el("rect", x=num(x), y=num(y), width=num(w), height=num(h),
              rx=None if rx is None else num(rx), **a)


def circle(cx, cy, r, **a):
    return el("circle", cx=num(cx), cy=num(cy), r=num(r), **a)


def ellipse(cx, cy, rx, ry, **a):
    return el("ellipse", cx=num(cx), cy=num(cy), rx=num(rx), ry=num(ry), **a)


def line(x1, y1, x2, y2, **a):
    return el("line", x1=num(x1), y1=num(y1), x2=num(x2), y2=num(y2), **a)


def pts(points):
    return " ".join(f"{num(x)},{num(y)}" for x, y in points)


def polygon(points, **a):
    return el("polygon", points=pts(points), **a)


def polyline(points, **a):
    return el("polyline", points=pts(points), **a)


def path(d, **a):
    return el("path", d=d, **a)


# --- transforms --------------------------------------------------------------

def tr(x, y):
    return f"translate({num(x)} {num(y)})"


def rot(a, cx=0, cy=0):
    return f"rotate({num(a)} {num(cx)} {num(cy)})"


def sc(sx, sy=None):
    return f"scale({num(sx)} {num(sx if sy is None else sy)})"


# --- path data builders (all clockwise in screen coordinates) ----------------

def signed_area(points):
    a = 0.0
    for i, (x1, y1) in enumerate(points):
        x2, y2 = points[(i + 1) % len(points)]
        a += x1 * y2 - x2 * y1
    return a / 2


def d_poly(points, cw=True):
    """Closed polygon; clockwise on screen (y down) means positive area."""
    p = list(points)
    if (signed_area(p) > 0) != cw:
        p.reverse()
    return "M" + " L".join(f"{num(x)} {num(y)}" for x, y in p) + " Z"


def d_ellipse(cx, cy, rx, ry):
    """Clockwise ellipse as two arcs."""
    return (f"M{num(cx - rx)} {num(cy)} A{num(rx)} {num(ry)} 0 1 1 "
            f"{num(cx + rx)} {num(cy)} A{num(rx)} {num(ry)} 0 1 1 "
            f"{num(cx - rx)} {num(cy)} Z")


def d_circle(cx, cy, r):
    return d_ellipse(cx, cy, r, r)


def d_rrect(x, y, w, h, r):
    """Clockwise rounded rectangle."""
    r = min(r, w / 2, h / 2)
    return (f"M{num(x + r)} {num(y)} H{num(x + w - r)} "
            f"A{num(r)} {num(r)} 0 0 1 {num(x + w)} {num(y + r)} "
            f"V{num(y + h - r)} A{num(r)} {num(r)} 0 0 1 {num(x + w - r)} {num(y + h)} "
            f"H{num(x + r)} A{num(r)} {num(r)} 0 0 1 {num(x)} {num(y + h - r)} "
            f"V{num(y + r)} A{num(r)} {num(r)} 0 0 1 {num(x + r)} {num(y)} Z")


def star_points(cx, cy, r_out, r_in, n=5, start=-90):
    out = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def arc_points(cx, cy, r, a0, a1, steps=24):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps)))
            for i in range(steps + 1)]


def transform_points(points, dx=0, dy=0, angle=0, cx=0, cy=0, s=1.0):
    c, sn = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    out = []
    for x, y in points:
        x, y = (x - cx) * s, (y - cy) * s
        out.append((cx + x * c - y * sn + dx, cy + x * sn + y * c + dy))
    return out


def mirror_x(points, axis):
    """Points followed by their mirror image about x = axis (reversed), making
    one symmetric outline from its left half."""
    return list(points) + [(2 * axis - x, y) for x, y in reversed(points)]


# --- document ---------------------------------------------------------------

class Svg:
    """One SVG document; gradients get ids unique inside it."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.items = []
        self._n = 0

    def add(self, *items):
        for it in items:
            if isinstance(it, (list, tuple)):
                self.add(*it)
            elif it:
                self.items.append(it)
        return self

    def _id(self):
        self._n += 1
        return f"g{self._n}"

    @staticmethod
    def _stops(stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else None
            out.append(el("stop", offset=num(off), stop_color=col,
                          stop_opacity=None if op is None else num(op)))
        return "".join(out)

    @staticmethod
    def _c(v, user):
        # nanosvg reads bare numbers as user units even in bounding-box mode,
        # so bounding-box fractions are written as percentages.
        return num(v) if user else num(v * 100) + "%"

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        """Linear gradient; coordinates are bounding-box fractions unless
        user is True.  Returns the url() to use as a fill."""
        gid = self._id()
        c = lambda v: self._c(v, user)
        units = "userSpaceOnUse" if user else None
        self.defs.append(
            f'<linearGradient id="{gid}"{_attrs(dict(gradientUnits=units))} '
            f'x1="{c(x1)}" y1="{c(y1)}" x2="{c(x2)}" y2="{c(y2)}">'
            f"{self._stops(stops)}</linearGradient>")
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        gid = self._id()
        c = lambda v: self._c(v, user)
        units = "userSpaceOnUse" if user else None
        self.defs.append(
            f'<radialGradient id="{gid}"{_attrs(dict(gradientUnits=units))} '
            f'cx="{c(cx)}" cy="{c(cy)}" r="{c(r)}" '
            f'fx="{c(cx if fx is None else fx)}" fy="{c(cy if fy is None else fy)}">'
            f"{self._stops(stops)}</radialGradient>")
        return f"url(#{gid})"

    def text(self):
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{num(self.w)}" '
                f'height="{num(self.h)}" viewBox="0 0 {num(self.w)} {num(self.h)}">'
                f"{defs}\n" + "\n".join(self.items) + "\n</svg>\n")
