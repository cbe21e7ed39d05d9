"""Shared pieces for the world tilesets: the same 8 x 4 layout and index
meaning as Spring (see assets/worlds/spring/tiles.md), drawn with each
world's own materials.

A world is described by a Look: body colours (the ground's fill), cap
colours (the band on a top surface: grass, snow, sand, metal lip) and a
few drawing hooks. The outline rules are those of tiles.py: exposed sides
get the outline inset by M, hidden sides none, and every pattern repeats
every 16 or 32 px so neighbouring tiles join.
"""
import math
from svgkit import (OUTLINE, OW, Doc, Shape, Limb, union, path, circle, ellipse, line, group,
                    t_about, poly_d, smooth_d, ellipse_d, rrect_d, star_pts, mix, light, shade, n)
from tiles import TS, M, R, BUTT, DECO_LIFT, GROUND, INNER, region, edge_outline

T = True

GROUND_KINDS = {0: "solid", 1: "solid", 2: "solid", 3: "solid", 4: "solid", 5: "platform", 6: "platform",
                7: "platform", 8: "solid", 9: "solid", 10: "solid", 11: "solid", 12: "solid", 13: "solid",
                14: "solid", 15: "solid", 16: "solid", 17: "solid", 18: "solid"}


def ground_names(cap, body, variant_fill, variant_top):
    """Names of tiles 0-18 with the world's words for the cap and the body."""
    return [
        "%s top-left corner" % cap, "%s top" % cap, "%s top-right corner" % cap,
        "inner corner, %s meets wall on the left" % cap, "inner corner, %s meets wall on the right" % cap,
        "floating platform left end", "floating platform middle", "floating platform right end",
        "%s left edge" % body, "%s fill" % body, "%s right edge" % body,
        "inner corner, bottom-left (underside meets wall)", "inner corner, bottom-right (underside meets wall)",
        "single block", "%s fill with %s (variant)" % (body, variant_fill),
        "%s top with %s (variant)" % (cap, variant_top),
        "%s bottom-left corner" % body, "%s bottom" % body, "%s bottom-right corner" % body,
    ]


# ----------------------------------------------------------------- geometry
def region_pts(ex, bottom=TS, inset=0.0):
    """The solid part of a tile as a convex polygon (corners sampled)."""
    x0 = (M if "l" in ex else 0) + (inset if "l" in ex else 0)
    x1 = (TS - M if "r" in ex else TS) - (inset if "r" in ex else 0)
    y0 = (M if "t" in ex else 0) + (inset if "t" in ex else 0)
    y1 = (bottom - M if "b" in ex else bottom) - (inset if "b" in ex else 0)
    r = max(0.0, R - inset)
    corners = [("tl", (x0 + r, y0 + r), 180), ("tr", (x1 - r, y0 + r), 270),
               ("br", (x1 - r, y1 - r), 0), ("bl", (x0 + r, y1 - r), 90)]
    box = {"tl": (x0, y0), "tr": (x1, y0), "br": (x1, y1), "bl": (x0, y1)}
    pts = []
    for key, c, a0 in corners:
        if key[0] in ex and key[1] in ex:
            for k in range(7):
                a = math.radians(a0 + 15 * k)
                pts.append((c[0] + r * math.cos(a), c[1] + r * math.sin(a)))
        else:
            pts.append(box[key])
    return pts


def clip(subject, clipper):
    """Sutherland-Hodgman: part of polygon `subject` inside convex `clipper`
    (both clockwise in screen coordinates)."""
    out = list(subject)
    m = len(clipper)
    for i in range(m):
        a, b = clipper[i], clipper[(i + 1) % m]
        inp, out = out, []
        if not inp:
            break

        def inside(p):
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

        def cross(p, q):
            dx, dy = q[0] - p[0], q[1] - p[1]
            ex_, ey = b[0] - a[0], b[1] - a[1]
            den = dx * ey - dy * ex_
            t = ((a[0] - p[0]) * ey - (a[1] - p[1]) * ex_) / den
            return (p[0] + dx * t, p[1] + dy * t)
        for j in range(len(inp)):
            p, q = inp[j - 1], inp[j]
            if inside(q):
                if not inside(p):
                    out.append(cross(p, q))
                out.append(q)
            elif inside(p):
                out.append(cross(p, q))
    return out


