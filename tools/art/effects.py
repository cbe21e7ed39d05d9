"""Particles and effect frames: spark, star, smoke puffs, explosion,
fireworks, confetti, coin sparkle and the potion glow.

All are centred on the picture's middle. Glows and smoke are soft (no
outline); the star and confetti keep the game's outline."""
import math
import random
from svgkit import (OUTLINE, Doc, path, circle, ellipse, group, t_about, poly_d, smooth_d, star_pts, mix, light,
                    shade, n)

T = True
FIREWORK_COLOURS = {"red": ("#ff5a4f", "#ffb0a0"), "blue": ("#3fa3ff", "#b8e4ff"), "green": ("#5fd14a", "#c8f5a0"),
                    "yellow": ("#ffc83d", "#fff3a8")}
CONFETTI_COLOURS = ["#ff5a4f", "#3fa3ff", "#5fd14a", "#ffc83d", "#ff79b4", "#a24fd8", "#ff9a2e", "#4fd8d0"]


def soft(doc, cx, cy, r, col, op=1.0, mid=0.45):
    g = doc.radial(cx, cy, r, [(0, col, op), (mid, col, op * 0.55), (1, col, 0)])
    return circle(cx, cy, r, g)


# ----------------------------------------------------------------- spark, star
def spark_svg():
    doc = Doc(64, 64)
    doc.add(soft(doc, 32, 32, 30, "#fff3a8", 0.8))
    doc.add(path(poly_d(star_pts(32, 32, 28, 4.5, 4)), "#ffe27a"))
    doc.add(path(poly_d(star_pts(32, 32, 16, 3, 4, -45)), "#fff6c8"))
    doc.add(circle(32, 32, 6, "#ffffff"))
    return doc


def star_svg():
    doc = Doc(64, 64)
    pts = star_pts(32, 33, 28, 13)
    doc.add(path(poly_d(pts), OUTLINE, OUTLINE, 6))
    doc.add(path(poly_d(pts), "#e8951f", "#e8951f", 2))
    doc.add(group(path(poly_d(pts), "#ffc83d"), t_about(28, 24, 0.9, 0.86)))
    doc.add(path("M18 28 L27 26 L31 14", "none", "#fff6c8", 3))
    return doc


def coin_sparkle_svg():
    doc = Doc(64, 64)
    doc.add(soft(doc, 32, 32, 30, "#fff3a8", 0.45))
    for (x, y, r, a) in ((32, 8, 9, 0), (54, 30, 6, 0), (34, 56, 7, 0), (10, 34, 5.5, 0), (48, 12, 4, 45),
                         (16, 14, 3.6, 45), (50, 50, 3.6, 45)):
        doc.add(path(poly_d(star_pts(x, y, r, r * 0.28, 4, -90 + a)), "#ffffff", OUTLINE, 1.5))
    return doc


# ----------------------------------------------------------------- smoke
def puff_cluster(doc, cx, cy, k, col, col_d, op, seed):
    rnd = random.Random(seed)
    blobs = [(-18, 6, 18), (14, 8, 17), (0, -10, 22), (-6, 14, 16), (20, -6, 13), (-22, -8, 12)]
    s = ""
    for (dx, dy, r) in blobs:
        s += circle(cx + dx * k, cy + dy * k + 5 * k, r * k, col_d)
    for (dx, dy, r) in blobs:
        s += circle(cx + dx * k + rnd.uniform(-1, 1), cy + dy * k, r * k, col)
    s += circle(cx - 8 * k, cy - 16 * k, 8 * k, light(col, 0.6))
    return group(s, opacity=op)


def smoke_svg(frame):
    doc = Doc(128, 128)
    k = [0.8, 1.25, 1.6, 1.85][frame]
    op = [0.95, 0.85, 0.6, 0.32][frame]
    doc.add(puff_cluster(doc, 64, 66 - frame * 4, k, "#eeeaf4", "#bdb4cc", op, frame))
    return doc


# ----------------------------------------------------------------- explosion
def explosion_svg(frame):
    doc = Doc(192, 192)
    c = 96
    if frame == 0:
        doc.add(soft(doc, c, c, 70, "#fff6c8", 1.0))
        doc.add(path(poly_d(star_pts(c, c, 60, 22, 8)), "#ffffff"))
        doc.add(circle(c, c, 22, "#ffffff"))
        return doc
    if frame <= 3:
        k = [0, 0.62, 0.92, 1.0][frame]
        doc.add(soft(doc, c, c, 94, "#ffd23f", [0, 0.9, 0.7, 0.4][frame]))
        if frame >= 2:
            doc.add(puff_cluster(doc, c, c + 6, 1.9 * k + 0.6, "#8a7aa0", "#5a4d6e", 0.9, frame))
        spikes = star_pts(c, c, 84 * k, 52 * k, 10, -90 + frame * 9)
        rounded = smooth_d(spikes)
        doc.add(path(rounded, OUTLINE, OUTLINE, 6))
        doc.add(path(rounded, "#ff5a2f"))
        doc.add(path(smooth_d(star_pts(c, c, 66 * k, 42 * k, 10, -72 + frame * 9)), "#ff9a2e"))
        doc.add(path(smooth_d(star_pts(c, c, 44 * k, 30 * k, 8, -90)), "#ffd23f"))
        doc.add(circle(c - 6 * k, c - 8 * k, 20 * k, "#fff6c8"))
        if frame == 3:
            for a in range(0, 360, 45):
                r = 78
                x, y = c + r * math.cos(math.radians(a + 20)), c + r * math.sin(math.radians(a + 20))
                doc.add(circle(x, y, 6, "#ffd23f", OUTLINE, 2.4))
        return doc
    # frames 4 and 5: the fire is gone, smoke drifts apart and fades
    op = 0.85 if frame == 4 else 0.45
    for (dx, dy, k) in ((-34, -20, 1.1), (30, -26, 1.0), (0, 22, 1.2), (-30, 34, 0.8), (36, 30, 0.85)):
        spread = 1.0 if frame == 4 else 1.3
        doc.add(puff_cluster(doc, c + dx * spread, c + dy * spread - (frame - 4) * 8, k, "#9a8cae", "#6b5c80", op,
                             int(dx + dy)))
    if frame == 4:
        doc.add(soft(doc, c, c, 50, "#ff9a2e", 0.5))
        for a in range(0, 360, 60):
            x, y = c + 88 * math.cos(math.radians(a)), c + 88 * math.sin(math.radians(a))
            doc.add(circle(x, y, 4, "#ffd23f"))
    return doc


