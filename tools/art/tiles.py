"""Spring world: ground tileset (8 x 4 tiles of 64 px) and parallax backdrops."""
import math
import random
T = True
from svgkit import (OUTLINE, OW, Doc, Shape, Limb, union, path, circle, ellipse, line, group,
                    t_about, poly_d, smooth_d, ellipse_d, rrect_d, star_pts, mix, light, shade, n)

TS = 64
M = 2.0            # inset of the outline on an exposed side
R = 12.0           # corner radius where two exposed sides meet
BUTT = ' stroke-linecap="butt"'
DECO_LIFT = OW     # decorations end OW above the tile bottom so no outline leaves the tile

DIRT = "#c98445"
DIRT_DARK = "#a0623a"
DIRT_LIGHT = "#dc9c5c"
PEB = "#e6b27a"
PEB_DARK = "#86502e"
GRASS = "#7fd34e"
GRASS_LIGHT = "#b6ef72"
GRASS_DARK = "#4ea53a"

# tile index -> (name, kind) ; kind is "solid", "platform" or "decor"
TILES = [
    ("grass top-left corner", "solid"), ("grass top", "solid"), ("grass top-right corner", "solid"),
    ("inner corner, grass meets wall on the left", "solid"),
    ("inner corner, grass meets wall on the right", "solid"),
    ("floating platform left end", "platform"), ("floating platform middle", "platform"),
    ("floating platform right end", "platform"),
    ("dirt left edge", "solid"), ("dirt fill", "solid"), ("dirt right edge", "solid"),
    ("inner corner, bottom-left (underside meets wall)", "solid"),
    ("inner corner, bottom-right (underside meets wall)", "solid"),
    ("single block", "solid"), ("dirt fill with stones (variant)", "solid"),
    ("grass top with flowers (variant)", "solid"),
    ("dirt bottom-left corner", "solid"), ("dirt bottom", "solid"), ("dirt bottom-right corner", "solid"),
    ("flowers", "decor"), ("bush", "decor"), ("small rock", "decor"), ("mushroom", "decor"),
    ("fence middle", "decor"),
    ("grass tuft", "decor"), ("tulips", "decor"), ("fence left end", "decor"), ("fence right end", "decor"),
    ("tree stump", "decor"), ("signpost (arrow right)", "decor"), ("pebbles", "decor"),
    ("empty", "none"),
]

# which sides are exposed for the ground tiles
GROUND = {
    0: "tl", 1: "t", 2: "tr", 3: "", 4: "", 8: "l", 9: "", 10: "r", 11: "", 12: "", 13: "tlrb",
    14: "", 15: "t", 16: "lb", 17: "b", 18: "rb",
}
INNER = {3: "tl", 4: "tr", 11: "bl", 12: "br"}


def region(ex, bottom=TS):
    """Outline path of the solid part of a tile with exposed sides `ex`."""
    x0 = M if "l" in ex else 0
    x1 = TS - M if "r" in ex else TS
    y0 = M if "t" in ex else 0
    y1 = bottom - M if "b" in ex else bottom
    rtl = R if ("t" in ex and "l" in ex) else 0
    rtr = R if ("t" in ex and "r" in ex) else 0
    rbr = R if ("b" in ex and "r" in ex) else 0
    rbl = R if ("b" in ex and "l" in ex) else 0
    d = "M%s %s H%s" % (n(x0 + rtl), n(y0), n(x1 - rtr))
    if rtr:
        d += " A%s %s 0 0 1 %s %s" % (n(R), n(R), n(x1), n(y0 + R))
    d += " V%s" % n(y1 - rbr)
    if rbr:
        d += " A%s %s 0 0 1 %s %s" % (n(R), n(R), n(x1 - R), n(y1))
    d += " H%s" % n(x0 + rbl)
    if rbl:
        d += " A%s %s 0 0 1 %s %s" % (n(R), n(R), n(x0), n(y1 - R))
    d += " V%s" % n(y0 + rtl)
    if rtl:
        d += " A%s %s 0 0 1 %s %s" % (n(R), n(R), n(x0 + R), n(y0))
    return d + "Z", (x0, y0, x1, y1)


