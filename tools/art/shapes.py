"""Point-list shape helpers: curves are sampled to polygons so that any set of
shapes can be joined into one clockwise silhouette path (see svg.py)."""

import math


def bez(p0, p1, p2, p3, steps=12):
    out = []
    for i in range(1, steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def chain(start, *segs, steps=12):
    """Outline from start through segments: a point is a straight line, a
    3-tuple of points is a cubic curve (control, control, end)."""
    pts = [start]
    for sg in segs:
        if isinstance(sg[0], (tuple, list)):
            pts += bez(pts[-1], sg[0], sg[1], sg[2], steps)
        else:
            pts.append(sg)
    return pts


def ell(cx, cy, rx, ry, n=36, start=0):
    return [(cx + rx * math.cos(math.radians(start + 360 * i / n)),
             cy + ry * math.sin(math.radians(start + 360 * i / n))) for i in range(n)]


def sym(left, axis):
    """Symmetric outline from its left half listed top to bottom."""
    return list(left) + [(2 * axis - x, y) for x, y in reversed(left)]


def mirror(points, axis):
    return [(2 * axis - x, y) for x, y in points]


def bar(x1, y1, x2, y2, w):
    """A straight bar of width w between two points."""
    dx, dy = x2 - x1, y2 - y1
    ln = math.hypot(dx, dy) or 1
    nx, ny = -dy / ln * w / 2, dx / ln * w / 2
    return [(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)]


def rrect_pts(x, y, w, h, r, n=6):
    out = []
    for cx, cy, a0 in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90),
                       (x + r, y + r, 180)):
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def move(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


def clip_convex(subject, clip):
    """Sutherland-Hodgman: the part of polygon subject inside the convex,
    clockwise polygon clip (used to keep stripes inside rounded flags)."""
    def inside(p, a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

    def cross(p1, p2, a, b):
        dx, dy = p2[0] - p1[0], p2[1] - p1[1]
        ex, ey = b[0] - a[0], b[1] - a[1]
        den = dx * ey - dy * ex
        if abs(den) < 1e-12:
            return p2
        t = ((a[0] - p1[0]) * ey - (a[1] - p1[1]) * ex) / den
        return (p1[0] + t * dx, p1[1] + t * dy)

    out = list(subject)
    for i in range(len(clip)):
        a, b = clip[i], clip[(i + 1) % len(clip)]
        src, out = out, []
        if not src:
            break
        for j in range(len(src)):
            p, q = src[j], src[(j + 1) % len(src)]
            if inside(q, a, b):
                if not inside(p, a, b):
                    out.append(cross(p, q, a, b))
                out.append(q)
            elif inside(p, a, b):
                out.append(cross(p, q, a, b))
    return out
