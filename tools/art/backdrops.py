"""Parallax backdrops for Winter, Desert, Graveyard and Factory.

Each layer is 1920 x 1080 and tiles horizontally: profiles are sums of
whole sine periods over the width and items that cross an edge are drawn
again one width away. Far layers are paler and have no outline; near
layers are outlined and leave the sky transparent."""
import math
import random
from svgkit import (OUTLINE, Doc, Shape, Limb, union, path, circle, ellipse, line, group, t_about, poly_d,
                    smooth_d, ellipse_d, rrect_d, star_pts, mix, light, shade, n)
from tiles import W, H, wave, profile_d, ridge_d, wrap, cloud

T = True


def sky(doc, stops):
    g = doc.linear(0, 0, 0, H, stops)
    doc.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (W, H, g))


def outlined_hill(d, pts, col):
    """A hill filled in `col` with the outline along its top only (no
    outline down the layer's left and right edges, so copies join)."""
    return path(ridge_d(pts, 0), "none", OUTLINE, 7) + path(d, col)


def glow(doc, x, y, r, col, op=0.9):
    g = doc.radial(x, y, r, [(0, col, op), (0.4, col, op * 0.5), (1, col, 0)])
    return circle(x, y, r, g)


def spread(count, seed, jitter=30):
    """x positions spread over the width, with a little jitter."""
    rnd = random.Random(seed)
    return [(i * W / count + rnd.uniform(-jitter, jitter)) % W for i in range(count)], rnd


# ======================================================================= shared items
def pine(x, gy, k, col, col_d, snow=None, snow_d=None, outline=True):
    trunk = Shape(rrect_d(x - 8 * k, gy - 40 * k, 16 * k, 46 * k, 4 * k), "#8a5a36", "#6a4228",
                  (x - 5 * k, gy - 40 * k), 0.8, 0.98, outline=outline)
    s = union(trunk)
    tiers = [(gy - 30 * k, 78, 70), (gy - 82 * k, 62, 62), (gy - 128 * k, 44, 56)]
    for (yb, w, h) in tiers:
        w, h = w * k, h * k
        pts = [(x - w, yb, T), (x - w * 0.3, yb - h * 0.6), (x, yb - h - 14 * k, T), (x + w * 0.3, yb - h * 0.6),
               (x + w, yb, T), (x + w * 0.5, yb + 6 * k), (x, yb + 2 * k), (x - w * 0.5, yb + 6 * k)]
        if outline:
            s += union(Shape(smooth_d(pts), col, col_d, (x - w * 0.3, yb - h), 0.94, 0.84))
        else:
            s += path(smooth_d(pts), col)
        if snow:
            sp = [(x - w * 0.62, yb - h * 0.38, T), (x - w * 0.2, yb - h * 0.8), (x, yb - h - 13 * k, T),
                  (x + w * 0.2, yb - h * 0.8), (x + w * 0.62, yb - h * 0.38, T), (x + w * 0.25, yb - h * 0.5),
                  (x, yb - h * 0.42), (x - w * 0.25, yb - h * 0.5)]
            if outline:
                s += union(Shape(smooth_d(sp), snow, snow_d, (x - w * 0.2, yb - h), 0.92, 0.8))
            else:
                s += path(smooth_d(sp), snow)
    return s


def saguaro(x, gy, k, col="#5fb85a", col_d="#3f8f4a", col_l="#8fd87a", outline=True):
    w = 30 * k
    h = 210 * k
    limbs = [Limb([(x - w * 0.5, gy - h * 0.42), (x - w * 1.5, gy - h * 0.42), (x - w * 1.6, gy - h * 0.72)],
                  w * 0.62, col),
             Limb([(x + w * 0.5, gy - h * 0.55), (x + w * 1.4, gy - h * 0.55), (x + w * 1.5, gy - h * 0.82)],
                  w * 0.62, col)]
    body = Shape(rrect_d(x - w / 2, gy - h, w, h + 6 * k, w / 2), col, col_d, (x - w * 0.2, gy - h), 0.8, 0.97)
    if outline:
        s = union(*(limbs + [body]))
        s += line((x - w * 0.15, gy - h + 16 * k), (x - w * 0.15, gy - 10 * k), col_l, 4 * k)
        s += line((x + w * 0.2, gy - h + 18 * k), (x + w * 0.2, gy - 10 * k), col_d, 3 * k)
    else:
        s = "".join(l.fill() for l in limbs) + path(body.d, col)
    return s


