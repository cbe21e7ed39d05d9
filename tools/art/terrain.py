"""Terrain tiles 32-63 of every world's tileset: the variants that auto-tiling
spreads over a level so ground is not one repeated slab (top, edge, bottom
and fill variants, deep fill, slope-looking shoulders and undersides, props
and the features set into deep rock: windows, machinery, crystals, fossils).

Each is drawn with the world's Look (groundkit.py), so the variants join the
tiles 0-31 they stand beside. tools/levels/terrain.py holds the rules that
pick them; the names below are the table in each world's tiles.md."""
import math

from svgkit import OUTLINE, OW, Shape, union, path, circle, ellipse, line, group, poly_d, smooth_d, ellipse_d, \
    rrect_d, star_pts, mix, light, shade, n
from tiles import TS, M, BUTT, DECO_LIFT, region, edge_outline

SHADOW = "#3d2a66"

# index -> (name, kind, exposed sides of the ground it stands for)
TERRAIN = {
    32: ("top (variant b)", "solid", "t"), 33: ("top (variant c)", "solid", "t"),
    34: ("left edge (variant)", "solid", "l"), 35: ("right edge (variant)", "solid", "r"),
    36: ("bottom (variant b)", "solid", "b"), 37: ("bottom (variant c)", "solid", "b"),
    38: ("fill (variant c)", "solid", ""), 39: ("fill (variant d)", "solid", ""),
    40: ("fill (variant e)", "solid", ""), 41: ("fill (variant f)", "solid", ""),
    42: ("deep fill", "solid", ""), 43: ("deep fill (variant b)", "solid", ""),
    44: ("deep fill (variant c)", "solid", ""), 45: ("deep fill (variant d)", "solid", ""),
    46: ("deep fill (variant e)", "solid", ""), 47: ("deep fill (variant f)", "solid", ""),
    48: ("slope-looking top-left shoulder (a step up from the left)", "solid", "tl"),
    49: ("slope-looking top-right shoulder (a step down to the right)", "solid", "tr"),
    50: ("slope-looking bottom-left underside", "solid", "bl"),
    51: ("slope-looking bottom-right underside", "solid", "br"),
    52: ("prop: plant", "decor", None), 53: ("prop: lamp post", "decor", None),
    54: ("prop: pot", "decor", None), 55: ("prop: notice board", "decor", None),
    56: ("deep rock feature: window", "solid", ""), 57: ("deep rock feature: porthole", "solid", ""),
    58: ("deep rock feature: machinery", "solid", ""), 59: ("deep rock feature: pipe", "solid", ""),
    60: ("deep rock feature: crystals", "solid", ""), 61: ("deep rock feature: fossil", "solid", ""),
    62: ("deep rock feature: niche with a candle", "solid", ""), 63: ("deep rock feature: vent", "solid", ""),
}

# Per world: the plant's colours and the glow of windows and lamps.
PLANT = {"spring": ("#5fbf4a", "#3e8f3a"), "winter": ("#4fa58f", "#357a72"), "desert": ("#5fb85a", "#3f8f4a"),
         "graveyard": ("#5fb08e", "#3f8070"), "factory": ("#7a8a5a", "#56633e")}
GLOW = {"spring": "#fff1a8", "winter": "#c8f0ff", "desert": "#ffe08a", "graveyard": "#c7a8ff",
        "factory": "#ffd36a"}


def _rand(seed):
    """A small deterministic generator: the same art on every run."""
    state = [seed * 2654435761 % 4294967296 or 1]

    def nxt(lo, hi):
        state[0] = (state[0] * 1103515245 + 12345) % 2147483648
        return lo + (hi - lo) * state[0] / 2147483648.0
    return nxt