def edge_outline(ex, box):
    """Open stroke along the exposed sides only (butt caps end at the tile edge)."""
    x0, y0, x1, y1 = box
    segs = []
    order = ["t", "r", "b", "l"]
    # walk around clockwise, emitting runs of exposed sides
    pts = {"t": ((x0, y0), (x1, y0)), "r": ((x1, y0), (x1, y1)), "b": ((x1, y1), (x0, y1)),
           "l": ((x0, y1), (x0, y0))}
    d = ""
    start = 0
    for i in range(4):
        if order[i] not in ex and order[(i + 1) % 4] in ex:
            start = (i + 1) % 4
            break
    i = start
    cur = None
    for k in range(4):
        s = order[(start + k) % 4]
        if s in ex:
            a, b = pts[s]
            nxt = order[(start + k + 1) % 4]
            prv = order[(start + k - 1) % 4]
            # shorten at rounded corners
            if prv in ex:
                a = _toward(a, b, R)
            if nxt in ex:
                b2 = _toward(b, a, R)
            else:
                b2 = b
            if cur is None:
                # extend to the tile edge when starting next to an unexposed side
                st = a if prv in ex else _extend(a, b, s, "start")
                d += "M%s %s" % (n(st[0]), n(st[1]))
            d += " L%s %s" % (n(b2[0]), n(b2[1])) if nxt in ex else " L%s %s" % (
                n(_extend(a, b, s, "end")[0]), n(_extend(a, b, s, "end")[1]))
            if nxt in ex:
                c = _toward(b, pts[nxt][1], R)
                d += " A%s %s 0 0 1 %s %s" % (n(R), n(R), n(c[0]), n(c[1]))
                cur = True
            else:
                cur = None
        else:
            cur = None
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
            'stroke-linecap="butt"/>' % (d, OUTLINE, n(OW)))


def _toward(a, b, dist):
    dx, dy = b[0] - a[0], b[1] - a[1]
    L = math.hypot(dx, dy)
    return (a[0] + dx / L * dist, a[1] + dy / L * dist)


def _extend(a, b, side, which):
    """Stretch a side's end to the tile border where the neighbour continues."""
    p = a if which == "start" else b
    x, y = p
    if side in ("t", "b"):
        x = 0 if x < TS / 2 else TS
    else:
        y = 0 if y < TS / 2 else TS
    return (x, y)


PEBBLES = [(13, 33, 5, 3.6), (45, 25, 4.2, 3), (35, 51, 6, 4), (55, 44, 3.4, 2.6), (21, 53, 3.6, 2.6),
           (9, 16, 3, 2.2), (28, 14, 3.6, 2.6), (53, 11, 3.4, 2.4), (29, 35, 2.6, 2)]
SPECKS = [(20, 24), (40, 40), (8, 46), (50, 58), (58, 30), (36, 8), (14, 60), (46, 50)]


def dirt(ex, box, extra_stones=False):
    x0, y0, x1, y1 = box
    s = ""
    pebs = list(PEBBLES)
    if extra_stones:
        pebs += [(24, 42, 8, 5.5), (48, 34, 6, 4.2)]
    for (x, y, rx, ry) in pebs:
        if x - rx < x0 + 6 or x + rx > x1 - 6 or y - ry < y0 + 4 or y + ry > y1 - 8:
            continue
        s += ellipse(x + 0.8, y + 1.2, rx, ry, PEB_DARK)
        s += ellipse(x, y, rx, ry, PEB)
        s += ellipse(x - rx * 0.3, y - ry * 0.35, rx * 0.4, ry * 0.3, "#f6d4a6")
    for (x, y) in SPECKS:
        if x0 + 4 < x < x1 - 4 and y0 + 3 < y < y1 - 5:
            s += circle(x, y, 1.6, DIRT_DARK)
    # light rim on the lit left side, darker on the right and bottom
    if "l" in ex:
        top = y0 + (R if "t" in ex else 0)
        bot = y1 - (R if "b" in ex else 0)
        s += path(poly_d([(x0, top), (x0 + 5, top), (x0 + 5, bot), (x0, bot)]), DIRT_LIGHT)
    if "r" in ex:
        top = y0 + (R if "t" in ex else 0)
        bot = y1 - (R if "b" in ex else 0)
        s += path(poly_d([(x1 - 6, top), (x1, top), (x1, bot), (x1 - 6, bot)]), DIRT_DARK)
    if "b" in ex:
        s += bottom_band(ex, box)
    return s