def dead_tree(x, gy, k, col="#6a5068", outline=True):
    ow = 3.5 if outline else 0
    branches = [
        ([(x, gy + 6 * k), (x, gy - 80 * k), (x - 30 * k, gy - 140 * k), (x - 50 * k, gy - 170 * k)], 22),
        ([(x, gy - 70 * k), (x + 30 * k, gy - 120 * k), (x + 66 * k, gy - 150 * k)], 15),
        ([(x - 24 * k, gy - 128 * k), (x - 64 * k, gy - 134 * k), (x - 80 * k, gy - 120 * k)], 9),
        ([(x + 26 * k, gy - 114 * k), (x + 24 * k, gy - 160 * k), (x + 36 * k, gy - 184 * k)], 9),
        ([(x + 50 * k, gy - 140 * k), (x + 74 * k, gy - 128 * k)], 6),
    ]
    limbs = [Limb(pts, wd * k, col, ow=ow) for (pts, wd) in branches]
    s = union(*limbs) if outline else "".join(l.fill() for l in limbs)
    trunk = smooth_d([(x - 22 * k, gy + 8 * k, T), (x - 12 * k, gy - 10 * k), (x - 10 * k, gy - 60 * k),
                      (x + 10 * k, gy - 60 * k), (x + 12 * k, gy - 10 * k), (x + 22 * k, gy + 8 * k, T)])
    if outline:
        s += union(Shape(trunk, col, shade(col, 0.3), (x - 6 * k, gy - 60 * k), 0.8, 0.96))
        s += ellipse(x + 2 * k, gy - 36 * k, 4 * k, 6 * k, OUTLINE)
    else:
        s += path(trunk, col)
    return s


def tombstone(x, gy, k, col="#b3a8cc", col_d="#7f739e", cross=False, outline=True):
    if cross:
        w, h, a = 10 * k, 74 * k, 26 * k
        pts = [(x - w, gy), (x - w, gy - h + 36 * k), (x - a, gy - h + 36 * k), (x - a, gy - h + 18 * k),
               (x - w, gy - h + 18 * k), (x - w, gy - h), (x + w, gy - h), (x + w, gy - h + 18 * k),
               (x + a, gy - h + 18 * k), (x + a, gy - h + 36 * k), (x + w, gy - h + 36 * k), (x + w, gy)]
        d = poly_d(pts)
    else:
        w, h = 30 * k, 70 * k
        d = smooth_d([(x - w, gy + 4 * k, T), (x - w, gy - h + w * 0.9), (x - w * 0.6, gy - h + 4 * k),
                      (x, gy - h - 4 * k), (x + w * 0.6, gy - h + 4 * k), (x + w, gy - h + w * 0.9),
                      (x + w, gy + 4 * k, T)])
    if not outline:
        return path(d, col)
    s = union(Shape(d, col, col_d, (x - w * 0.4, gy - h), 0.9, 0.93))
    if not cross:
        s += line((x, gy - h + 18 * k), (x, gy - h + 44 * k), col_d, 5 * k)
        s += line((x - 9 * k, gy - h + 27 * k), (x + 9 * k, gy - h + 27 * k), col_d, 5 * k)
    return s


def lantern(doc, x, gy, k):
    s = glow(doc, x, gy - 150 * k, 110 * k, "#ffd86a", 0.55)
    s += union(Shape(rrect_d(x - 5 * k, gy - 130 * k, 10 * k, 136 * k, 3 * k), "#5a5070", "#3d3552",
                     (x - 3 * k, gy - 130 * k), 0.8, 0.98))
    s += union(Shape(rrect_d(x - 22 * k, gy - 176 * k, 44 * k, 46 * k, 8 * k), "#3d3552", None, None))
    s += path(rrect_d(x - 16 * k, gy - 170 * k, 32 * k, 34 * k, 5 * k), "#ffd86a")
    s += path(rrect_d(x - 12 * k, gy - 166 * k, 12 * k, 14 * k, 4 * k), "#fff6c8")
    s += union(Shape(poly_d([(x - 30 * k, gy - 174 * k), (x, gy - 198 * k), (x + 30 * k, gy - 174 * k)]), "#5a5070",
                     "#3d3552", (x - 8 * k, gy - 192 * k), 0.9, 0.8))
    return s