# ----------------------------------------------------------------- fireworks
def firework_svg(colour, frame):
    col, col_l = FIREWORK_COLOURS[colour]
    doc = Doc(256, 256)
    c = 128
    rays = 16
    if frame == 0:
        doc.add(soft(doc, c, c, 50, col_l, 0.9))
        doc.add(path(poly_d(star_pts(c, c, 34, 8, 8)), "#ffffff"))
        doc.add(circle(c, c, 10, "#ffffff"))
        return doc
    r_out = [0, 72, 112, 122][frame]
    r_in = [0, 20, 56, 96][frame]
    doc.add(soft(doc, c, c, r_out + 10, col, [0, 0.5, 0.35, 0.12][frame]))
    for i in range(rays):
        a = math.radians(i * 360.0 / rays + (11.25 if i % 2 else 0))
        long_ = 1.0 if i % 2 == 0 else 0.82
        p0 = (c + r_in * long_ * math.cos(a), c + r_in * long_ * math.sin(a))
        p1 = (c + r_out * long_ * math.cos(a), c + r_out * long_ * math.sin(a) + (frame == 3) * 10)
        w = [0, 7, 6, 4][frame]
        if frame < 3:
            doc.add(path("M%s %s L%s %s" % (n(p0[0]), n(p0[1]), n(p1[0]), n(p1[1])), "none", col, w))
            doc.add(path("M%s %s L%s %s" % (n(p0[0]), n(p0[1]), n(p1[0]), n(p1[1])), "none", col_l, w * 0.4))
        tip = 7 if frame == 2 else (5 if frame == 1 else 4)
        op = 1.0 if frame < 3 else 0.7
        doc.add(path(poly_d(star_pts(p1[0], p1[1], tip * 1.8, tip * 0.5, 4)), "#ffffff" if i % 2 else col_l,
                     extra=' opacity="%s"' % n(op)))
        if frame == 3:
            for j in (1, 2):
                doc.add(circle(p1[0] - math.cos(a) * 14 * j, p1[1] - math.sin(a) * 14 * j + 6 * j, 3 - j, col,
                               extra=' opacity="%s"' % n(0.7 - 0.25 * j)))
    if frame == 1:
        doc.add(circle(c, c, 16, "#ffffff", extra=' opacity="0.9"'))
    return doc


# ----------------------------------------------------------------- confetti and glow
def confetti_svg(i):
    doc = Doc(32, 32)
    col = CONFETTI_COLOURS[i]
    kind = i % 4
    if kind == 0:
        d = poly_d([(8, 11), (24, 11), (24, 21), (8, 21)])
        deg = 25
    elif kind == 1:
        d = poly_d(star_pts(16, 16, 11, 5))
        deg = 10
    elif kind == 2:
        d = "M6 20 Q11 8 16 16 T26 12"
        doc.add(group(path(d, "none", OUTLINE, 9) + path(d, "none", col, 4.5), t_about(16, 16, deg=-15)))
        return doc
    else:
        d = poly_d([(16, 6), (26, 16), (16, 26), (6, 16)])
        deg = 0
    body = path(d, OUTLINE, OUTLINE, 4.5) + path(d, shade(col, 0.2))
    body += group(path(d, col), t_about(13, 13, 0.86, 0.86))
    doc.add(group(body, t_about(16, 16, deg=deg)))
    return doc


def potion_glow_svg():
    """White soft glow; tint it with the sprite colour of the potion."""
    doc = Doc(128, 128)
    g = doc.radial(64, 64, 62, [(0, "#ffffff", 0.95), (0.3, "#ffffff", 0.6), (0.65, "#ffffff", 0.2),
                                (1, "#ffffff", 0)])
    doc.add(circle(64, 64, 62, g))
    return doc


def all_effects():
    out = {"effects/spark.svg": spark_svg(), "effects/star.svg": star_svg(),
           "effects/coin_sparkle.svg": coin_sparkle_svg(), "effects/potion_glow.svg": potion_glow_svg()}
    for i in range(4):
        out["effects/smoke_%d.svg" % i] = smoke_svg(i)
    for i in range(6):
        out["effects/explosion_%d.svg" % i] = explosion_svg(i)
    for colour in FIREWORK_COLOURS:
        for i in range(4):
            out["effects/firework_%s_%d.svg" % (colour, i)] = firework_svg(colour, i)
    for i in range(len(CONFETTI_COLOURS)):
        out["effects/confetti_%d.svg" % i] = confetti_svg(i)
    return out