def overlay(look, seed, ex, deep=False):
    """Texture over a body: stones, a crack, a light patch, roots or veins;
    kept 6 px inside exposed sides and 3 px inside hidden ones."""
    r = _rand(seed)
    x0 = 9 if "l" in ex else 4
    x1 = 55 if "r" in ex else 60
    y0 = 24 if "t" in ex else 5
    y1 = 50 if "b" in ex else 59
    dark = shade(look.body_dark, 0.15 if deep else 0.0)
    s = ""
    kind = seed % 5
    if kind == 0:       # a cluster of stones
        for _ in range(3):
            rx, ry = r(3.5, 7), r(2.5, 4.5)
            cx, cy = r(x0 + rx, x1 - rx), r(y0 + ry, y1 - ry)
            s += ellipse(cx + 0.8, cy + 1.2, rx, ry, dark) + ellipse(cx, cy, rx, ry, look.body_light)
            s += ellipse(cx - rx * 0.3, cy - ry * 0.35, rx * 0.4, ry * 0.3, light(look.body_light, 0.4))
    elif kind == 1:     # a crack
        pts = [(r(x0, x1), y0)]
        for k in range(1, 5):
            pts.append((min(x1, max(x0, pts[-1][0] + r(-9, 9))), y0 + (y1 - y0) * k / 4))
        s += path(poly_d(pts, False), "none", dark, 2.2, ' stroke-linecap="round"')
        s += path(poly_d([(p[0] + 1.5, p[1]) for p in pts], False), "none", light(look.body, 0.25), 1)
    elif kind == 2:     # a soft light patch with specks
        cx, cy = (x0 + x1) / 2 + r(-6, 6), (y0 + y1) / 2 + r(-6, 6)
        s += ellipse(cx, cy, (x1 - x0) * 0.32, (y1 - y0) * 0.26, look.body_light, extra=' opacity="0.45"')
        for _ in range(6):
            s += circle(r(x0 + 2, x1 - 2), r(y0 + 2, y1 - 2), 1.6, dark)
    elif kind == 3:     # roots (veins, cables: the world's cap colour)
        y = r(y0 + 6, y1 - 6)
        pts = [(x0, y), (x0 + (x1 - x0) * 0.3, y + r(-7, 7)), (x0 + (x1 - x0) * 0.65, y + r(-7, 7)), (x1, y)]
        s += path(smooth_d(pts, False), "none", look.cap_dark, 3, ' stroke-linecap="round"')
        mid = pts[1]
        s += path(poly_d([mid, (mid[0] + 6, min(y1, mid[1] + 9))], False), "none", look.cap_dark, 2,
                  ' stroke-linecap="round"')
    else:               # layered bands
        for k in range(2):
            y = r(y0 + 4, y1 - 4)
            s += path(poly_d([(x0, y), (x1, y + r(-3, 3)), (x1, y + 3), (x0, y + 3.5)]), dark, extra=' opacity="0.7"')
    return s


def body_variant(look, ex, seed, deep=False, pattern_variant=False, texture=True):
    """A ground tile with exposed sides `ex`, drawn as tiles 0-31 are, with
    its own texture; deep fill a shade darker."""
    d, box = region(ex)
    s = path(d, look.body)
    pat = look.pattern(ex, box, variant=pattern_variant)
    if seed % 2 and "l" not in ex and "r" not in ex:
        pat = group(pat, "translate(64 0) scale(-1 1)")  # the texture mirrored: no tile twice the same
    s += pat
    if deep:
        s += path(d, SHADOW, extra=' opacity="0.14"')
    if texture:
        s += overlay(look, seed, ex, deep)
    s += look.rims(ex, box)
    if "b" in ex:
        s += look.bottom_band(ex, box)
    if "t" in ex:
        s += look.cap_band(ex, box, variant=pattern_variant)
    s += edge_outline(ex, box)
    return s


def shoulder(look, side):
    """A top corner cut on the slant, as where a slope meets the ground a
    step below: the cap runs down the slant."""
    def X(v):
        return v if side == "l" else TS - v
    outline = [(X(M), TS), (X(M), 46), (X(40), M), (X(TS), M)]
    body = outline + [(X(TS), TS)]
    s = path(poly_d(body), look.body)
    s += path(poly_d([(X(14), 58), (X(30), 40), (X(52), 50), (X(34), 60)]), look.body_dark, extra=' opacity="0.35"')
    s += ellipse(X(40), 40, 5, 3.5, look.body_light)
    cap = [(X(M + 1), 52), (X(M + 1), 46), (X(40), M + 0.5), (X(TS), M + 0.5), (X(TS), M + 17), (X(44), M + 17),
           (X(M + 1), 60)]
    s += group(path(poly_d(cap), look.lip or look.cap_dark), "translate(0 3.5)")
    s += path(poly_d(cap), look.cap)
    s += path(poly_d([(X(M + 4), 44), (X(39), M + 4), (X(TS), M + 4), (X(TS), M + 7.5), (X(41), M + 7.5),
                      (X(M + 4), 48)]), look.cap_light)
    s += path(poly_d(outline, False), "none", OUTLINE, OW, BUTT)
    return s


def underside(look, side):
    """A bottom corner cut on the slant: an overhang's underside."""
    def X(v):
        return v if side == "l" else TS - v
    outline = [(X(M), 0), (X(M), 22), (X(38), TS - M), (X(TS), TS - M)]
    s = path(poly_d(outline + [(X(TS), 0)]), look.body)
    # the slant would cut the world's texture: an overlay stands in for it
    s += overlay(look, 7 if side == "l" else 11, "b" + side)
    s += path(poly_d([(X(M), 16), (X(M), 22), (X(38), TS - M), (X(TS), TS - M), (X(TS), TS - M - 9),
                      (X(40), TS - M - 9)]), look.body_dark)
    s += path(poly_d(outline, False), "none", OUTLINE, OW, BUTT)
    return s