def mesa(x, base, w, h, col, top_col):
    pts = [(x - w, base), (x - w * 0.78, base - h * 0.6), (x - w * 0.7, base - h), (x + w * 0.66, base - h),
           (x + w * 0.74, base - h * 0.55), (x + w, base)]
    s = path(smooth_d([(p[0], p[1], T) for p in pts]), col)
    s += path(poly_d([(x - w * 0.7, base - h), (x + w * 0.66, base - h), (x + w * 0.68, base - h + 12),
                      (x - w * 0.72, base - h + 12)]), top_col)
    s += path(poly_d([(x + w * 0.2, base - h + 12), (x + w * 0.68, base - h + 12), (x + w * 0.74,
                      base - h * 0.55), (x + w, base), (x + w * 0.4, base)]), shade(col, 0.12))
    return s


def gear_shape(cx, cy, r, teeth, col, hole_col=None, deg=0):
    pts = []
    for i in range(teeth * 4):
        a = math.radians(deg + i * 360.0 / (teeth * 4))
        rr = r if (i % 4) in (1, 2) else r * 0.84
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    s = path(poly_d(pts), col)
    if hole_col:
        s += circle(cx, cy, r * 0.3, hole_col)
    return s


def snowflakes(doc, seed, count, y0, y1, op):
    rnd = random.Random(seed)
    s = ""
    for _ in range(count):
        x = rnd.uniform(8, W - 8)
        y = rnd.uniform(y0, y1)
        s += circle(x, y, rnd.uniform(2, 5), "#ffffff")
    doc.add(group(s, opacity=op))


# ======================================================================= Winter
def winter_far():
    doc = Doc(W, H)
    sky(doc, [(0, "#6fa8e8"), (0.5, "#aed0f4"), (1, "#eef6ff")])
    doc.add(glow(doc, 560, 240, 240, "#ffffff", 0.8), circle(560, 240, 60, "#fbfdff"))
    for (x, y, k, op) in ((260, 160, 1.1, 0.9), (900, 110, 0.8, 0.85), (1320, 230, 1.3, 0.9), (1760, 140, 0.9,
                                                                                           0.85)):
        doc.add(group(wrap(x, 130 * k, lambda xx, y=y, k=k: cloud(xx, y, k, "#ffffff", "#d6e6f8")), opacity=op))
    # snowy peaks
    for (x, w, h, col) in ((120, 300, 380, "#a9c0e6"), (600, 260, 300, "#b4c9ec"), (1000, 340, 420, "#a9c0e6"),
                           (1480, 280, 330, "#b4c9ec"), (1820, 240, 280, "#a9c0e6")):
        def peak(xx, w=w, h=h, col=col):
            base = 720
            s = path(poly_d([(xx - w, base), (xx, base - h), (xx + w, base)]), col)
            s += path(poly_d([(xx, base - h), (xx + w, base), (xx + w * 0.3, base)]), shade(col, 0.1))
            ch = h * 0.34
            cap = [(xx, base - h), (xx + w * ch / h, base - h + ch)] + [
                (xx + w * ch / h * (1 - 2 * i / 6.0), base - h + ch + (12 if i % 2 else -2)) for i in range(1, 6)] + [
                (xx - w * ch / h, base - h + ch)]
            s += path(poly_d(cap), "#f4f9ff")
            return s
        doc.add(wrap(x, w, peak))
    layers = [(700, [(40, 3, 0.4), (22, 7, 1.3)], "#cfe0f6"), (790, [(34, 2, 1.1), (16, 5, 0.2)], "#dde9f8")]
    for li, (base, terms, col) in enumerate(layers):
        d, pts = profile_d(base, terms)
        if li == 1:
            xs, rnd = spread(22, 5)
            for x in xs:
                gy = base + wave(x, terms) + 14
                k = rnd.uniform(0.35, 0.5)
                doc.add(wrap(x, 80 * k, lambda xx, gy=gy, k=k: pine(xx, gy, k, "#8fb8cc", None, "#e6f0fa",
                                                                     outline=False)))
        doc.add(path(d, col))
        doc.add(path(ridge_d(pts, 4), "none", "#ffffff", 6))
    doc.add(path("M0 860 H%d V%d H0Z" % (W, H), "#dde9f8"))
    snowflakes(doc, 3, 90, 20, 1000, 0.55)
    return doc


