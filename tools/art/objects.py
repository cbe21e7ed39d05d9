"""Pickups and level objects: keys, chests, potions, checkpoint, exit door,
portal, and the hazards and props (spikes, saws, missiles, bombs, fire,
bouncers, moving platform, crates).

Every picture is centred on the object's position; 64 px = 1 world unit.
Where an object stands on the ground, its base is at the bottom of the
picture (see the ART.md list for each base line)."""
import math
from svgkit import (OUTLINE, OW, Doc, Shape, Limb, union, path, circle, ellipse, line, group, t_about, poly_d,
                    smooth_d, ellipse_d, rrect_d, star_pts, mix, light, shade, n)

T = True
GOLD, GOLD_D, GOLD_L = "#ffc83d", "#e8951f", "#fff0a0"
WOOD, WOOD_D, WOOD_L = "#c98445", "#9a5a34", "#e6a868"
STEEL, STEEL_D, STEEL_L = "#a8b3c8", "#7a859f", "#d5dbe8"

# key number -> (base, dark, light); the HUD icons use the same colours
KEY_COLOURS = {1: ("#ff5a4f", "#c7333f", "#ffb0a0"), 2: ("#3fa3ff", "#2a6fd0", "#a8dcff"),
               3: ("#5fd14a", "#35a03a", "#b8f28f"), 4: ("#b86cff", "#8040d0", "#e0c0ff")}
POTION_COLOURS = {"red": ("#ff4f5a", "#c72f48"), "blue": ("#3fa3ff", "#2a64c8"), "green": ("#5fd14a", "#33a03a"),
                  "yellow": ("#ffd23f", "#e09a1f")}
MISSILE_COLOURS = {"red": ("#ff5a4f", "#c7333f"), "orange": ("#ff9a2e", "#d0661f"), "green": ("#5fd14a", "#35a03a"),
                   "blue": ("#3fa3ff", "#2a6fd0")}


def solid(d, base, dark=None, pivot=None, sx=0.94, sy=0.86, ow=OW):
    return union(Shape(d, base, dark, pivot, sx, sy, ow=ow))


def shine(cx, cy, rx, ry, col="#ffffff", deg=-30, op=None):
    extra = ' transform="%s"' % t_about(cx, cy, deg=deg)
    if op is not None:
        extra += ' opacity="%s"' % n(op)
    return ellipse(cx, cy, rx, ry, col, extra=extra)


def twinkle(x, y, r):
    return path(poly_d(star_pts(x, y, r, r * 0.28, 4)), "#ffffff", OUTLINE, 1.5)


# ======================================================================= keys
def key_body(col, col_d, col_l):
    """A key in a 64 x 64 box: round bow top-left, shaft to the bottom-right."""
    s = circle(21, 21, 12, "none", OUTLINE, 9 + 2 * OW)
    s += line((29, 29), (52, 52), OUTLINE, 8 + 2 * OW)
    for (a, b) in (((41, 41), (34, 48)), ((48, 48), (42, 54))):
        s += line(a, b, OUTLINE, 6 + 2 * OW)
    s += circle(21, 21, 12, "none", col, 9)
    s += line((29, 29), (52, 52), col, 8)
    for (a, b) in (((41, 41), (34, 48)), ((48, 48), (42, 54))):
        s += line(a, b, col, 6)
    s += line((33, 37), (49, 53), col_d, 2.6)
    s += path("M11 19 A11 11 0 0 1 20 10.5", "none", col_l, 3)
    s += line((31, 30), (47, 46), col_l, 2.4)
    s += circle(21, 21, 3.2, GOLD, OUTLINE, 1.8)
    return s


def key_svg(k):
    doc = Doc(64, 64)
    doc.add(key_body(*KEY_COLOURS[k]))
    doc.add(twinkle(51, 13, 6))
    return doc


def key_icon_svg(k):
    """HUD key icon: the key on a light badge ringed in its colour."""
    col, col_d, col_l = KEY_COLOURS[k]
    doc = Doc(64, 64)
    doc.add(circle(32, 33.5, 29, OUTLINE, extra=' opacity="0.25"'))
    doc.add(circle(32, 32, 28, "#fff8ea", OUTLINE, 3))
    doc.add(circle(32, 32, 23.5, "none", col, 4))
    doc.add(path("M12 26 A21 21 0 0 1 26 11.5", "none", "#ffffff", 3))
    doc.add(group(key_body(col, col_d, col_l), t_about(32, 32, 0.66)))
    return doc