def prop(look, idx):
    """The props every world adds to its own decorations (drawn on the cell
    above the ground, resting on its bottom)."""
    leaf, leaf_d = PLANT[look.name]
    glow = GLOW[look.name]
    if idx == 52:   # plant
        s = ""
        for (x, h, lean) in ((24, 30, -8), (34, 40, 2), (44, 28, 9)):
            s += union(Shape(smooth_d([(x - 4, 64, True), (x + lean * 0.5, 64 - h * 0.6), (x + lean, 64 - h, True),
                                       (x + 4, 64, True)]), leaf, leaf_d, (x, 64 - h), 0.9, 0.9, ow=2.5))
        s += union(Shape(ellipse_d(34, 24, 6, 6), glow, shade(glow, 0.3), (32, 21), 0.9, 0.9, ow=2.4))
        return s
    if idx == 53:   # lamp post
        s = union(Shape(rrect_d(29, 22, 6, 42, 2), "#5a5068", "#3f3850", (30, 22), 0.9, 0.96),
                  Shape(rrect_d(22, 8, 20, 18, 5), glow, shade(glow, 0.3), (26, 10), 0.9, 0.86))
        s += path(rrect_d(20, 5, 24, 5, 2), "#5a5068", OUTLINE, 2)
        s += circle(32, 17, 4, "#ffffff", extra=' opacity="0.7"')
        return s
    if idx == 54:   # pot
        pot, pot_d = mix(look.body, "#c86a3a", 0.5), shade(mix(look.body, "#c86a3a", 0.5), 0.3)
        s = union(Shape(smooth_d([(18, 40, True), (46, 40, True), (43, 64, True), (21, 64, True)]), pot, pot_d,
                        (24, 42), 0.92, 0.9),
                  Shape(rrect_d(15, 34, 34, 8, 3), pot, pot_d, (18, 35), 0.96, 0.8))
        for (x, h) in ((26, 14), (32, 20), (38, 12)):
            s += union(Shape(ellipse_d(x, 34 - h / 2, 4, h / 2), leaf, leaf_d, (x - 1, 34 - h), 0.9, 0.9, ow=2.2))
        return s
    if idx == 55:   # notice board with a few lines on it
        wood, wood_d = "#b07a4a", "#7f5233"
        s = union(Shape(rrect_d(16, 40, 5, 24, 1.5), wood, wood_d, (17, 40), 0.9, 0.96),
                  Shape(rrect_d(43, 40, 5, 24, 1.5), wood, wood_d, (44, 40), 0.9, 0.96),
                  Shape(rrect_d(10, 18, 44, 26, 3), wood, wood_d, (14, 20), 0.96, 0.86))
        s += path(rrect_d(15, 22, 34, 18, 2), "#f3ead2")
        for y in (27, 31, 35):
            s += line((19, y), (45 - (y % 3) * 3, y), "#8a7a6a", 1.6)
        return s
    return ""