def winter_near():
    doc = Doc(W, H)
    hills = [(780, [(54, 2, 0.3), (26, 3, 1.9), (10, 5, 0.6)], "#eaf3ff", "#c4d8f2"),
             (920, [(40, 3, 2.6), (20, 4, 0.4), (8, 7, 1.1)], "#f6faff", "#d0e1f6")]
    trees = [[(150, 0.85), (520, 1.0), (760, 0.7), (1250, 0.9), (1640, 1.05)],
             [(380, 1.05), (1010, 0.9), (1450, 1.1), (1880, 0.85)]]
    for li, (base, terms, col, col_d) in enumerate(hills):
        for (x, k) in trees[li]:
            gy = base + wave(x, terms) + 18
            cols = ("#3f9f7a", "#2c7a64") if li == 0 else ("#358f70", "#236a58")
            doc.add(wrap(x, 90 * k, lambda xx, gy=gy, k=k, cols=cols: pine(xx, gy, k * 1.1, cols[0], cols[1],
                                                                            "#f6faff", "#c4d8f2")))
        d, pts = profile_d(base, terms)
        doc.add(outlined_hill(d, pts, col))
        doc.add(path(ridge_d(pts, 7), "none", "#ffffff", 6))
        d2, _ = profile_d(base + 110, [(a * 0.6, c, p + 0.8) for (a, c, p) in terms])
        doc.add(path(d2, col_d, extra=' opacity="0.45"'))
        rnd = random.Random(21 + li)
        for i in range(26):
            x = (i * W / 26 + rnd.uniform(-20, 20)) % W
            y = base + wave(x, terms) + rnd.uniform(50, 170)
            if rnd.random() < 0.6:
                doc.add(wrap(x, 8, lambda xx, y=y: path(poly_d(star_pts(xx, y, 7, 2, 4)), "#ffffff")))
            else:
                doc.add(wrap(x, 16, lambda xx, y=y: ellipse(xx, y, 14, 4, col_d, extra=' opacity="0.7"')))
    return doc


# ======================================================================= Desert
def desert_far():
    doc = Doc(W, H)
    sky(doc, [(0, "#58b2f0"), (0.45, "#a6daf4"), (0.75, "#ffe6b8"), (1, "#ffd49a")])
    doc.add(glow(doc, 1380, 230, 300, "#fff2b0", 0.95), circle(1380, 230, 80, "#fff6cc"))
    for (x, y, w) in ((300, 150, 170), (820, 230, 120), (1700, 120, 150), (1100, 90, 90)):
        doc.add(wrap(x, w, lambda xx, y=y, w=w: ellipse(xx, y, w, 16, "#ffffff", extra=' opacity="0.6"') +
                     ellipse(xx + w * 0.3, y - 14, w * 0.5, 14, "#ffffff", extra=' opacity="0.6"')))
    for (x, w, h, col) in ((220, 200, 220, "#e8b894"), (760, 140, 160, "#ecc0a0"), (1160, 260, 250, "#e8b894"),
                           (1640, 170, 180, "#ecc0a0")):
        doc.add(wrap(x, w, lambda xx, w=w, h=h, col=col: mesa(xx, 720, w, h, col, light(col, 0.3))))
    layers = [(700, [(30, 2, 0.4), (16, 5, 1.3)], "#f2c890"), (780, [(40, 3, 1.1), (14, 7, 0.2)], "#f4cf96")]
    for li, (base, terms, col) in enumerate(layers):
        d, pts = profile_d(base, terms)
        doc.add(path(d, col))
        doc.add(path(ridge_d(pts, 4), "none", light(col, 0.4), 5))
        if li == 1:
            xs, rnd = spread(10, 9, 60)
            for x in xs:
                gy = base + wave(x, terms) + 20
                k = rnd.uniform(0.3, 0.45)
                doc.add(wrap(x, 60 * k, lambda xx, gy=gy, k=k: saguaro(xx, gy, k, "#d0b078", outline=False)))
    doc.add(path("M0 860 H%d V%d H0Z" % (W, H), "#f4cf96"))
    return doc