# ======================================================================= chest
def chest_base(doc):
    s = solid(rrect_d(8, 36, 80, 40, 6), WOOD, WOOD_D, (14, 38), 0.96, 0.86)
    s += line((12, 52), (84, 52), WOOD_D, 2.4) + line((12, 64), (84, 64), WOOD_D, 2.4)
    for x in (20, 76):
        s += solid(rrect_d(x - 5, 36, 10, 40, 2), GOLD, GOLD_D, (x - 4, 36), 0.8, 0.95, ow=2.6)
        s += circle(x, 44, 1.6, GOLD_D) + circle(x, 68, 1.6, GOLD_D)
    return s


def chest_closed_svg():
    doc = Doc(96, 80)
    s = chest_base(doc)
    lid = smooth_d([(6, 40, T), (8, 22), (20, 10), (48, 6), (76, 10), (88, 22), (90, 40, T)])
    s += solid(lid, mix(WOOD, "#d8924e", 0.5), WOOD_D, (22, 10), 0.96, 0.84)
    s += path("M10 30 Q48 22 86 30", "none", WOOD_D, 2.4)
    for x in (20, 76):
        s += solid(poly_d([(x - 5, 11 if x < 48 else 11), (x + 5, 9), (x + 5, 40), (x - 5, 40)]), GOLD, GOLD_D,
                   (x - 4, 12), 0.8, 0.95, ow=2.6)
    s += shine(24, 17, 8, 2.6, "#f4c08a")
    # lock
    s += solid(rrect_d(40, 30, 16, 20, 4), GOLD, GOLD_D, (42, 31), 0.9, 0.86, ow=3)
    s += circle(48, 38, 2.6, OUTLINE) + path(poly_d([(46.6, 39), (49.4, 39), (50, 45), (46, 45)]), OUTLINE)
    s += line((43, 33), (43, 40), GOLD_L, 1.6)
    doc.add(s)
    return doc


def chest_open_svg():
    doc = Doc(96, 80)
    s = circle(48, 30, 40, doc.radial(48, 30, 40, [(0, "#fff3a8", 1), (0.5, "#fff3a8", 0.6), (1, "#fff3a8", 0)]))
    # lid swung back
    lid = smooth_d([(10, 34, T), (12, 16), (22, 6), (48, 3), (74, 6), (84, 16), (86, 34, T)])
    s += solid(lid, WOOD_D, shade(WOOD_D), (20, 8), 0.96, 0.84)
    s += path(rrect_d(16, 12, 64, 20, 6), "#6a3a24")
    s += solid(poly_d([(8, 36), (88, 36), (84, 42), (12, 42)]), "#5a3020", None, None)
    s += chest_base(doc)
    # treasure heaped over the rim
    for (x, y) in ((22, 36), (74, 36), (30, 31), (64, 31), (42, 28), (56, 29), (36, 37), (60, 37), (48, 34),
                   (26, 40), (70, 40)):
        s += ellipse(x, y, 8, 5, GOLD_D, OUTLINE, 2.2) + ellipse(x, y - 1, 6.5, 3.5, GOLD)
        s += ellipse(x - 2, y - 2, 2.4, 1, GOLD_L)
    s += path(poly_d([(44, 18), (54, 18), (59, 24), (49, 32), (39, 24)]), "#5ec8ff", OUTLINE, 2.2)
    s += path(poly_d([(44, 18), (49, 18), (47, 24), (39, 24)]), "#c9f4ff")
    s += solid(rrect_d(40, 38, 16, 10, 3), GOLD, GOLD_D, (42, 38), 0.9, 0.86, ow=3)
    s += twinkle(22, 22, 6) + twinkle(76, 16, 5) + twinkle(60, 10, 3.6)
    doc.add(s)
    return doc