def bottom_band(ex, box):
    x0, y0, x1, y1 = box
    a = x0 + (R if "l" in ex else 0)
    b = x1 - (R if "r" in ex else 0)
    pts = [(a, y1 - 9)]
    # gentle waves, period 16 so neighbours line up
    x = 0
    while x <= TS:
        if a <= x <= b:
            pts.append((x, y1 - 9 + (2.5 if (x // 8) % 2 else -1.5)))
        x += 8
    pts += [(b, y1 - 9), (b, y1), (a, y1)]
    d = "M%s %s " % (n(pts[0][0]), n(pts[0][1])) + " ".join(
        "L%s %s" % (n(p[0]), n(p[1])) for p in pts[1:]) + "Z"
    s = path(d, DIRT_DARK)
    if "l" in ex:
        s += path("M%s %s A%s %s 0 0 0 %s %s L%s %s Z" % (n(x0), n(y1 - R), n(R), n(R), n(x0 + R), n(y1),
                                                        n(x0 + R), n(y1 - 9)), DIRT_DARK)
    if "r" in ex:
        s += path("M%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (n(x1), n(y1 - R), n(R), n(R), n(x1 - R), n(y1),
                                                        n(x1 - R), n(y1 - 9)), DIRT_DARK)
    return s


def grass(ex, box, flowers=False, depth=17):
    """Grass band on the top side, scalloped bottom edge with period 16."""
    x0, y0, x1, y1 = box
    left, right = "l" in ex, "r" in ex
    # scallop bottom edge from right to left
    pts = []
    xs = list(range(0, TS + 1, 4))
    for x in xs:
        ph = (x % 16) / 16.0
        y = y0 + depth + 4 * math.sin(ph * 2 * math.pi) ** 2
        pts.append((x, y))
    if left:
        pts = [(x, y) for (x, y) in pts if x >= x0 + 4]
    if right:
        pts = [(x, y) for (x, y) in pts if x <= x1 - 4]
    # body: top edge follows the tile outline (rounded corners), bottom scallops
    if left:
        top = "M%s %s A%s %s 0 0 1 %s %s" % (n(x0), n(y0 + R), n(R), n(R), n(x0 + R), n(y0))
    else:
        top = "M0 %s" % n(y0)
    if right:
        top += " H%s A%s %s 0 0 1 %s %s" % (n(x1 - R), n(R), n(R), n(x1), n(y0 + R))
        top += " V%s" % n(y0 + depth + 8)
    else:
        top += " H%s V%s" % (n(TS), n(pts[-1][1]))
    body_pts = list(reversed(pts))
    d = top + " " + " ".join("L%s %s" % (n(x), n(y)) for (x, y) in body_pts)
    if left:
        d += " L%s %s" % (n(x0), n(y0 + depth + 8))
    else:
        d += " L0 %s" % n(pts[0][1])
    d += "Z"
    # shade lip under the grass (dark green), drawn as the same shape moved down
    s = group(path(d, GRASS_DARK), "translate(0 3.5)")
    s += path(d, GRASS)
    # light stripe along the top
    la = x0 + (R * 0.6 if left else 0)
    lb = x1 - (R * 0.6 if right else 0)
    s += path(poly_d([(la, y0 + 4), (lb, y0 + 4), (lb, y0 + 7.5), (la, y0 + 7.5)]), GRASS_LIGHT)
    # blades: little darker ticks, periodic
    for x in (6, 22, 38, 54):
        if x0 + 6 < x < x1 - 6:
            s += path("M%s %s l2 -5 l2 5" % (n(x - 2), n(y0 + depth - 1)), "none", GRASS_DARK, 1.8)
    for x in (14, 46):
        if x0 + 6 < x < x1 - 6:
            s += path("M%s %s l-1.5 -4 M%s %s l1.5 -4" % (n(x - 1), n(y0 + 12), n(x + 1), n(y0 + 12)),
                      "none", GRASS_LIGHT, 1.6)
    if flowers:
        for (x, col) in ((16, "#ffffff"), (42, "#ffd23f")):
            for k in range(5):
                a = math.radians(k * 72 - 90)
                s += circle(x + 3 * math.cos(a), y0 + 10 + 3 * math.sin(a), 2.2, col)
            s += circle(x, y0 + 10, 1.8, "#ff9a3c")
    return s


def inner_corner(kind):
    s = ""
    if kind in ("tl", "tr"):
        sx = 1 if kind == "tl" else -1
        ox = 0 if kind == "tl" else TS

        def X(v):
            return ox + sx * v
        # the grass of the lower neighbour runs into this corner and tucks under the wall
        d = "M%s 0 L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
            n(X(M)), n(X(M)), n(M + 1), n(X(M + 3)), n(M + 3), n(X(9)), n(M + 4),
            n(X(12)), n(M + 12), n(X(8)), n(M + 19), n(X(0)), n(M + 19))
        s += group(path(d, GRASS_DARK), "translate(0 3.5)")
        s += path(d, GRASS)
        s += path("M%s 0 L%s %s Q%s %s %s %s" % (n(X(M)), n(X(M)), n(M - 0.5), n(X(M)), n(M), n(X(0)),
                                                 n(M)), "none", OUTLINE, OW, BUTT)
        s += path(poly_d([(X(0), M + 2), (X(3), M + 3), (X(3), M + 6), (X(0), M + 6)]), GRASS_LIGHT)
    else:
        sx = 1 if kind == "bl" else -1
        ox = 0 if kind == "bl" else TS

        def X(v):
            return ox + sx * v
        s += path(poly_d([(X(0), TS - M - 9), (X(7), TS - M - 8), (X(M + 5), TS), (X(0), TS)]), DIRT_DARK)
        s += path("M%s %s Q%s %s %s %s" % (n(X(0)), n(TS - M), n(X(M)), n(TS - M), n(X(M)), n(TS)),
                  "none", OUTLINE, OW, BUTT)
    return s


def ground_tile(idx):
    ex = GROUND[idx]
    d, box = region(ex)
    s = path(d, DIRT)
    s += dirt(ex, box, extra_stones=(idx == 14))
    if "t" in ex:
        s += grass(ex, box, flowers=(idx == 15))
    if idx in INNER:
        s += inner_corner(INNER[idx])
    s += edge_outline(ex, box)
    return s


def platform_tile(kind):
    """One-tile-high floating platform: grass on top, rounded dirt underside."""
    ex = {"l": "tlb", "m": "tb", "r": "trb"}[kind]
    bottom = 54
    d, box = region(ex, bottom)
    x0, y0, x1, y1 = box
    # hanging lumps under the platform, period 32
    s = ""
    for cx in (16, 48):
        if x0 + 10 < cx < x1 - 10:
            s += ellipse(cx, y1, 7.5, 5.5, DIRT_DARK, OUTLINE, OW)
    s += path(d, DIRT)
    s += dirt(ex, box)
    s += grass(ex, box)
    s += edge_outline(ex, box)
    return s


# ----------------------------------------------------------------- decorations
def deco(idx):
    if idx == 19:   # flowers
        s = ""
        for (x, h, col) in ((18, 30, "#ff6fa8"), (34, 40, "#ffd23f"), (49, 26, "#ffffff")):
            s += union(Limb([(x, 58), (x + 1, 64 - h * 0.5), (x, 64 - h)], 3.2, "#4ea53a"))
            s += union(Shape(smooth_d([(x, 60 - h * 0.35), (x + 9, 56 - h * 0.5), (x + 2, 62 - h * 0.3)]),
                            "#7fd34e", None, None, ow=2.5))
            for k in range(5):
                a = math.radians(k * 72 - 90)
                s += circle(x + 6 * math.cos(a), 64 - h + 6 * math.sin(a), 4.6, OUTLINE)
            for k in range(5):
                a = math.radians(k * 72 - 90)
                s += circle(x + 6 * math.cos(a), 64 - h + 6 * math.sin(a), 3.2, col)
            s += circle(x, 64 - h, 3.8, "#ff9a3c", OUTLINE, 2.2)
        return s
    if idx == 20:   # bush
        parts = []
        for (cx, cy, r) in ((21, 46, 15), (43, 46, 15), (32, 36, 17), (14, 52, 9), (50, 52, 9)):
            parts.append(Shape(ellipse_d(cx, cy, r, r), "#5fbf45", "#3f9a3a", (cx - r * 0.3, cy - r * 0.7), 0.96, 0.84))
        s = union(*parts)
        s += path(poly_d([(4, 62), (60, 62), (60, 64), (4, 64)]), "#3f9a3a")
        for (cx, cy) in ((26, 30), (40, 34), (16, 44)):
            s += ellipse(cx, cy, 5, 3, "#9be26a", extra=' transform="%s"' % t_about(cx, cy, deg=-25))
        for (cx, cy) in ((38, 48), (22, 52), (48, 40)):
            s += circle(cx, cy, 3.4, "#ff4f6a", OUTLINE, 1.8) + circle(cx - 1, cy - 1, 1, "#ffffff")
        return s
    if idx == 21:   # rock
        pts = [(12, 60.5, T), (10, 52), (18, 42), (32, 38), (46, 42), (54, 54), (53, 60.5, T)]
        s = union(Shape(smooth_d(pts), "#b9bfd0", "#8a8fa8", (24, 40), 0.94, 0.78))
        s += ellipse(24, 47, 6, 3, "#e4e8f2", extra=' transform="%s"' % t_about(24, 47, deg=-20))
        s += path("M38 50 l6 4 l-2 5", "none", "#7a7f98", 2)
        return s
    if idx == 22:   # mushroom
        s = union(Shape(smooth_d([(26, 60.5, T), (25, 46), (38, 46), (39, 60.5, T)]), "#fff1dc", "#e2c8a8", (28, 46), 0.9, 0.9))
        s += union(Shape(smooth_d([(10, 44, True), (14, 30), (32, 20), (50, 30), (54, 44, True)]), "#ff4f4f",
                        "#cf3048", (26, 22), 0.95, 0.84))
        for (x, y, r) in ((22, 33, 4), (36, 27, 3.2), (44, 37, 3.6), (31, 39, 2.6)):
            s += circle(x, y, r, "#ffffff")
        s += ellipse(22, 26, 4, 2, "#ff9a9a", extra=' transform="%s"' % t_about(22, 26, deg=-30))
        return s
    if idx in (23, 26, 27):  # fence pieces
        return fence({23: "m", 26: "l", 27: "r"}[idx])
    if idx == 24:   # grass tuft
        s = ""
        blades = [(18, -18, 26), (26, -6, 34), (32, 4, 40), (40, 12, 30), (46, 20, 22), (24, -26, 18)]
        for (x, lean, h) in blades:
            pts = [(x - 4, 64), (x + lean * 0.4, 64 - h * 0.6), (x + lean * 0.5, 64 - h, True), (x + 4, 64)]
            s += union(Shape(smooth_d([pts[0] + (True,), pts[1], pts[2], pts[3] + (True,)]), "#6cc948",
                            "#4ea53a", (x, 64 - h), 0.9, 0.9, ow=2.5))
        return s
    if idx == 25:   # tulips
        s = ""
        for (x, h, col) in ((20, 34, "#ff4f6a"), (36, 42, "#ffb23f"), (50, 30, "#b06cff")):
            s += union(Limb([(x, 58), (x, 64 - h)], 3.2, "#4ea53a"))
            s += union(Shape(smooth_d([(x - 1, 64), (x - 10, 52), (x - 4, 50)]), "#7fd34e", None, None, ow=2.5))
            cup = [(x - 7, 64 - h - 6, True), (x - 3.5, 64 - h - 1), (x, 64 - h - 7, True), (x + 3.5, 64 - h - 1),
                   (x + 7, 64 - h - 6, True), (x + 6, 64 - h + 4), (x, 64 - h + 8), (x - 6, 64 - h + 4)]
            s += union(Shape(smooth_d(cup), col, shade(col), (x - 3, 64 - h - 4), 0.94, 0.84, ow=2.8))
        return s
    if idx == 28:   # stump
        s = union(Shape(smooth_d([(10, 64, True), (14, 56), (16, 36), (48, 36), (50, 56), (54, 64, True)]),
                       "#a86b3a", "#7d4a2a", (24, 38), 0.94, 0.9))
        s += union(Shape(ellipse_d(32, 36, 16, 6), "#e8c08a", None, None))
        s += ellipse(32, 36, 9, 3, "none", "#b98a54", 1.8) + circle(32, 36, 1.6, "#b98a54")
        s += line((24, 46), (24, 58), "#7d4a2a", 2) + line((38, 44), (38, 56), "#7d4a2a", 2)
        s += union(Shape(smooth_d([(48, 46), (58, 38), (60, 44), (52, 50)]), "#7fd34e", None, None, ow=2.5))
        return s
    if idx == 29:   # signpost with an arrow
        s = union(Shape(rrect_d(28, 30, 8, 34, 2), "#a86b3a", "#7d4a2a", (29, 30), 0.9, 0.95))
        arrow = [(8, 12, True), (44, 12, True), (58, 23, True), (44, 34, True), (8, 34, True)]
        s += union(Shape(poly_d(arrow), "#e8b774", "#c48d4e", (14, 13), 0.96, 0.82))
        s += line((14, 19), (40, 19), "#c48d4e", 2.4) + line((14, 27), (36, 27), "#c48d4e", 2.4)
        s += circle(13, 23, 1.8, OUTLINE) + circle(46, 23, 1.8, OUTLINE)
        return s
    if idx == 30:   # pebbles
        s = ""
        for (x, y, rx, ry, col) in ((18, 59, 9, 6, "#b9bfd0"), (36, 60, 7, 5, "#d0c4b0"), (48, 58, 6, 5.5, "#a9b0c4"),
                                    (28, 54, 5, 4, "#c8ccd8")):
            s += union(Shape(ellipse_d(x, y, rx, ry), col, shade(col, 0.2), (x - 2, y - ry), 0.92, 0.8, ow=2.6))
        return s
    return ""


def fence(kind):
    wood, wood_d = "#e8b774", "#c48d4e"
    s = ""
    x0 = 14 if kind == "l" else 0
    x1 = 50 if kind == "r" else TS
    for y in (30, 46):
        # rails: outline strips only on top and bottom so neighbours join seamlessly
        s += path(poly_d([(x0, y - 5), (x1, y - 5), (x1, y + 5), (x0, y + 5)]), OUTLINE)
        s += path(poly_d([(x0, y - 3.2), (x1, y - 3.2), (x1, y + 3.2), (x0, y + 3.2)]), wood)
        s += path(poly_d([(x0, y + 1), (x1, y + 1), (x1, y + 3.2), (x0, y + 3.2)]), wood_d)
    posts = {"m": [32], "l": [16], "r": [48]}[kind]
    for x in posts:
        pts = [(x - 7, 64, True), (x - 7, 20), (x, 12, True), (x + 7, 20), (x + 7, 64, True)]
        s += union(Shape(poly_d([p[:2] for p in pts]), wood, wood_d, (x - 4, 16), 0.9, 0.94))
        s += line((x - 2, 24), (x - 2, 58), light(wood, 0.4), 2)
        s += circle(x, 30, 1.6, OUTLINE) + circle(x, 46, 1.6, OUTLINE)
    return s


TERRAIN_NOTE = ("Tiles 32-63 are terrain variants, props and deep-rock features, painted by auto-tiling "
                "(tools/levels/terrain.py; the tileset's terrain set in Tiled follows the same rules).\n")

def tileset_svg():
    import terrain
    doc = Doc(512, 512)
    terrain.add_terrain(doc, terrain.spring_look())
    for idx in range(32):
        col, row = idx % 8, idx // 8
        if idx in GROUND:
            body = ground_tile(idx)
        elif idx in (5, 6, 7):
            body = platform_tile({5: "l", 6: "m", 7: "r"}[idx])
        else:
            body = deco(idx)
            if body and idx != 31:
                body = group(body, "translate(0 %s)" % n(-DECO_LIFT))
        if body:
            doc.add(group(body, "translate(%d %d)" % (col * TS, row * TS)))
    return doc


def tiles_md():
    lines = ["# Spring tileset", "",
             "`tiles.svg` / `tiles.png`: 512 x 512 px, 8 columns x 8 rows of 64 x 64 px tiles,",
             "no margin, no spacing. Index = row * 8 + column (0-based, row-major).",
             "Generated by `tools/art/tiles.py`; do not edit by hand.", "",
             "| index | tile | collision |", "| --- | --- | --- |"]
    kinds = {"solid": "solid ground", "platform": "solid (floating platform)", "decor": "none (decoration)",
             "none": "none (left empty)"}
    for i, (name, kind) in enumerate(TILES):
        lines.append("| %d | %s | %s |" % (i, name, kinds[kind]))
    import terrain
    lines += terrain.terrain_md_rows()
    lines += ["", TERRAIN_NOTE,
              "Solid ground: 0-4, 8-18. Floating platform: 5-7 (one tile high; the dirt",
              "underside ends at about y = 54 px of the tile). Decoration (no collision,",
              "drawn over the background, resting on the tile below): 19-30. 31 is empty.", "",
              "How they join: 1 (or 15) repeats along a grass surface, 0 and 2 end it; 9",
              "(or 14) fills below, with 8 / 10 on the exposed left / right walls and 16-18",
              "on an exposed underside. Inner corners: 3 goes right under a left wall (8)",
              "where a grass surface comes in from the left, 4 right under a right wall",
              "(10) where grass comes in from the right; 11 goes right above a left wall",
              "(8) where an underside (17) comes in from the left, 12 right above a right",
              "wall (10) where an underside comes in from the right. 23 repeats as a",
              "fence, ended by 26 (left) and 27 (right).", ""]
    return "\n".join(lines)


# ======================================================================= backdrops
W, H = 1920, 1080


def wave(x, terms):
    """Periodic profile: sum of sines whose periods divide the layer width."""
    y = 0.0
    for (amp, cycles, phase) in terms:
        y += amp * math.sin(2 * math.pi * cycles * x / W + phase)
    return y


def profile_d(base, terms, step=40, bottom=H):
    pts = [(x, base + wave(x, terms)) for x in range(0, W + 1, step)]
    curve = smooth_d(pts, closed=False)
    d = "M0 %s L" % n(bottom) + curve[1:] + " L%s %s Z" % (n(W), n(bottom))
    return d, pts


def ridge_d(pts, dy):
    return smooth_d([(x, y + dy) for (x, y) in pts], closed=False)


def wrap(x, width, draw):
    """Draw an item, and again one layer-width away if it crosses an edge."""
    s = draw(x)
    if x - width < 0:
        s += draw(x + W)
    if x + width > W:
        s += draw(x - W)
    return s


def cloud(x, y, k, col="#ffffff", sh="#dcefff"):
    blobs = [(-60, 10, 38), (-20, -14, 48), (30, -6, 44), (70, 12, 32), (0, 16, 40)]
    s = ""
    for (dx, dy, r) in blobs:
        s += circle(x + dx * k, y + dy * k + 8 * k, r * k, sh)
    for (dx, dy, r) in blobs:
        s += circle(x + dx * k, y + dy * k, r * k, col)
    s += ellipse(x - 24 * k, y - 30 * k, 22 * k, 10 * k, "#ffffff")
    return s


def backdrop_far_svg():
    doc = Doc(W, H)
    sky = doc.linear(0, 0, 0, H, [(0, "#5db8ff"), (0.55, "#a9ddff"), (1, "#e6f7ff")])
    doc.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (W, H, sky))
    sun = doc.radial(1480, 220, 260, [(0, "#fff6c0", 0.95), (0.35, "#fff2a8", 0.6), (1, "#fff2a8", 0)])
    doc.add(circle(1480, 220, 260, sun), circle(1480, 220, 70, "#fff7d0"))
    rnd = random.Random(7)
    for (x, y, k, op) in ((200, 170, 1.2, 0.95), (760, 110, 0.9, 0.9), (1150, 250, 1.4, 0.95),
                          (1700, 130, 0.8, 0.85), (520, 330, 0.7, 0.7), (1880, 320, 1.0, 0.8)):
        doc.add(group(wrap(x, 130 * k, lambda xx: cloud(xx, y, k)), opacity=op))
    # distant mountains and hills, softer and bluer with distance
    layers = [
        (560, [(70, 3, 0.4), (34, 7, 1.3), (12, 11, 2.0)], "#b7d9f0", "#d3e9f7"),
        (670, [(50, 2, 1.1), (26, 5, 0.2), (10, 9, 0.7)], "#9fd6c9", "#bfe6da"),
        (770, [(40, 3, 2.2), (20, 5, 0.9), (8, 8, 1.7)], "#8ccf9a", "#a9dfb2"),
    ]
    for base, terms, col, top in layers:
        d, pts = profile_d(base, terms)
        doc.add(path(d, col))
        # a lighter ridge highlight
        doc.add(path(ridge_d(pts, 4), "none", top, 6))
    # far tree dots on the last hill band
    for i in range(24):
        x = i * 80 + 20
        y = 770 + wave(x, layers[2][1]) + 10
        doc.add(ellipse(x, y, 22, 30, "#7cc08c"), ellipse(x - 6, y - 10, 8, 10, "#95d3a2"))
    doc.add(path("M0 %d H%d V%d H0Z" % (840, W, H), "#86c994"))
    return doc


def tree(x, ground_y, k, col, col_d, col_l):
    s = union(Shape(rrect_d(x - 9 * k, ground_y - 90 * k, 18 * k, 96 * k, 6 * k), "#a86b3a", "#7d4a2a",
                   (x - 6 * k, ground_y - 90 * k), 0.8, 0.98))
    blobs = [(0, -150, 62), (-48, -118, 44), (48, -116, 46), (-20, -190, 40), (26, -182, 42)]
    parts = [Shape(ellipse_d(x + dx * k, ground_y + dy * k, r * k, r * k), col, col_d,
                  (x + (dx - r * 0.4) * k, ground_y + (dy - r * 0.7) * k), 0.96, 0.86) for (dx, dy, r) in blobs]
    s += union(*parts)
    for (dx, dy) in ((-30, -170), (-58, -128), (6, -206)):
        s += ellipse(x + dx * k, ground_y + dy * k, 14 * k, 8 * k, col_l,
                     extra=' transform="%s"' % t_about(x + dx * k, ground_y + dy * k, deg=-30))
    return s


def backdrop_near_svg():
    doc = Doc(W, H)
    hills = [
        (770, [(60, 2, 0.3), (30, 3, 1.9), (12, 5, 0.6)], "#78c95a", "#5fb04a", "#9be27a"),
        (910, [(40, 3, 2.6), (22, 4, 0.4), (8, 7, 1.1)], "#5fbd4c", "#4aa23e", "#86d96a"),
    ]
    tree_sets = [
        [(160, 0.8), (690, 0.95), (1240, 0.75), (1600, 0.9)],
        [(420, 1.0), (980, 0.85), (1420, 1.05), (1860, 0.8)],
    ]
    for li, (base, terms, col, col_d, col_l) in enumerate(hills):
        # trees stand on their hill and are drawn first so the hill's edge overlaps their roots
        for (x, k) in tree_sets[li]:
            gy = base + wave(x, terms) + 16
            cols = ("#4fb04a", "#3a8f3f", "#7fd36a") if li == 0 else ("#3f9f45", "#2f7f3a", "#6cc85e")
            doc.add(wrap(x, 120 * k, lambda xx, gy=gy, k=k, cols=cols: tree(xx, gy, k, *cols)))
        d, pts = profile_d(base, terms)
        doc.add(path(d, OUTLINE, OUTLINE, 7))
        doc.add(path(d, col))
        doc.add(path(ridge_d(pts, 8), "none", col_l, 6))
        # soft darker band lower down for depth
        d2, _ = profile_d(base + 120, [(a * 0.6, c, p + 0.8) for (a, c, p) in terms])
        doc.add(path(d2, col_d, extra=' opacity="0.35"'))
        # flowers / grass tufts scattered on the hill
        rnd = random.Random(11 + li)
        for i in range(28):
            x = (i * 1920 / 28 + rnd.uniform(-20, 20)) % W
            y = base + wave(x, terms) + rnd.uniform(60, 200 if li == 0 else 160)
            if rnd.random() < 0.5:
                c = rnd.choice(["#ffffff", "#ffd23f", "#ff8fb8"])
                doc.add(wrap(x, 10, lambda xx, y=y, c=c: circle(xx, y, 6, c) + circle(xx, y, 2.4, "#ff9a3c")))
            else:
                doc.add(wrap(x, 12, lambda xx, y=y: path("M%s %s l4 -12 l4 12 l4 -9 l3 9" % (n(xx - 8), n(y)),
                                                         "none", col_d, 3)))
    return doc