def desert_near():
    doc = Doc(W, H)
    dunes = [(790, [(50, 2, 0.3), (24, 3, 1.9), (10, 5, 0.6)], "#f6cc84", "#e6ac62", "#fff0c0"),
             (930, [(36, 3, 2.6), (20, 4, 0.4), (8, 7, 1.1)], "#ffd992", "#ebb56a", "#fff4d0")]
    cacti = [[(200, 0.9), (880, 0.75), (1500, 1.0)], [(560, 1.0), (1220, 0.85), (1800, 0.95)]]
    for li, (base, terms, col, col_d, col_l) in enumerate(dunes):
        for (x, k) in cacti[li]:
            gy = base + wave(x, terms) + 20
            doc.add(wrap(x, 70 * k, lambda xx, gy=gy, k=k: saguaro(xx, gy, k)))
        rnd = random.Random(31 + li)
        for x in (rnd.uniform(0, W) for _ in range(3)):
            gy = base + wave(x, terms) + 12
            doc.add(wrap(x, 50, lambda xx, gy=gy: union(Shape(smooth_d([(xx - 46, gy + 10, T), (xx - 40, gy - 20),
                                                                        (xx - 6, gy - 40), (xx + 36, gy - 24),
                                                                        (xx + 46, gy + 10, T)]), "#e8a464",
                                                              "#c07740", (xx - 20, gy - 36), 0.94, 0.8))))
        d, pts = profile_d(base, terms)
        doc.add(outlined_hill(d, pts, col))
        doc.add(path(ridge_d(pts, 7), "none", col_l, 6))
        for j in range(3):
            d2 = ridge_d(pts, 60 + j * 45)
            doc.add(path(d2, "none", col_d, 4, ' opacity="0.55"'))
        for i in range(14):
            x = (i * W / 14 + rnd.uniform(-30, 30)) % W
            y = base + wave(x, terms) + rnd.uniform(40, 160)
            doc.add(wrap(x, 10, lambda xx, y=y: ellipse(xx, y, 6, 4, "#c98a58") + ellipse(xx - 2, y - 1.5, 2.4, 1.4,
                                                                                             "#f4d0a0")))
    return doc


# ======================================================================= Graveyard
def graveyard_far():
    doc = Doc(W, H)
    sky(doc, [(0, "#241a48"), (0.5, "#43307a"), (0.85, "#7a5aae"), (1, "#9a78c4")])
    rnd = random.Random(4)
    stars = ""
    for _ in range(110):
        x, y = rnd.uniform(8, W - 8), rnd.uniform(10, 640)
        r = rnd.uniform(1.2, 3)
        stars += circle(x, y, r, "#fff6d8")
    for _ in range(14):
        x, y = rnd.uniform(20, W - 20), rnd.uniform(20, 560)
        stars += path(poly_d(star_pts(x, y, 9, 2.2, 4)), "#fff6d8")
    doc.add(group(stars, opacity=0.85))
    doc.add(glow(doc, 1360, 250, 280, "#fff0c0", 0.5))
    doc.add(circle(1360, 250, 110, "#fff3c8"), circle(1320, 220, 22, "#f0e0a8"), circle(1400, 290, 16, "#f0e0a8"),
            circle(1396, 200, 11, "#f0e0a8"), circle(1330, 300, 9, "#f0e0a8"))
    for (x, y, w) in ((360, 200, 180), (900, 320, 140), (1700, 420, 160)):
        doc.add(wrap(x, w, lambda xx, y=y, w=w: ellipse(xx, y, w, 18, "#6a58a0", extra=' opacity="0.55"') +
                     ellipse(xx - w * 0.3, y - 14, w * 0.5, 16, "#6a58a0", extra=' opacity="0.55"')))
    d, pts = profile_d(690, [(50, 2, 0.4), (24, 5, 1.3), (10, 9, 2.0)])
    doc.add(path(d, "#4a3a82"))
    # a small chapel on the far hill, with lit windows
    cx = 620
    gy = 690 + wave(cx, [(50, 2, 0.4), (24, 5, 1.3), (10, 9, 2.0)]) + 10
    chapel = path(poly_d([(cx - 90, gy), (cx - 90, gy - 110), (cx - 30, gy - 150), (cx + 30, gy - 110),
                          (cx + 30, gy)]), "#3a2c6a")
    chapel += path(poly_d([(cx + 30, gy), (cx + 30, gy - 180), (cx + 55, gy - 250), (cx + 80, gy - 180),
                           (cx + 80, gy)]), "#3a2c6a")
    chapel += path(rrect_d(cx - 66, gy - 90, 18, 30, 9), "#ffd86a") + path(rrect_d(cx - 20, gy - 90, 18, 30, 9),
                                                                          "#ffd86a")
    chapel += path(rrect_d(cx + 46, gy - 170, 18, 26, 9), "#ffd86a")
    chapel += line((cx + 55, gy - 250), (cx + 55, gy - 280), "#3a2c6a", 6) + line((cx + 44, gy - 268),
                                                                                  (cx + 66, gy - 268), "#3a2c6a", 6)
    doc.add(chapel)
    terms2 = [(36, 3, 2.2), (18, 5, 0.9), (8, 8, 1.7)]
    d, pts = profile_d(800, terms2)
    xs, rnd = spread(9, 12, 80)
    for i, x in enumerate(xs):
        gy = 800 + wave(x, terms2) + 16
        if i % 3 == 0:
            doc.add(wrap(x, 90, lambda xx, gy=gy: dead_tree(xx, gy, 0.8, "#3f3070", outline=False)))
        else:
            doc.add(wrap(x, 40, lambda xx, gy=gy, c=(i % 2 == 0): tombstone(xx, gy, 0.6, "#3f3070", cross=c,
                                                                               outline=False)))
    doc.add(path(d, "#3f3070"))
    doc.add(path(ridge_d(pts, 4), "none", "#5f4c94", 5))
    doc.add(path("M0 900 H%d V%d H0Z" % (W, H), "#3f3070"))
    return doc