def feature(look, idx):
    """Things set into deep rock, for the walls of shafts that wide screens
    show: on a deep fill base, never where the character can reach."""
    s = body_variant(look, "", idx, deep=True, texture=False)
    glow = GLOW[look.name]
    frame, frame_d = shade(look.body_dark, 0.25), shade(look.body_dark, 0.45)
    if idx == 56:   # window
        d = "M18 52 V28 A14 14 0 0 1 46 28 V52 Z"
        s += path(d, frame, OUTLINE, 5)
        s += path("M22 50 V29 A10 10 0 0 1 42 29 V50 Z", glow)
        s += path("M22 50 V40 L42 30 V50 Z", shade(glow, 0.12))
        s += line((32, 19), (32, 50), frame, 3) + line((22, 36), (42, 36), frame, 3)
    elif idx == 57:  # porthole
        # glass, not the glow: a round light in a wall would read as a coin
        s += circle(32, 32, 17, frame, OUTLINE, 4) + circle(32, 32, 11, "#8ec9e8")
        s += path("M22 36 A11 11 0 0 0 40 40 L24 26 Z", "#6aa6cf")
        s += ellipse(28, 28, 4, 2.5, "#ffffff", extra=' opacity="0.6"')
        for k in range(8):
            a = math.radians(k * 45)
            s += circle(32 + 14 * math.cos(a), 32 + 14 * math.sin(a), 1.4, light(frame, 0.4))
    elif idx == 58:  # machinery: two meshing wheels
        for (cx, cy, rad, teeth, deg) in ((25, 28, 13, 8, 0), (42, 42, 10, 6, 15)):
            pts = []
            for i in range(teeth * 4):
                a = math.radians(deg + i * 360.0 / (teeth * 4))
                rr = rad if (i % 4) in (1, 2) else rad * 0.78
                pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
            s += union(Shape(poly_d(pts), light(frame, 0.3), frame, (cx - 3, cy - 3), 0.92, 0.9, ow=2.5))
            s += circle(cx, cy, rad * 0.3, frame_d)
    elif idx == 59:  # pipe across the rock, flanged
        s += path(rrect_d(0, 24, 64, 16, 0), frame, OUTLINE, 2.5)
        s += path(rrect_d(0, 27, 64, 4, 0), light(frame, 0.35))
        for x in (12, 52):
            s += path(rrect_d(x - 4, 20, 8, 24, 2), frame_d, OUTLINE, 2.5)
        s += circle(32, 32, 6, "#d84a3a", OUTLINE, 2) + line((26, 32), (38, 32), OUTLINE, 1.5)
    elif idx == 60:  # crystals
        for (cx, h, w, deg) in ((24, 26, 6, -16), (38, 32, 7, 10), (46, 18, 4.5, 30)):
            pts = [(cx - w, 54), (cx - w, 54 - h + w), (cx, 54 - h), (cx + w, 54 - h + w), (cx + w, 54)]
            body = union(Shape(poly_d(pts), glow, shade(glow, 0.35), (cx - w * 0.5, 54 - h), 0.7, 0.96, ow=2.4))
            body += line((cx - w * 0.4, 50), (cx - w * 0.4, 56 - h + w), "#ffffff", 1.5)
            s += group(body, "rotate(%s %s 54)" % (n(deg), n(cx)))
    elif idx == 61:  # fossil: a coiled shell
        pts = []
        for k in range(60):
            a = k * 0.22
            rr = 2 + a * 2.6
            pts.append((32 + rr * math.cos(a), 32 + rr * math.sin(a)))
        s += circle(32, 32, 17, light(look.body, 0.2), frame_d, 2.2)
        s += path(poly_d(pts, False), "none", frame_d, 2.2, ' stroke-linecap="round"')
    elif idx == 62:  # niche with a candle
        s += path("M20 54 V32 A12 12 0 0 1 44 32 V54 Z", frame_d, OUTLINE, 3)
        s += path(rrect_d(28, 40, 8, 14, 1.5), "#f3ead2", OUTLINE, 2)
        s += path(poly_d(star_pts(32, 34, 5, 2, 4)), glow)
        s += circle(32, 33, 7, glow, extra=' opacity="0.35"')
    elif idx == 63:  # vent grille
        s += path(rrect_d(14, 18, 36, 28, 3), frame, OUTLINE, 3)
        for y in (23, 30, 37):
            s += path(rrect_d(18, y, 28, 4, 2), frame_d)
        for (x, y) in ((17, 21), (47, 21), (17, 43), (47, 43)):
            s += circle(x, y, 1.3, light(frame, 0.5))
    return s


def spring_look():
    """Spring draws with tiles.py's own functions; a Look around them lets
    the variants share the code of the other worlds."""
    import tiles
    from groundkit import Look

    class Spring(Look):
        name = "spring"

        def pattern(self, ex, box, variant=False, bottom=TS):
            return tiles.dirt(ex, box, extra_stones=variant)

        def rims(self, ex, box):
            return ""  # tiles.dirt draws them

        def bottom_band(self, ex, box):
            return ""  # and the bottom band

        def cap_band(self, ex, box, variant=False):
            return tiles.grass(ex, box, flowers=variant)
    return Spring()


def terrain_tile(look, idx):
    name, kind, ex = TERRAIN[idx]
    # Variants with the world's own variant texture carry no overlay, and
    # some carry none at all: a wall of busy tiles is as dull as a flat one.
    plain = idx in (33, 37, 39, 41, 42, 43)
    if 32 <= idx <= 41:
        return body_variant(look, ex, idx, pattern_variant=idx in (33, 37, 39), texture=not plain)
    if 42 <= idx <= 47:
        return body_variant(look, "", idx, deep=True, texture=not plain)
    if idx in (48, 49):
        return shoulder(look, "l" if idx == 48 else "r")
    if idx in (50, 51):
        return underside(look, "l" if idx == 50 else "r")
    if 52 <= idx <= 55:
        body = prop(look, idx)
        return group(body, "translate(0 %s)" % n(-DECO_LIFT)) if body else ""
    return feature(look, idx)


def add_terrain(doc, look):
    """Draws tiles 32-63 into the lower half of a 512 x 512 tileset."""
    for idx in TERRAIN:
        body = terrain_tile(look, idx)
        if body:
            doc.add(group(body, "translate(%d %d)" % ((idx % 8) * TS, (idx // 8) * TS)))


def terrain_md_rows():
    kinds = {"solid": "solid ground", "decor": "none (decoration)"}
    return ["| %d | %s | %s |" % (i, name, kinds[kind]) for i, (name, kind, _) in sorted(TERRAIN.items())]