# ======================================================================= potions
def potion_svg(colour):
    col, col_d = POTION_COLOURS[colour]
    doc = Doc(48, 64)
    flask = smooth_d([(18, 14, T), (30, 14, T), (30, 26), (40, 34), (43, 46), (38, 57), (24, 61), (10, 57), (5, 46),
                      (8, 34), (18, 26)])
    s = path(flask, OUTLINE, OUTLINE, OW * 2)
    s += path(flask, "#eaf6ff")
    liquid = smooth_d([(8, 40, T), (16, 37), (24, 40), (32, 37), (40, 40, T), (43, 47), (38, 57), (24, 60),
                       (10, 57), (5, 47)])
    s += path(liquid, col_d)
    s += group(path(liquid, col), t_about(16, 40, 0.92, 0.84))
    s += circle(30, 50, 2.8, light(col, 0.5)) + circle(22, 45, 1.8, light(col, 0.5)) + circle(33, 43, 1.4,
                                                                                               light(col, 0.5))
    s += path("M10 42 Q10 34 18 30", "none", "#ffffff", 3, ' opacity="0.9"')
    s += circle(11, 49, 2, "#ffffff", extra=' opacity="0.8"')
    s += solid(rrect_d(15, 10, 18, 6, 3), "#cfe6f4", "#a0c0d8", (16, 10), 0.9, 0.8, ow=3)
    s += solid(rrect_d(18, 2, 12, 10, 3), "#c98445", "#9a5a34", (19, 2), 0.85, 0.86, ow=3)
    s += twinkle(40, 22, 5)
    doc.add(s)
    return doc


# ======================================================================= checkpoint
def checkpoint_svg(on):
    doc = Doc(64, 160)
    s = solid(rrect_d(14, 146, 36, 12, 5), "#a8b3c8", "#7a859f", (18, 146), 0.94, 0.8)
    s += solid(rrect_d(18, 12, 7, 138, 3.5), "#e8e4f0", "#b8b0cc", (19, 12), 0.8, 0.98)
    # on: raised at the top, green with a star; off: lowered, faded, limp
    dy = 0 if on else 88
    flag = smooth_d([(24, 16 + dy, T), (40, 12 + dy), (52, 20 + dy), (62, 18 + dy, T), (58, 32 + dy),
                     (62, 48 + dy, T), (50, 48 + dy), (38, 42 + dy), (24, 48 + dy, T)])
    if on:
        s += solid(flag, "#5fd14a", "#35a03a", (28, 16), 0.94, 0.84)
        s += path(poly_d(star_pts(41, 31, 8, 3.4)), "#fff3a8", OUTLINE, 1.8)
        s += path("M27 20 Q38 16 48 22", "none", "#b8f28f", 2.4)
        s += twinkle(56, 8, 5) + twinkle(8, 30, 4)
    else:
        s += group(solid(flag, "#c9c2d8", "#9890ac", (28, 16 + dy), 0.94, 0.84), t_about(24, 16 + dy, 1.0, 1.0, 14))
        s += group(path(poly_d(star_pts(41, 31 + dy, 8, 3.4)), "#e6e0f0", "#9890ac", 1.8),
                   t_about(24, 16 + dy, 1.0, 1.0, 14))
    s += solid(ellipse_d(21.5, 10, 7, 7), GOLD if on else "#c9c2d8", GOLD_D if on else "#9890ac", (19, 6), 0.9,
               0.86)
    s += circle(19.5, 8, 2, "#ffffff")
    doc.add(s)
    return doc


# ======================================================================= exit door
def door_frame(doc):
    """Stone arch 128 x 192, base on y = 188."""
    outer = smooth_d([(6, 188, T), (6, 70), (22, 26), (64, 8), (106, 26), (122, 70), (122, 188, T)])
    s = solid(outer, "#b9bfd0", "#8a8fa8", (30, 20), 0.96, 0.94)
    for (x, y, w, h) in ((8, 90, 16, 20), (8, 130, 16, 22), (104, 100, 16, 22), (104, 144, 16, 20), (8, 168, 16, 18),
                         (104, 170, 16, 16)):
        s += path(rrect_d(x, y, w, h, 3), "none", "#8a8fa8", 2)
    for a in range(200, 341, 28):
        r0, r1 = 46, 58
        c = (64, 76)
        p = (c[0] + r0 * math.cos(math.radians(a)), c[1] + r0 * math.sin(math.radians(a)))
        q = (c[0] + r1 * math.cos(math.radians(a)), c[1] + r1 * math.sin(math.radians(a)))
        s += line(p, q, "#8a8fa8", 2)
    s += path("M14 80 Q22 34 60 18", "none", "#e4e8f2", 4)
    return s


