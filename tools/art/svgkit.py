"""Small helpers for writing the game's SVG art.

Everything here sticks to what the game's SVG renderer understands:
paths, circles, ellipses, rects, polygons, lines, solid fills, strokes,
gradients in userSpaceOnUse units, opacity and transforms on groups.
"""
import math
import os

OUTLINE = "#2b2233"   # the one outline colour of the whole game
OW = 3.5              # visible outline width in px (at 256 px per 1.6 units)


# ----------------------------------------------------------------- numbers
def n(v):
    """Compact number formatting for SVG attributes."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# ----------------------------------------------------------------- colours
def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in rgb)


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return _hex([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def light(c, t=0.38):
    """Highlight colour: towards a warm white."""
    return mix(c, "#fffbe8", t)


def shade(c, t=0.25):
    """Shade colour: towards a cool purple, never towards grey."""
    return mix(c, "#3d2a66", t)


# ----------------------------------------------------------------- geometry
def rot(p, deg, c=(0.0, 0.0)):
    a = math.radians(deg)
    x, y = p[0] - c[0], p[1] - c[1]
    return (c[0] + x * math.cos(a) - y * math.sin(a),
            c[1] + x * math.sin(a) + y * math.cos(a))


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def mul(a, k):
    return (a[0] * k, a[1] * k)


def length(a):
    return math.hypot(a[0], a[1])


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


# ----------------------------------------------------------------- paths
def poly_d(pts, closed=True):
    d = "M" + " L".join("%s %s" % (n(p[0]), n(p[1])) for p in pts)
    return d + ("Z" if closed else "")


def smooth_d(pts, closed=True, k=1.0 / 6.0):
    """Catmull-Rom spline through points as cubic Beziers.

    A point given as (x, y, True) is a sharp corner."""
    m = len(pts)
    P = [(p[0], p[1]) for p in pts]
    sharp = [len(p) > 2 and p[2] for p in pts]

    def at(i):
        if closed:
            return P[i % m]
        return P[max(0, min(m - 1, i))]

    d = "M%s %s" % (n(P[0][0]), n(P[0][1]))
    segs = m if closed else m - 1
    for i in range(segs):
        p0, p1, p2, p3 = at(i - 1), at(i), at(i + 1), at(i + 2)
        c1 = p1 if sharp[i % m] else add(p1, mul(sub(p2, p0), k))
        c2 = p2 if sharp[(i + 1) % m] else sub(p2, mul(sub(p3, p1), k))
        d += " C%s %s %s %s %s %s" % (n(c1[0]), n(c1[1]), n(c2[0]), n(c2[1]),
                                     n(p2[0]), n(p2[1]))
    return d + ("Z" if closed else "")


def ellipse_pts(cx, cy, rx, ry, count=24, a0=0.0, a1=360.0):
    out = []
    for i in range(count):
        a = math.radians(a0 + (a1 - a0) * i / count)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def ellipse_d(cx, cy, rx, ry):
    return ("M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" %
            (n(cx - rx), n(cy), n(rx), n(ry), n(cx + rx), n(cy), n(rx), n(ry),
             n(cx - rx), n(cy)))


def rrect_d(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return ("M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s "
            "A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %sZ" % (
                n(x + r), n(y), n(x + w - r), n(r), n(r), n(x + w), n(y + r),
                n(y + h - r), n(r), n(r), n(x + w - r), n(y + h), n(x + r),
                n(r), n(r), n(x), n(y + h - r), n(y + r), n(r), n(r), n(x + r), n(y)))


def star_pts(cx, cy, r_out, r_in, points=5, a0=-90):
    out = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(a0 + i * 180.0 / points)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def bbox(pts):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)


# ----------------------------------------------------------------- elements
def path(d, fill="none", stroke=None, sw=None, extra=""):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        cap = "" if "stroke-linecap" in extra else ' stroke-linecap="round"'
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"%s' % (stroke, n(sw), cap)
    return s + extra + "/>"


def circle(cx, cy, r, fill, stroke=None, sw=None, extra=""):
    s = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (n(cx), n(cy), n(r), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, n(sw))
    return s + extra + "/>"


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=None, extra=""):
    s = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (
        n(cx), n(cy), n(rx), n(ry), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, n(sw))
    return s + extra + "/>"


def line(a, b, stroke, sw, extra=""):
    return ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" '
            'stroke-linecap="round"%s/>' % (n(a[0]), n(a[1]), n(b[0]), n(b[1]),
                                            stroke, n(sw), extra))


def group(body, transform=None, opacity=None):
    attrs = ""
    if transform:
        attrs += ' transform="%s"' % transform
    if opacity is not None:
        attrs += ' opacity="%s"' % n(opacity)
    return "<g%s>%s</g>" % (attrs, body)


def t_about(cx, cy, sx=1.0, sy=None, deg=0.0):
    """Transform string: rotate/scale about a point."""
    sy = sx if sy is None else sy
    parts = ["translate(%s %s)" % (n(cx), n(cy))]
    if deg:
        parts.append("rotate(%s)" % n(deg))
    if sx != 1.0 or sy != 1.0:
        parts.append("scale(%s %s)" % (n(sx), n(sy)))
    parts.append("translate(%s %s)" % (n(-cx), n(-cy)))
    return " ".join(parts)


# ----------------------------------------------------------------- shaded parts
class Shape:
    """A filled body part: dark outline under, shade colour, base colour
    scaled towards the light so that a shade band stays at the bottom/right,
    then optional highlight elements.

    pivot: the lit point (x, y) the base colour is scaled about.
    """

    def __init__(self, d, base, shade_c=None, pivot=None, sx=0.95, sy=0.86,
                 extra="", outline=True, ow=OW):
        self.d, self.base, self.shade_c = d, base, shade_c
        self.pivot, self.sx, self.sy = pivot, sx, sy
        self.extra, self.has_outline, self.ow = extra, outline, ow

    def outline(self):
        if not self.has_outline:
            return ""
        return path(self.d, OUTLINE, OUTLINE, self.ow * 2)

    def fill(self):
        if self.shade_c and self.pivot:
            s = path(self.d, self.shade_c)
            s += group(path(self.d, self.base),
                       t_about(self.pivot[0], self.pivot[1], self.sx, self.sy))
        else:
            s = path(self.d, self.base)
        return s + self.extra


class Limb:
    """A stroked limb (polyline with round joins) with outline and a thin
    highlight line on the lit side."""

    def __init__(self, pts, width, base, hl=None, ow=OW):
        self.pts, self.w, self.base, self.hl, self.ow = pts, width, base, hl, ow

    def outline(self):
        return path(poly_d(self.pts, False), "none", OUTLINE, self.w + 2 * self.ow)

    def fill(self):
        s = path(poly_d(self.pts, False), "none", self.base, self.w)
        if self.hl:
            s += path(poly_d(offset_line(self.pts, self.w * 0.2, self.w * 0.35), False),
                      "none", self.hl, self.w * 0.28)
        return s


def offset_line(pts, off, trim):
    """Offset a polyline towards the upper-left light, trimming both ends."""
    out = []
    m = len(pts)
    for i, p in enumerate(pts):
        a = pts[max(0, i - 1)]
        b = pts[min(m - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / L, dx / L
        if nx + ny > 0:           # keep the normal pointing up-left
            nx, ny = -nx, -ny
        out.append((p[0] + nx * off, p[1] + ny * off))
    if m >= 2 and trim > 0:
        for idx, nb in ((0, 1), (m - 1, m - 2)):
            d = sub(out[nb], out[idx])
            L = length(d) or 1.0
            t = min(trim, L * 0.4)
            out[idx] = add(out[idx], mul(d, t / L))
    return out


def union(*parts):
    """Draw parts as one silhouette: all outlines first, then all fills."""
    parts = [p for p in parts if p is not None]
    return "".join(p.outline() for p in parts) + "".join(p.fill() for p in parts)


# ----------------------------------------------------------------- documents
class Doc:
    def __init__(self, w, h, vw=None, vh=None):
        self.w, self.h = w, h
        self.vw, self.vh = vw or w, vh or h
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, prefix):
        self._ids += 1
        return "%s%d" % (prefix, self._ids)

    def linear(self, x1, y1, x2, y2, stops):
        gid = self.uid("lg")
        s = ('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" '
             'x2="%s" y2="%s">' % (gid, n(x1), n(y1), n(x2), n(y2)))
        s += "".join(_stop(st) for st in stops) + "</linearGradient>"
        self.defs.append(s)
        return "url(#%s)" % gid

    def radial(self, cx, cy, r, stops, fx=None, fy=None):
        gid = self.uid("rg")
        s = ('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s" '
             'fx="%s" fy="%s">' % (gid, n(cx), n(cy), n(r), n(cx if fx is None else fx),
                                   n(cy if fy is None else fy)))
        s += "".join(_stop(st) for st in stops) + "</radialGradient>"
        self.defs.append(s)
        return "url(#%s)" % gid

    def add(self, *items):
        self.body.extend(items)

    def text(self):
        out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
               % (n(self.w), n(self.h), n(self.vw), n(self.vh))]
        if self.defs:
            out.append("<defs>" + "".join(self.defs) + "</defs>")
        out.extend(self.body)
        out.append("</svg>\n")
        return "\n".join(out)

    def save(self, filename):
        os.makedirs(os.path.dirname(filename), exist_ok=True)
        with open(filename, "w") as fh:
            fh.write(self.text())


def _stop(st):
    off, col = st[0], st[1]
    op = st[2] if len(st) > 2 else None
    s = '<stop offset="%s" stop-color="%s"' % (n(off), col)
    if op is not None:
        s += ' stop-opacity="%s"' % n(op)
    return s + "/>"