def clipped(pts, ex, fill, bottom=TS, inset=0.0, extra=""):
    c = clip(pts, region_pts(ex, bottom, inset))
    return path(poly_d(c), fill, extra=extra) if len(c) >= 3 else ""


def fits(ex, box, x, y, rx, ry, mx=6, mtop=4, mbot=8):
    """Is an item of radii rx, ry at (x, y) clear of the exposed edges?"""
    x0, y0, x1, y1 = box
    return not (x - rx < x0 + mx or x + rx > x1 - mx or y - ry < y0 + mtop or y + ry > y1 - mbot)


def sparkle(x, y, r, col="#ffffff", op=1.0):
    return path(poly_d(star_pts(x, y, r, r * 0.3, 4)), col, extra=' opacity="%s"' % n(op) if op < 1 else "")


TERRAIN_NOTE = ("Tiles 32-63 are terrain variants, props and deep-rock features, painted by auto-tiling "
                "(tools/levels/terrain.py; the tileset's terrain set in Tiled follows the same rules).\n")

# ----------------------------------------------------------------- the look of one world
class Look:
    """Default hooks draw a Spring-like tile in the look's colours; worlds
    override the hooks that differ."""
    name = "world"
    body, body_dark, body_light = "#c98445", "#a0623a", "#dc9c5c"
    cap, cap_dark, cap_light = "#7fd34e", "#4ea53a", "#b6ef72"
    lip = None             # colour of the lip under the cap (default cap_dark)
    cap_words = ("grass", "dirt", "stones", "flowers")
    deco_names = [""] * 12
    platform_bottom = 54

    # -- cap: the band along a top surface
    def cap_edge(self, x):
        """Depth of the cap's lower edge below the top at x (periodic in 16 or 32)."""
        ph = (x % 16) / 16.0
        return 17 + 4 * math.sin(ph * 2 * math.pi) ** 2

    def cap_shape(self, ex, box, step=2):
        x0, y0, x1, y1 = box
        left, right = "l" in ex, "r" in ex
        pts = [(x, y0 + self.cap_edge(x)) for x in range(0, TS + 1, step)]
        if left:
            pts = [p for p in pts if p[0] >= x0 + 4]
        if right:
            pts = [p for p in pts if p[0] <= x1 - 4]
        if left:
            top = "M%s %s A%s %s 0 0 1 %s %s" % (n(x0), n(y0 + R), n(R), n(R), n(x0 + R), n(y0))
        else:
            top = "M0 %s" % n(y0)
        if right:
            top += " H%s A%s %s 0 0 1 %s %s" % (n(x1 - R), n(R), n(R), n(x1), n(y0 + R))
            top += " V%s" % n(max(y0 + R, pts[-1][1] + 3))
        else:
            top += " H%s V%s" % (n(TS), n(pts[-1][1]))
        d = top + " " + " ".join("L%s %s" % (n(x), n(y)) for (x, y) in reversed(pts))
        if left:
            d += " L%s %s" % (n(x0), n(max(y0 + R, pts[0][1] + 3)))
        else:
            d += " L0 %s" % n(pts[0][1])
        return d + "Z"

    def cap_band(self, ex, box, variant=False):
        x0, y0, x1, y1 = box
        d = self.cap_shape(ex, box)
        s = group(path(d, self.lip or self.cap_dark), "translate(0 3.5)")
        s += path(d, self.cap)
        left, right = "l" in ex, "r" in ex
        la = x0 + (R * 0.6 if left else 0)
        lb = x1 - (R * 0.6 if right else 0)
        s += path(poly_d([(la, y0 + 4), (lb, y0 + 4), (lb, y0 + 7.5), (la, y0 + 7.5)]), self.cap_light)
        s += self.cap_details(ex, box, variant)
        return s

    def cap_details(self, ex, box, variant):
        return ""

    # -- body
    def pattern(self, ex, box, variant=False, bottom=TS):
        return ""

    def rims(self, ex, box):
        x0, y0, x1, y1 = box
        s = ""
        top = y0 + (R if "t" in ex else 0)
        bot = y1 - (R if "b" in ex else 0)
        if "l" in ex:
            s += path(poly_d([(x0, top), (x0 + 5, top), (x0 + 5, bot), (x0, bot)]), self.body_light)
        if "r" in ex:
            s += path(poly_d([(x1 - 6, top), (x1, top), (x1, bot), (x1 - 6, bot)]), self.body_dark)
        return s

    def bottom_edge(self, x):
        return -1.5 if (x // 8) % 2 == 0 else 2.5

    def bottom_band(self, ex, box):
        x0, y0, x1, y1 = box
        a = x0 + (R if "l" in ex else 0)
        b = x1 - (R if "r" in ex else 0)
        pts = [(a, y1 - 9)]
        for x in range(0, TS + 1, 8):
            if a <= x <= b:
                pts.append((x, y1 - 9 + self.bottom_edge(x)))
        pts += [(b, y1 - 9), (b, y1), (a, y1)]
        s = path(poly_d(pts), self.body_dark)
        if "l" in ex:
            s += path("M%s %s A%s %s 0 0 0 %s %s L%s %s Z" % (n(x0), n(y1 - R), n(R), n(R), n(x0 + R), n(y1),
                                                            n(x0 + R), n(y1 - 9)), self.body_dark)
        if "r" in ex:
            s += path("M%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (n(x1), n(y1 - R), n(R), n(R), n(x1 - R), n(y1),
                                                            n(x1 - R), n(y1 - 9)), self.body_dark)
        return s

    # -- inner corners
    def tuck(self, kind):
        """Where a top surface runs under a wall: the cap tucks in."""
        sx = 1 if kind == "tl" else -1
        ox = 0 if kind == "tl" else TS

        def X(v):
            return ox + sx * v
        d = "M%s 0 L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
            n(X(M)), n(X(M)), n(M + 1), n(X(M + 3)), n(M + 3), n(X(9)), n(M + 4),
            n(X(12)), n(M + 12), n(X(8)), n(M + 19), n(X(0)), n(M + 19))
        s = group(path(d, self.lip or self.cap_dark), "translate(0 3.5)")
        s += path(d, self.cap)
        s += path(poly_d([(X(0), M + 2), (X(3), M + 3), (X(3), M + 6), (X(0), M + 6)]), self.cap_light)
        return s

    def inner_corner(self, kind):
        if kind in ("tl", "tr"):
            sx = 1 if kind == "tl" else -1
            ox = 0 if kind == "tl" else TS

            def X(v):
                return ox + sx * v
            s = self.tuck(kind)
            s += path("M%s 0 L%s %s Q%s %s %s %s" % (n(X(M)), n(X(M)), n(M - 0.5), n(X(M)), n(M), n(X(0)),
                                                     n(M)), "none", OUTLINE, OW, BUTT)
            return s
        sx = 1 if kind == "bl" else -1
        ox = 0 if kind == "bl" else TS

        def X(v):
            return ox + sx * v
        s = path(poly_d([(X(0), TS - M - 9), (X(7), TS - M - 8), (X(M + 5), TS), (X(0), TS)]), self.body_dark)
        s += path("M%s %s Q%s %s %s %s" % (n(X(0)), n(TS - M), n(X(M)), n(TS - M), n(X(M)), n(TS)),
                  "none", OUTLINE, OW, BUTT)
        return s

    # -- platform
    def under(self, ex, box):
        """Things hanging under a floating platform, drawn before its body."""
        x0, y0, x1, y1 = box
        s = ""
        for cx in (16, 48):
            if x0 + 10 < cx < x1 - 10:
                s += ellipse(cx, y1, 7.5, 5.5, self.body_dark, OUTLINE, OW)
        return s

    # -- tiles
    def ground_tile(self, idx):
        ex = GROUND[idx]
        d, box = region(ex)
        s = path(d, self.body)
        s += self.pattern(ex, box, variant=(idx == 14))
        s += self.rims(ex, box)
        if "b" in ex:
            s += self.bottom_band(ex, box)
        if "t" in ex:
            s += self.cap_band(ex, box, variant=(idx == 15))
        if idx in INNER:
            s += self.inner_corner(INNER[idx])
        s += edge_outline(ex, box)
        return s

    def platform_tile(self, kind):
        ex = {"l": "tlb", "m": "tb", "r": "trb"}[kind]
        d, box = region(ex, self.platform_bottom)
        s = self.under(ex, box)
        s += path(d, self.body)
        s += self.pattern(ex, box, bottom=self.platform_bottom)
        s += self.rims(ex, box)
        s += self.cap_band(ex, box)
        s += edge_outline(ex, box)
        return s

    def deco(self, idx):
        return ""

    def tile_body(self, idx):
        if idx in GROUND:
            return self.ground_tile(idx)
        if idx in (5, 6, 7):
            return self.platform_tile({5: "l", 6: "m", 7: "r"}[idx])
        if 19 <= idx <= 30:
            body = self.deco(idx)
            return group(body, "translate(0 %s)" % n(-DECO_LIFT)) if body else ""
        return ""

    def tileset_svg(self):
        import terrain
        doc = Doc(512, 512)
        terrain.add_terrain(doc, self)
        for idx in range(32):
            body = self.tile_body(idx)
            if body:
                doc.add(group(body, "translate(%d %d)" % ((idx % 8) * TS, (idx // 8) * TS)))
        return doc

    def tiles_md(self):
        cap, body, vf, vt = self.cap_words
        names = ground_names(cap, body, vf, vt) + list(self.deco_names) + ["empty"]
        kinds = {"solid": "solid ground", "platform": "solid (floating platform)", "decor": "none (decoration)",
                 "none": "none (left empty)"}
        title = self.name.capitalize()
        lines = ["# %s tileset" % title, "",
                 "`tiles.svg` / `tiles.png`: 512 x 512 px, 8 columns x 8 rows of 64 x 64 px tiles,",
                 "no margin, no spacing. Index = row * 8 + column (0-based, row-major).",
                 "Same layout and index meaning as the Spring tileset (worlds/spring/tiles.md), so a",
                 "level switches worlds by switching the tileset image.",
                 "Generated by `tools/art/worlds.py`; do not edit by hand.", "",
                 "| index | tile | collision |", "| --- | --- | --- |"]
        for i, name in enumerate(names):
            kind = GROUND_KINDS.get(i, "decor" if 19 <= i <= 30 else "none")
            lines.append("| %d | %s | %s |" % (i, name, kinds[kind]))
        import terrain
        lines += terrain.terrain_md_rows()
        lines += ["", TERRAIN_NOTE,
                  "Solid ground: 0-4, 8-18. Floating platform: 5-7 (one tile high; the underside",
                  "ends at about y = %d px of the tile, with small hanging details below)." % self.platform_bottom,
                  "Decoration (no collision, drawn over the background, resting on the tile below):",
                  "19-30. 31 is empty. Joining rules are those of Spring; 23 repeats along the %s," % self.fence_word,
                  "ended by 26 (left) and 27 (right).", ""]
        return "\n".join(lines)

    fence_word = "fence"


# ----------------------------------------------------------------- shared decoration pieces
def fence(kind, wood, wood_d, rail_ys=(30, 46), post="pointed", cap=None, rail_w=3.2, rail_col=None):
    """Fence piece whose rails run to the tile edges so pieces join.
    post: "pointed", "flat", "spear" or "ball"; cap: colour of snow on top."""
    rail_col = rail_col or wood
    s = ""
    x0 = 14 if kind == "l" else 0
    x1 = 50 if kind == "r" else TS
    for y in rail_ys:
        s += path(poly_d([(x0, y - rail_w - 1.8), (x1, y - rail_w - 1.8), (x1, y + rail_w + 1.8),
                          (x0, y + rail_w + 1.8)]), OUTLINE)
        s += path(poly_d([(x0, y - rail_w), (x1, y - rail_w), (x1, y + rail_w), (x0, y + rail_w)]), rail_col)
        s += path(poly_d([(x0, y + rail_w * 0.3), (x1, y + rail_w * 0.3), (x1, y + rail_w), (x0, y + rail_w)]),
                  shade(rail_col, 0.22))
        if cap:
            s += path(poly_d([(x0, y - rail_w), (x1, y - rail_w), (x1, y - rail_w - 1.6), (x0, y - rail_w - 1.6)]),
                      cap)
    posts = {"m": [32], "l": [16], "r": [48]}[kind]
    for x in posts:
        if post == "pointed":
            pts = [(x - 7, 64), (x - 7, 20), (x, 12), (x + 7, 20), (x + 7, 64)]
            s += union(Shape(poly_d(pts), wood, wood_d, (x - 4, 16), 0.9, 0.94))
        elif post == "flat":
            s += union(Shape(rrect_d(x - 7, 14, 14, 50, 3), wood, wood_d, (x - 4, 16), 0.9, 0.94))
        elif post == "spear":
            s += union(Shape(rrect_d(x - 4, 18, 8, 46, 1.5), wood, wood_d, (x - 3, 18), 0.8, 0.96),
                       Shape(poly_d([(x - 6, 20), (x, 6), (x + 6, 20)]), wood, wood_d, (x - 3, 10), 0.85, 0.9))
        elif post == "ball":
            s += union(Shape(rrect_d(x - 5, 18, 10, 46, 2.5), wood, wood_d, (x - 3, 18), 0.84, 0.96),
                       Shape(ellipse_d(x, 14, 7, 7), wood, wood_d, (x - 3, 10), 0.9, 0.86))
            s += circle(x - 2.5, 11.5, 2, light(wood, 0.6))
        if post in ("pointed", "flat"):
            s += line((x - 2, 24), (x - 2, 58), light(wood, 0.4), 2)
            s += circle(x, rail_ys[0], 1.6, OUTLINE) + circle(x, rail_ys[1], 1.6, OUTLINE)
        if cap and post == "pointed":
            s += union(Shape(smooth_d([(x - 8.5, 22, T), (x - 6, 16), (x, 9), (x + 6, 16), (x + 8.5, 22, T),
                                       (x + 3, 20), (x - 3, 23)]), cap, mix(cap, "#8fb4e8", 0.5), (x - 3, 12),
                             0.9, 0.8, ow=2.6))
        if cap and post == "flat":
            s += union(Shape(smooth_d([(x - 9, 17, T), (x - 6, 10), (x + 6, 10), (x + 9, 17, T), (x, 19)]), cap,
                             mix(cap, "#8fb4e8", 0.5), (x - 3, 11), 0.9, 0.8, ow=2.6))
    return s


def signpost(pole, pole_d, board, board_d, snow=None, grain=True):
    s = union(Shape(rrect_d(28, 30, 8, 34, 2), pole, pole_d, (29, 30), 0.9, 0.95))
    arrow = [(8, 12), (44, 12), (58, 23), (44, 34), (8, 34)]
    s += union(Shape(poly_d(arrow), board, board_d, (14, 13), 0.96, 0.82))
    if grain:
        s += line((14, 19), (40, 19), board_d, 2.4) + line((14, 27), (36, 27), board_d, 2.4)
    s += circle(13, 23, 1.8, OUTLINE) + circle(46, 23, 1.8, OUTLINE)
    if snow:
        s += union(Shape(smooth_d([(6, 14, T), (10, 6), (30, 5), (44, 7), (50, 14, T), (36, 12), (20, 15)]),
                         snow, mix(snow, "#8fb4e8", 0.5), (14, 7), 0.94, 0.8, ow=2.6))
    return s


def pebble_row(items):
    s = ""
    for (x, y, rx, ry, col) in items:
        s += union(Shape(ellipse_d(x, y, rx, ry), col, shade(col, 0.2), (x - 2, y - ry), 0.92, 0.8, ow=2.6))
        s += ellipse(x - rx * 0.35, y - ry * 0.4, rx * 0.35, ry * 0.25, light(col, 0.55))
    return s


def blade_tuft(col, col_d, blades=None, tip=None):
    s = ""
    blades = blades or [(18, -18, 26), (26, -6, 34), (32, 4, 40), (40, 12, 30), (46, 20, 22), (24, -26, 18)]
    for (x, lean, h) in blades:
        pts = [(x - 4, 64, T), (x + lean * 0.4, 64 - h * 0.6), (x + lean * 0.5, 64 - h, T), (x + 4, 64, T)]
        s += union(Shape(smooth_d(pts), col, col_d, (x, 64 - h), 0.9, 0.9, ow=2.5))
        if tip:
            tx, ty = x + lean * 0.5, 64 - h
            s += circle(tx - lean * 0.04, ty + 3, 2.2, tip)
    return s


def shine(cx, cy, rx, ry, col, deg=-30):
    return ellipse(cx, cy, rx, ry, col, extra=' transform="%s"' % t_about(cx, cy, deg=deg))


# ----------------------------------------------------------------- level mock-up (for looking only)
MOCKUP = [
    "  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .",
    "  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .",
    "  .  . 22  . 21  .  .  .  .  .  .  .  .  . 29  .  .  .  .  .",
    "  .  .  5  6  6  7  .  .  .  .  .  . 13  .  .  .  .  .  .  .",
    "  .  .  .  .  .  .  .  .  . 25 19 28 20 30 24  .  .  .  .  .",
    "  .  .  .  .  .  .  .  .  .  0  1 15  1  1  1  2  .  .  .  .",
    " 20 26 23 27 24 19 21 30 29  8 14  9  9  9  9 10 22 25 28  .",
    "  1  1 15  1  1  1  1  1  1  3  9  9 14  9  9  4  1  1 15  2",
    "  9  9 14 12 17 17 17 17 17 17 17 17 17 17 11  9  9  9  9 10",
    "  9  9  9 10  .  .  .  .  .  .  .  .  .  .  8  9 14  9  9 10",
    "  9 14  9 10  .  .  .  5  7  .  .  .  .  . 16 17 17 17 17 18",
]


def mockup_grid():
    return [[(-1 if t == "." else int(t)) for t in row.split()] for row in MOCKUP]


def mockup_svg(look, far_doc=None, near_doc=None):
    grid = mockup_grid()
    rows, cols = len(grid), len(grid[0])
    w, h = cols * TS, rows * TS
    doc = Doc(w, h)
    for layer in (far_doc, near_doc):
        if layer is None:
            continue
        k = h / 1080.0
        doc.defs.extend(layer.defs)
        for rep in range(3):
            doc.add(group("".join(layer.body), "translate(%s 0) scale(%s)" % (n(rep * 1920 * k), n(k))))
    for r, row in enumerate(grid):
        for c, idx in enumerate(row):
            if idx >= 0:
                body = look.tile_body(idx)
                if body:
                    doc.add(group(body, "translate(%d %d)" % (c * TS, r * TS)))
    return doc