def door_hole_d():
    return smooth_d([(22, 188, T), (22, 80), (34, 46), (64, 32), (94, 46), (106, 80), (106, 188, T)])


def exit_door_svg(open_):
    doc = Doc(128, 192)
    s = door_frame(doc)
    hole = door_hole_d()
    if open_:
        inside = doc.radial(64, 130, 90, [(0, "#fffbe0"), (0.45, "#ffe27a"), (1, "#ffb23f")])
        s += path(hole, OUTLINE, OUTLINE, 5) + path(hole, inside)
        for (x, y, r) in ((48, 90, 5), (78, 120, 4), (60, 150, 3.5), (84, 76, 3)):
            s += path(poly_d(star_pts(x, y, r * 1.6, r * 0.5, 4)), "#ffffff")
        # the door swung inwards, seen edge-on at the left
        s += solid(poly_d([(22, 84), (40, 66), (40, 176), (22, 188)]), WOOD_D, shade(WOOD_D), (24, 86), 0.9, 0.98,
                   ow=2.6)
        s += line((30, 80), (30, 180), WOOD, 2)
        s += path(poly_d([(8, 188), (120, 188), (120, 192), (8, 192)]), "#fff3a8", extra=' opacity="0.5"')
    else:
        s += path(hole, OUTLINE, OUTLINE, 5) + path(hole, WOOD)
        s += group(path(hole, "#b87238"), t_about(64, 188, 1.0, 1.0))
        for x in (43, 64, 85):
            s += line((x, 42 if x == 64 else 52), (x, 186), WOOD_D, 2.6)
        s += path(hole, "none", OUTLINE, 3)
        for y in (78, 150):
            s += path(rrect_d(24, y, 80, 10, 2), "#7a859f", OUTLINE, 2.4)
            for x in (32, 96):
                s += circle(x, y + 5, 2, "#d5dbe8")
        s += path("M30 120 Q30 80 56 56", "none", WOOD_L, 3)
        # keyhole plate
        s += solid(rrect_d(76, 108, 18, 26, 4), GOLD, GOLD_D, (78, 109), 0.9, 0.9, ow=3)
        s += circle(85, 118, 3, OUTLINE) + path(poly_d([(83.4, 119), (86.6, 119), (87.4, 127), (82.6, 127)]),
                                                OUTLINE)
    doc.add(s)
    return doc


# ======================================================================= portal
def portal_svg(frame):
    doc = Doc(128, 128)
    c = 64
    halo = doc.radial(c, c, 62, [(0, "#ffffff", 0.9), (0.35, "#d8a8ff", 0.8), (0.75, "#8a4fe0", 0.6),
                                 (1, "#5a2fb0", 0)])
    s = circle(c, c, 62, halo)
    s += circle(c, c, 47, OUTLINE) + circle(c, c, 44, "#5a2fb0")
    rot = frame * 22.5
    for arm in range(4):
        a0 = arm * 90 + rot
        pts_o, pts_i = [], []
        for k in range(13):
            t = k / 12.0
            ang = math.radians(a0 + t * 200)
            r = 42 * (1 - t) + 4
            w = 7 * (1 - t) + 1
            pts_o.append((c + (r + w) * math.cos(ang), c + (r + w) * math.sin(ang)))
            pts_i.append((c + (r - w) * math.cos(ang), c + (r - w) * math.sin(ang)))
        d = smooth_d(pts_o + list(reversed(pts_i)))
        s += path(d, "#a86cff" if arm % 2 else "#7fd8ff")
    s += circle(c, c, 14, "#f4e8ff") + circle(c, c, 8, "#ffffff")
    for k in range(6):
        a = math.radians(k * 60 + rot * 2)
        s += circle(c + 54 * math.cos(a), c + 54 * math.sin(a), 3, "#ffffff", extra=' opacity="0.8"')
    s += path("M30 46 A38 38 0 0 1 52 24", "none", "#ffffff", 3.5, ' opacity="0.55"')
    doc.add(s)
    return doc