def graveyard_near():
    doc = Doc(W, H)
    hills = [(800, [(50, 2, 0.3), (26, 3, 1.9), (10, 5, 0.6)], "#4f3f78", "#3a2d5e", "#5fb08e"),
             (930, [(36, 3, 2.6), (20, 4, 0.4), (8, 7, 1.1)], "#5a4784", "#433466", "#6cc09a")]
    items = [[("tree", 180, 1.0), ("stone", 470, 1.0), ("lantern", 720, 1.0), ("cross", 960, 1.0),
              ("tree", 1300, 0.85), ("stone", 1600, 0.9)],
             [("lantern", 300, 1.0), ("cross", 560, 1.1), ("stone", 880, 1.1), ("tree", 1120, 1.05),
              ("lantern", 1500, 0.9), ("stone", 1780, 1.0)]]
    for li, (base, terms, col, col_d, moss) in enumerate(hills):
        for (kind, x, k) in items[li]:
            gy = base + wave(x, terms) + 18
            if kind == "tree":
                doc.add(wrap(x, 100 * k, lambda xx, gy=gy, k=k: dead_tree(xx, gy, k * 1.2)))
            elif kind == "lantern":
                doc.add(wrap(x, 120 * k, lambda xx, gy=gy, k=k: lantern(doc, xx, gy, k)))
            else:
                doc.add(wrap(x, 40 * k, lambda xx, gy=gy, k=k, c=(kind == "cross"): tombstone(xx, gy, k * 1.1,
                                                                                                 cross=c)))
        d, pts = profile_d(base, terms)
        doc.add(outlined_hill(d, pts, col))
        doc.add(path(ridge_d(pts, 6), "none", moss, 12))
        d2, _ = profile_d(base + 120, [(a * 0.6, c, p + 0.8) for (a, c, p) in terms])
        doc.add(path(d2, col_d, extra=' opacity="0.5"'))
        rnd = random.Random(41 + li)
        for i in range(22):
            x = (i * W / 22 + rnd.uniform(-20, 20)) % W
            y = base + wave(x, terms) + rnd.uniform(50, 170)
            c = rnd.choice(["#c79bff", "#8fd3ff", "#ff9ad0"])
            if rnd.random() < 0.5:
                doc.add(wrap(x, 10, lambda xx, y=y, c=c: circle(xx, y, 6, c) + circle(xx, y, 2.4, "#fff3a8")))
            else:
                doc.add(wrap(x, 12, lambda xx, y=y: path("M%s %s l4 -12 l4 12 l4 -9 l3 9" % (n(xx - 8), n(y)),
                                                         "none", moss, 3)))
    return doc