# ======================================================================= warning sign
def warning_mark_svg():
    doc = Doc(64, 128)
    s = solid(rrect_d(28, 56, 8, 70, 3), "#a86b3a", "#7d4a2a", (29, 56), 0.8, 0.98)
    tri = "M32 6 L60 56 L4 56 Z"
    s += path(tri, OUTLINE, OUTLINE, 12)
    s += path(tri, "#ffc83d", "#ffc83d", 5)
    s += path("M32 16 L52 51 L12 51 Z", "#ffd95a", "#ffd95a", 3)
    s += path(rrect_d(28, 22, 8, 20, 4), OUTLINE) + circle(32, 47.5, 4, OUTLINE)
    s += path("M14 48 L30 14", "none", "#fff0a0", 3)
    doc.add(s)
    return doc


# ======================================================================= spikes, saw
def spikes_svg():
    doc = Doc(64, 32)
    s = ""
    for i in range(4):
        x = 8 + i * 16
        d = poly_d([(x - 7.5, 27), (x, 4), (x + 7.5, 27)])
        s += path(d, OUTLINE, OUTLINE, OW * 2)
    s += path(rrect_d(1.75, 24, 60.5, 6.25, 2), OUTLINE, OUTLINE, OW)
    for i in range(4):
        x = 8 + i * 16
        s += path(poly_d([(x - 7.5, 27), (x, 4), (x + 7.5, 27)]), STEEL_D)
        s += path(poly_d([(x - 7.5, 27), (x, 4), (x + 1.5, 27)]), STEEL)
        s += line((x - 2.5, 20), (x - 0.6, 9), "#ffffff", 1.6)
    s += path(rrect_d(1.75, 24, 60.5, 6.25, 2), "#7a859f")
    s += line((4, 26), (60, 26), "#a8b3c8", 1.4)
    doc.add(s)
    return doc


def saw_svg(frame):
    doc = Doc(96, 96)
    c, r, teeth = 48, 44, 16
    rot = frame * (360.0 / teeth / 2)
    pts = []
    for i in range(teeth):
        a = math.radians(rot + i * 360.0 / teeth)
        b = math.radians(rot + (i + 0.72) * 360.0 / teeth)
        pts.append((c + r * 0.8 * math.cos(a), c + r * 0.8 * math.sin(a)))
        pts.append((c + r * math.cos(b), c + r * math.sin(b)))
    s = path(poly_d(pts), OUTLINE, OUTLINE, 5)
    s += path(poly_d(pts), "#c9d0de")
    s += circle(c, c, 30, "#a8b3c8") + circle(c, c, 30, "none", "#7a859f", 2)
    for k in range(3):
        a = math.radians(rot * 2 + k * 120)
        s += path(smooth_d([(c + 8 * math.cos(a), c + 8 * math.sin(a)),
                            (c + 20 * math.cos(a + 0.5), c + 20 * math.sin(a + 0.5)),
                            (c + 26 * math.cos(a + 0.2), c + 26 * math.sin(a + 0.2)),
                            (c + 14 * math.cos(a - 0.1), c + 14 * math.sin(a - 0.1))]), "#8f9ab3")
    s += path("M22 38 A28 28 0 0 1 40 20", "none", "#ffffff", 3.5, ' opacity="0.7"')
    s += circle(c, c, 10, "#e8423f", OUTLINE, 3) + circle(c, c, 3.4, OUTLINE)
    doc.add(s)
    return doc


# ======================================================================= missiles
def missile_svg(colour):
    col, col_d = MISSILE_COLOURS[colour]
    doc = Doc(64, 32)
    s = ""
    flame = smooth_d([(14, 11), (6, 9), (1, 16), (6, 23), (14, 21)])
    s += path(flame, "#ff9a2e") + path(smooth_d([(14, 13), (8, 13), (5, 16), (8, 19), (14, 19)]), "#fff3a8")
    fins = [Shape(poly_d([(18, 10), (12, 2), (24, 2), (30, 10)]), col_d, None, None, ow=2.6),
            Shape(poly_d([(18, 22), (12, 30), (24, 30), (30, 22)]), col_d, None, None, ow=2.6)]
    body = Shape(smooth_d([(14, 9, T), (44, 8), (56, 11), (62, 16, T), (56, 21), (44, 24), (14, 23, T)]), "#eef0f6",
                 "#b8bccc", (20, 9), 0.98, 0.8, ow=2.8)
    s += union(*(fins + [body]))
    s += path(smooth_d([(44, 8.6, T), (56, 11), (62, 16, T), (56, 21), (44, 23.4, T)]), col)
    s += line((44, 9.5), (44, 22.5), OUTLINE, 1.6)
    s += path(rrect_d(14, 9, 5, 14, 1.5), col)
    s += line((20, 12), (40, 11.5), "#ffffff", 2)
    s += circle(33, 16, 3, "#7fd8ff", OUTLINE, 1.6)
    doc.add(s)
    return doc