# ======================================================================= Factory
def factory_far():
    doc = Doc(W, H)
    sky(doc, [(0, "#74a6d6"), (0.55, "#b8d0e6"), (1, "#f2d8b6")])
    doc.add(glow(doc, 1500, 260, 240, "#fff0c8", 0.8), circle(1500, 260, 66, "#fff4d8"))
    for (x, w, h) in ((200, 160, 300), (700, 220, 240), (1200, 180, 330), (1650, 200, 260)):
        doc.add(wrap(x, w, lambda xx, w=w, h=h: gear_shape(xx, 700 - h * 0.4, h * 0.6, 12, "#b4c4da",
                                                           "#c4d2e4")))
    rnd = random.Random(6)
    x = 0
    blocks = []
    while x < W:
        w = rnd.choice([120, 160, 200, 240])
        h = rnd.choice([160, 220, 260, 300, 340])
        blocks.append((x, w, h))
        x += w + rnd.choice([0, 20, 40])
    for (bx, w, h) in blocks:
        doc.add(wrap(bx + w / 2, w / 2 + 1, lambda xx, w=w, h=h: far_block(xx - w / 2, w, h)))
    for (cx, h) in ((340, 420), (980, 460), (1540, 400)):
        def chimney(xx, h=h):
            s = path(poly_d([(xx - 22, 760), (xx - 16, 760 - h), (xx + 16, 760 - h), (xx + 22, 760)]), "#8e9cb8")
            s += path(rrect_d(xx - 20, 760 - h - 8, 40, 14, 4), "#8e9cb8")
            s += path(poly_d([(xx - 18, 760 - h + 40), (xx + 18, 760 - h + 40), (xx + 18, 760 - h + 56),
                              (xx - 18, 760 - h + 56)]), "#e8a0a0")
            for j, (dx, dy, r) in enumerate(((0, -40, 28), (26, -80, 36), (60, -126, 44), (104, -170, 50))):
                s += circle(xx + dx, 760 - h + dy, r, "#f0f4fa", extra=' opacity="%s"' % n(0.75 - j * 0.12))
            return s
        doc.add(wrap(cx, 160, chimney))
    doc.add(path("M0 756 H%d V%d H0Z" % (W, H), "#a4b0c8"))
    doc.add(path("M0 756 H%d V770 H0Z" % W, "#c4cee0"))
    doc.add(path("M0 880 H%d V%d H0Z" % (W, H), "#97a3bd"))
    return doc