def missile_trap_svg():
    doc = Doc(96, 64)
    s = solid(rrect_d(4, 10, 60, 50, 8), "#8f9ab3", "#69738f", (10, 12), 0.96, 0.88)
    s += path(poly_d([(8, 14), (60, 14), (60, 22), (8, 22)]), "#ffc83d")
    for x in range(4, 64, 12):
        s += path(poly_d([(max(8, x), 22), (min(60, x + 8), 14), (min(60, x + 14), 14), (max(8, x + 6), 22)]),
                  "#3a3346")
    s += line((8, 22), (60, 22), OUTLINE, 2)
    s += circle(18, 48, 2.4, "#d5dbe8") + circle(50, 48, 2.4, "#d5dbe8")
    s += circle(34, 40, 8, "#e8423f", OUTLINE, 2.4) + circle(32, 38, 2.4, "#ffb0a0")
    # the launch tube pointing right
    s += solid(rrect_d(56, 24, 30, 24, 5), "#69738f", "#4d5570", (58, 25), 0.96, 0.8)
    s += solid(rrect_d(82, 20, 12, 32, 4), "#7a859f", "#4d5570", (83, 21), 0.9, 0.9)
    s += path(rrect_d(85.5, 27, 6, 18, 3), "#2b2233")
    s += line((60, 29), (80, 29), "#a8b3c8", 2)
    doc.add(s)
    return doc


# ======================================================================= bomb, barrel, fire
def bomb_svg():
    doc = Doc(64, 64)
    s = union(Shape(ellipse_d(30, 38, 22, 22), "#4a3d5c", "#2f263d", (22, 26), 0.95, 0.9),
              Shape(rrect_d(36, 12, 12, 10, 2.5), "#7a859f", None, None, ow=3),
              Limb([(42, 12), (46, 6), (52, 7)], 3, "#c9a06a"))
    s += shine(21, 29, 6, 4, "#8a7aa6", deg=-40)
    s += circle(18, 28, 2.2, "#ffffff")
    s += path(poly_d(star_pts(53, 8, 9, 4, 8)), "#ff9a2e", OUTLINE, 1.6)
    s += path(poly_d(star_pts(53, 8, 5.5, 2.6, 8)), "#ffe27a")
    s += circle(53, 8, 2, "#ffffff")
    doc.add(s)
    return doc


def barrel_svg():
    doc = Doc(64, 80)
    d = smooth_d([(12, 6, T), (52, 6, T), (58, 24), (59, 40), (58, 56), (52, 76, T), (12, 76, T), (6, 56), (5, 40),
                  (6, 24)])
    s = solid(d, WOOD, WOOD_D, (18, 8), 0.94, 0.95)
    for x in (20, 32, 44):
        s += path("M%s 8 Q%s 40 %s 74" % (n(x), n(x + (x - 32) * 0.3), n(x)), "none", WOOD_D, 2)
    for y in (18, 62):
        s += path("M6 %s Q32 %s 58 %s" % (n(y), n(y + 4), n(y)), "none", OUTLINE, 9)
        s += path("M6 %s Q32 %s 58 %s" % (n(y), n(y + 4), n(y)), "none", "#a8b3c8", 5)
        s += path("M8 %s Q20 %s 30 %s" % (n(y - 1), n(y + 1), n(y + 1.6)), "none", "#e4e8f2", 1.6)
    s += shine(15, 40, 3, 12, WOOD_L, deg=0)
    s += ellipse(32, 7, 19, 3.4, "#e6a868", OUTLINE, 2.4)
    doc.add(s)
    return doc


FLAMES = [
    [(32, 6), (42, 30), (52, 48), (54, 68), (46, 86), (32, 92), (18, 86), (10, 68), (14, 50), (22, 38), (26, 28)],
    [(36, 4), (44, 26), (54, 44), (56, 66), (48, 86), (32, 92), (16, 86), (9, 66), (12, 48), (20, 40), (28, 24)],
    [(28, 8), (38, 26), (50, 42), (55, 64), (47, 86), (32, 92), (17, 86), (9, 70), (11, 52), (18, 36), (24, 30)],
]