def far_block(bx, w, h):
    top = 760 - h
    col = "#9aa8c2"
    s = path(poly_d([(bx, 760), (bx, top), (bx + w, top), (bx + w, 760)]), col)
    for t in range(int(w // 40)):       # sawtooth roof
        x0 = bx + t * 40
        s += path(poly_d([(x0, top), (x0, top - 24), (x0 + 40, top)]), col)
    for wy in range(top + 30, 740, 44):
        for wx in range(int(bx) + 18, int(bx + w) - 24, 34):
            s += path(rrect_d(wx, wy, 16, 22, 3), "#c8d6ea")
    return s


def pipe_run(y, r, col, col_d, col_l):
    """A horizontal pipe across the whole width, with flanges every 320 px."""
    s = path(poly_d([(0, y - r - 3.5), (W, y - r - 3.5), (W, y + r + 3.5), (0, y + r + 3.5)]), OUTLINE)
    s += path(poly_d([(0, y - r), (W, y - r), (W, y + r), (0, y + r)]), col)
    s += path(poly_d([(0, y + r * 0.35), (W, y + r * 0.35), (W, y + r), (0, y + r)]), col_d)
    s += path(poly_d([(0, y - r * 0.7), (W, y - r * 0.7), (W, y - r * 0.4), (0, y - r * 0.4)]), col_l)
    for fx in range(100, W, 320):
        s += union(Shape(rrect_d(fx - 10, y - r - 8, 20, 2 * r + 16, 4), col_d, shade(col_d), (fx - 8, y - r),
                         0.8, 0.96))
        s += circle(fx, y - r - 2, 2.6, col_l) + circle(fx, y + r + 2, 2.6, col_l)
    return s


def tank(x, gy, k, col, col_d):
    w, h = 150 * k, 260 * k
    s = union(Shape(rrect_d(x - w / 2, gy - h, w, h, w / 2), col, col_d, (x - w * 0.3, gy - h), 0.9, 0.96))
    for j in range(1, 4):
        yy = gy - h + h * j / 4.0
        s += line((x - w / 2 + 4, yy), (x + w / 2 - 4, yy), col_d, 4)
    s += line((x - w * 0.28, gy - h + w * 0.35), (x - w * 0.28, gy - 20), light(col, 0.45), 6 * k)
    s += union(Limb([(x + w / 2 - 10, gy - h * 0.8), (x + w / 2 + 30 * k, gy - h * 0.8),
                     (x + w / 2 + 30 * k, gy)], 16 * k, "#ffc83d"))
    return s


def girder(y, h):
    """A truss across the whole width; the zigzag repeats every 80 px."""
    s = path(poly_d([(0, y - 3.5), (W, y - 3.5), (W, y + h + 3.5), (0, y + h + 3.5)]), OUTLINE)
    col, col_d = "#e8423f", "#b52f40"
    s += path(poly_d([(0, y + 2), (W, y + 2), (W, y + 12), (0, y + 12)]), col)
    s += path(poly_d([(0, y + h - 12), (W, y + h - 12), (W, y + h - 2), (0, y + h - 2)]), col_d)
    for x in range(0, W, 80):
        s += line((x, y + 12), (x + 40, y + h - 12), OUTLINE, 14) + line((x + 40, y + h - 12), (x + 80, y + 12),
                                                                          OUTLINE, 14)
        s += line((x, y + 12), (x + 40, y + h - 12), col, 7) + line((x + 40, y + h - 12), (x + 80, y + 12),
                                                                    col, 7)
        s += circle(x, y + 7, 2.4, "#ffb0a8") + circle(x + 40, y + h - 7, 2.4, "#ffb0a8")
    return s


def factory_near():
    doc = Doc(W, H)
    # big gears half sunk behind the machinery
    for (x, y, r, deg) in ((260, 760, 170, 0), (1180, 740, 200, 8), (1700, 790, 130, 4)):
        def g(xx, y=y, r=r, deg=deg):
            pts = []
            teeth = 14
            for i in range(teeth * 4):
                a = math.radians(deg + i * 360.0 / (teeth * 4))
                rr = r if (i % 4) in (1, 2) else r * 0.86
                pts.append((xx + rr * math.cos(a), y + rr * math.sin(a)))
            s = union(Shape(poly_d(pts), "#a8b3c8", "#7a859f", (xx - r * 0.3, y - r * 0.3), 0.93, 0.92))
            s += circle(xx, y, r * 0.62, "none", "#7a859f", 8)
            for j in range(6):
                a = math.radians(deg + j * 60 + 30)
                s += circle(xx + r * 0.42 * math.cos(a), y + r * 0.42 * math.sin(a), r * 0.09, "#5d6680")
            s += circle(xx, y, r * 0.18, "#ffc83d", OUTLINE, 3.5)
            return s
        doc.add(wrap(x, r, g))
    for (x, k) in ((640, 1.0), (1460, 0.8)):
        doc.add(wrap(x, 110 * k, lambda xx, k=k: tank(xx, 880, k, "#7fc0d8", "#4f8fac")))
    doc.add(girder(700, 70))
    doc.add(pipe_run(820, 22, "#a8b3c8", "#7a859f", "#d5dbe8"))
    # machinery base with plates and hazard band
    doc.add(path("M0 876 H%d V%d H0Z" % (W, H), OUTLINE))
    doc.add(path("M0 880 H%d V%d H0Z" % (W, H), "#6f7a94"))
    doc.add(path("M0 880 H%d V906 H0Z" % W, "#ffc83d"))
    stripes = "".join(path(poly_d([(x, 906), (x + 26, 880), (x + 46, 880), (x + 20, 906)]), "#3a3346")
                      for x in range(-40, W, 48))
    doc.add(stripes)
    doc.add(path("M0 906 H%d V910 H0Z" % W, OUTLINE))
    for x in range(0, W, 160):
        doc.add(line((x + 80, 910), (x + 80, H), "#5d6680", 3))
        for y in (930, 1050):
            doc.add(circle(x + 20, y, 4, "#a8b3c8"), circle(x + 140, y, 4, "#a8b3c8"))
    doc.add(pipe_run(980, 16, "#7fc0d8", "#4f8fac", "#bfe6f2"))
    return doc


BACKDROPS = {"winter": (winter_far, winter_near), "desert": (desert_far, desert_near),
             "graveyard": (graveyard_far, graveyard_near), "factory": (factory_far, factory_near)}