def fire_svg(frame):
    doc = Doc(64, 96)
    pts = FLAMES[frame]
    outer = smooth_d([pts[0] + (T,)] + pts[1:])
    s = path(outer, OUTLINE, OUTLINE, OW * 2)
    g = doc.linear(0, 10, 0, 92, [(0, "#ffd23f"), (0.5, "#ff9a2e"), (1, "#ff5a2f")])
    s += path(outer, g)
    mid = [(p[0] * 0.62 + 32 * 0.38, p[1] * 0.7 + 92 * 0.3) for p in pts]
    s += path(smooth_d([mid[0] + (T,)] + mid[1:]), "#ffd23f")
    core = [(p[0] * 0.32 + 32 * 0.68, p[1] * 0.42 + 92 * 0.58) for p in pts]
    s += path(smooth_d([core[0] + (T,)] + core[1:]), "#fff6c8")
    for (x, y, r) in ((12 + frame * 6, 20 + frame * 5, 3), (50 - frame * 5, 14 + frame * 7, 2.4)):
        s += circle(x, y, r, "#ffd23f", OUTLINE, 1.6)
    doc.add(s)
    return doc


# ======================================================================= bouncer, grave, platform, bullet, crate
def bouncer_svg(frame):
    """Spring pad; frame 0 at rest, frame 1 pressed down."""
    doc = Doc(96, 48)
    top = 8 if frame == 0 else 22
    s = solid(rrect_d(10, 36, 76, 10, 4), "#7a859f", "#4d5570", (14, 36), 0.96, 0.8)
    coils = 3
    span = 36 - (top + 8)
    for i in range(coils):
        y = top + 8 + span * (i + 0.5) / coils
        s += path("M24 %s Q48 %s 72 %s" % (n(y), n(y + 5), n(y)), "none", OUTLINE, 8)
        s += path("M24 %s Q48 %s 72 %s" % (n(y), n(y + 5), n(y)), "none", "#d5dbe8", 4)
    s += solid(rrect_d(6, top, 84, 11, 5.5), "#ff5a4f", "#c7333f", (10, top), 0.97, 0.78)
    s += line((14, top + 3.5), (60, top + 3.5), "#ffb0a0", 2.4)
    for x in (24, 48, 72):
        s += circle(x, 41, 1.8, "#d5dbe8")
    doc.add(s)
    return doc


def grave_svg():
    doc = Doc(80, 96)
    mound = smooth_d([(2, 92, T), (10, 78), (40, 72), (70, 78), (78, 92, T)])
    stone = smooth_d([(16, 84, T), (16, 34), (24, 16), (40, 10), (56, 16), (64, 34), (64, 84, T)])
    s = solid(stone, "#b3a8cc", "#7f739e", (26, 16), 0.9, 0.93)
    s += line((40, 28), (40, 54), "#8a7eac", 5) + line((30, 37), (50, 37), "#8a7eac", 5)
    s += line((26, 64), (54, 64), "#8a7eac", 2.4) + line((28, 70), (52, 70), "#8a7eac", 2.4)
    s += shine(26, 28, 3, 7, "#d8d0ec", deg=30)
    s += path("M48 14 l-4 8 l5 4 l-3 6", "none", "#7f739e", 1.8)
    s += solid(mound, "#7a5a44", "#5a3f30", (20, 74), 0.96, 0.8)
    s += circle(24, 84, 2, "#5a3f30") + circle(52, 82, 2.4, "#5a3f30") + circle(38, 88, 1.6, "#5a3f30")
    s += union(Shape(smooth_d([(8, 82, T), (12, 72), (18, 70), (20, 80, T)]), "#5fb08e", None, None, ow=2.2),
               Shape(smooth_d([(60, 80, T), (66, 70), (72, 74), (72, 84, T)]), "#5fb08e", None, None, ow=2.2))
    doc.add(s)
    return doc


def platform_moving_svg():
    doc = Doc(192, 48)
    s = ""
    for x in (36, 156):
        s += solid(poly_d([(x - 14, 34), (x + 14, 34), (x + 8, 45), (x - 8, 45)]), "#69738f", None, None, ow=3)
        s += circle(x, 39, 2.2, "#d5dbe8")
    s += solid(rrect_d(4, 6, 184, 30, 10), "#8f9ab3", "#69738f", (10, 8), 0.98, 0.8)
    s += path(rrect_d(8, 8, 176, 9, 4.5), "#ffc83d")
    for x in range(8, 184, 16):
        a, b = max(12, x), min(180, x + 12)
        s += path(poly_d([(a, 17), (min(180, x + 9), 8), (b, 8), (max(12, x + 3), 17)]), "#3a3346")
    s += line((8, 17.5), (184, 17.5), OUTLINE, 2)
    for x in (16, 176):
        s += path(poly_d([(x - 1, 20), (x + 1, 20), (x + 1, 32), (x - 1, 32)]), "#69738f")
    for x in (28, 64, 96, 128, 164):
        s += circle(x, 26, 2.4, "#d5dbe8") + circle(x - 0.6, 25.4, 0.8, "#ffffff")
    doc.add(s)
    return doc


def bullet_svg():
    doc = Doc(32, 16)
    s = path(poly_d([(1, 6.5), (12, 5), (12, 11), (1, 9.5)]), "#ffd23f", extra=' opacity="0.6"')
    s += solid(smooth_d([(10, 3, T), (22, 3), (30, 8, T), (22, 13), (10, 13, T)]), "#ffc83d", "#e8951f", (12, 3),
               0.96, 0.8, ow=2.4)
    s += path(rrect_d(9, 3, 5, 10, 1.5), "#e8951f")
    s += line((14, 5.6), (22, 5.6), "#fff6c8", 1.6)
    doc.add(s)
    return doc


def crate_svg():
    doc = Doc(64, 64)
    s = solid(rrect_d(4, 4, 56, 56, 5), WOOD, WOOD_D, (8, 6), 0.96, 0.92)
    s += path(rrect_d(12, 12, 40, 40, 2), "#b8743e")
    for y in (25, 38):
        s += line((12, y), (52, y), WOOD_D, 1.8)
    s += path(poly_d([(12, 46), (46, 12), (52, 12), (52, 18), (18, 52), (12, 52)]), OUTLINE)
    s += path(poly_d([(14, 46.5), (46.5, 14), (50, 14), (50, 17.5), (17.5, 50), (14, 50)]), WOOD_L)
    for (x, y) in ((8.5, 8.5), (55.5, 8.5), (8.5, 55.5), (55.5, 55.5)):
        s += circle(x, y, 2.2, "#d5dbe8", OUTLINE, 1.4)
    doc.add(s)
    return doc


# ======================================================================= all
def all_objects():
    """Returns {relative path: Doc}."""
    out = {}
    for k in KEY_COLOURS:
        out["pickups/key_%d.svg" % k] = key_svg(k)
        out["ui/key_icon_%d.svg" % k] = key_icon_svg(k)
    out["pickups/chest_closed.svg"] = chest_closed_svg()
    out["pickups/chest_open.svg"] = chest_open_svg()
    for c in POTION_COLOURS:
        out["pickups/potion_%s.svg" % c] = potion_svg(c)
    out["pickups/checkpoint_off.svg"] = checkpoint_svg(False)
    out["pickups/checkpoint_on.svg"] = checkpoint_svg(True)
    out["pickups/exit_door_closed.svg"] = exit_door_svg(False)
    out["pickups/exit_door_open.svg"] = exit_door_svg(True)
    for i in range(4):
        out["pickups/portal_%d.svg" % i] = portal_svg(i)
    out["hazards/warning_mark.svg"] = warning_mark_svg()
    out["hazards/spikes.svg"] = spikes_svg()
    for i in range(2):
        out["hazards/saw_%d.svg" % i] = saw_svg(i)
        out["hazards/bouncer_%d.svg" % i] = bouncer_svg(i)
    for c in MISSILE_COLOURS:
        out["hazards/missile_%s.svg" % c] = missile_svg(c)
    out["hazards/missile_trap.svg"] = missile_trap_svg()
    out["hazards/bomb.svg"] = bomb_svg()
    out["hazards/barrel.svg"] = barrel_svg()
    for i in range(3):
        out["hazards/fire_%d.svg" % i] = fire_svg(i)
    out["hazards/grave.svg"] = grave_svg()
    out["hazards/platform_moving.svg"] = platform_moving_svg()
    out["hazards/bullet.svg"] = bullet_svg()
    out["hazards/crate.svg"] = crate_svg()
    return out
