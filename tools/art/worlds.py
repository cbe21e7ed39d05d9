"""Winter, Desert, Graveyard and Factory: tilesets (same layout as Spring)
and parallax backdrops.

    python3 tools/art/worlds.py mockup /tmp/out   # level mock-ups for looking
"""
import math
import os
import random
import sys
from svgkit import (OUTLINE, OW, Doc, Shape, Limb, union, path, circle, ellipse, line, group,
                    t_about, poly_d, smooth_d, ellipse_d, rrect_d, star_pts, mix, light, shade, n)
from tiles import TS, M, R, BUTT
from groundkit import (Look, T, clipped, fits, sparkle, fence, signpost, pebble_row, blade_tuft, shine,
                       mockup_svg)
import backdrops

SNOW, SNOW_D, SNOW_L = "#f4f9ff", "#b9d2f2", "#ffffff"


# ======================================================================= Winter
class Winter(Look):
    name = "winter"
    body, body_dark, body_light = "#6f8fd6", "#5571b8", "#8eacea"
    cap, cap_dark, cap_light = SNOW, "#9fbfe8", SNOW_L
    lip = "#c4daf5"
    cap_words = ("snow", "frozen earth", "ice crystals", "sparkles")
    deco_names = ["ice crystals", "snowy bush", "snowy rock", "snowman", "fence middle (snowy)",
                  "frosty grass tuft", "small pine tree", "fence left end", "fence right end", "snowy stump",
                  "signpost (arrow right)", "snowballs"]
    ICE, ICE_D, ICE_L = "#a6c4f4", "#4d67a8", "#e0ecff"

    def cap_edge(self, x):
        # soft scallops every 16 px and a drip every 32 px
        ph = (x % 16) / 16.0
        drip = max(0.0, math.cos(2 * math.pi * ((x - 24) % 32) / 32.0)) ** 8
        return 14 + 3 * math.sin(ph * math.pi) ** 2 + 7 * drip

    def cap_details(self, ex, box, variant):
        x0, y0, x1, y1 = box
        s = ""
        for x in (10, 42):
            if x0 + 6 < x < x1 - 6:
                s += ellipse(x + 4, y0 + 11, 5, 1.6, "#d8e7fa")
        if variant:
            for (x, y, r) in ((14, 8, 3.4), (36, 11, 2.6), (54, 7, 3)):
                if x0 + 6 < x < x1 - 6:
                    s += sparkle(x, y0 + y - 2, r * 1.3, "#9fd0ff")
        return s

    def pattern(self, ex, box, variant=False, bottom=TS):
        x0, y0, x1, y1 = box
        s = ""
        chunks = [(14, 34, 6, 4), (46, 27, 5, 3.4), (34, 50, 7, 4.4), (55, 45, 3.6, 2.8), (20, 54, 3.8, 2.8),
                  (10, 18, 3, 2.4), (28, 16, 4, 2.8), (53, 12, 3.4, 2.4), (30, 35, 2.6, 2)]
        if variant:
            chunks = chunks[2:]
        for (x, y, rx, ry) in chunks:
            if not fits(ex, box, x, y, rx, ry):
                continue
            pts = [(x - rx, y), (x - rx * 0.4, y - ry), (x + rx * 0.6, y - ry * 0.8), (x + rx, y + ry * 0.2),
                   (x + rx * 0.3, y + ry), (x - rx * 0.7, y + ry * 0.8)]
            s += path(poly_d([(px + 0.8, py + 1.2) for (px, py) in pts]), self.ICE_D)
            s += path(poly_d(pts), self.ICE)
            s += path(poly_d([pts[0], pts[1], (x, y - ry * 0.2)]), self.ICE_L)
        for (x, y) in ((20, 24), (40, 40), (8, 46), (50, 58), (58, 30), (36, 8), (14, 60), (46, 50)):
            if x0 + 4 < x < x1 - 4 and y0 + 3 < y < y1 - 5:
                s += circle(x, y, 1.5, self.body_dark)
        if variant and fits(ex, box, 30, 30, 16, 14):
            # a frozen crystal cluster in the earth
            for (dx, h, deg) in ((-9, 16, -24), (0, 22, 0), (9, 15, 26)):
                cx, cy = 30 + dx, 44
                d = poly_d([(cx - 4.5, cy), (cx - 4.5, cy - h + 5), (cx, cy - h), (cx + 4.5, cy - h + 5),
                            (cx + 4.5, cy)])
                s += group(path(d, "#bfe6ff", OUTLINE, 2.4) + line((cx - 1.5, cy - 2), (cx - 1.5, cy - h + 6),
                                                                   "#ffffff", 1.6), t_about(cx, cy, deg=deg))
            s += sparkle(44, 24, 4, "#ffffff")
        return s

    def under(self, ex, box):
        x0, y0, x1, y1 = box
        s = ""
        for (cx, h, w) in ((12, 10, 5), (26, 7, 3.6), (42, 9.5, 4.6), (55, 6, 3.4)):
            if x0 + 8 < cx < x1 - 8:
                pts = [(cx - w, y1 - 4), (cx + w, y1 - 4), (cx + 0.5, y1 + h)]
                s += path(poly_d(pts), OUTLINE, OUTLINE, 3.2) + path(poly_d(pts), "#cfeaff")
                s += line((cx - w * 0.4, y1), (cx - w * 0.1, y1 + h * 0.55), "#ffffff", 1.4)
        return s

    def deco(self, idx):
        ice, ice_d = "#c4ecff", "#7cc0ee"
        if idx == 19:   # ice crystals
            s = ""
            for (cx, h, w, deg) in ((20, 30, 6, -18), (44, 26, 5.5, 20), (32, 44, 7.5, 0), (12, 16, 4, -34),
                                    (52, 14, 4, 34)):
                base = 62
                pts = [(cx - w, base), (cx - w, base - h + w * 1.2), (cx, base - h), (cx + w, base - h + w * 1.2),
                       (cx + w, base)]
                body = union(Shape(poly_d(pts), ice, ice_d, (cx - w * 0.5, base - h), 0.7, 0.96, ow=2.6))
                body += line((cx - w * 0.45, base - 4), (cx - w * 0.45, base - h + w * 1.5), "#ffffff", 1.8)
                s += group(body, t_about(cx, base, deg=deg))
            s += sparkle(40, 14, 5) + sparkle(16, 30, 3.4)
            return s
        if idx == 20:   # snowy bush
            parts = []
            for (cx, cy, r) in ((21, 46, 15), (43, 46, 15), (32, 36, 17), (14, 52, 9), (50, 52, 9)):
                parts.append(Shape(ellipse_d(cx, cy, r, r), "#4fa58f", "#357a72", (cx - r * 0.3, cy - r * 0.7),
                                   0.96, 0.84))
            s = union(*parts)
            snow = smooth_d([(8, 44, T), (10, 34), (18, 28), (24, 22), (34, 18), (44, 24), (50, 32), (56, 40),
                             (58, 46, T), (50, 40), (44, 36), (38, 38), (32, 32), (24, 36), (16, 38)])
            s += union(Shape(snow, SNOW, SNOW_D, (22, 22), 0.96, 0.8, ow=2.8))
            s += shine(26, 25, 5, 2.4, "#ffffff")
            for (cx, cy) in ((38, 50), (22, 52), (48, 46)):
                s += circle(cx, cy, 3.2, "#ff4f6a", OUTLINE, 1.8) + circle(cx - 1, cy - 1, 1, "#ffffff")
            return s
        if idx == 21:   # snowy rock
            pts = [(12, 60.5, T), (10, 52), (18, 42), (32, 38), (46, 42), (54, 54), (53, 60.5, T)]
            s = union(Shape(smooth_d(pts), "#a9b4d4", "#7c86ad", (24, 40), 0.94, 0.78))
            s += path("M38 52 l6 4 l-2 4", "none", "#6f7aa0", 2)
            cap = smooth_d([(11, 50, T), (17, 41), (32, 36), (47, 41), (53, 50, T), (44, 46), (36, 48), (26, 45),
                            (18, 48)])
            s += union(Shape(cap, SNOW, SNOW_D, (24, 38), 0.96, 0.8, ow=2.6))
            s += shine(24, 41, 5, 2, "#ffffff")
            return s
        if idx == 22:   # snowman
            s = union(Shape(ellipse_d(32, 48, 15, 13), SNOW, SNOW_D, (26, 40), 0.9, 0.84),
                      Shape(ellipse_d(32, 26, 11, 10.5), SNOW, SNOW_D, (28, 20), 0.9, 0.84))
            s += union(Limb([(22, 40), (10, 32), (6, 34)], 2.6, "#8a5a36"), Limb([(42, 40), (54, 30), (58, 26)],
                                                                                2.6, "#8a5a36"))
            s += union(Shape(rrect_d(22, 33, 20, 6, 3), "#e8423f", "#b52f40", (24, 33), 0.9, 0.8, ow=2.4),
                       Shape(rrect_d(34, 35, 6, 12, 2.5), "#e8423f", "#b52f40", (35, 35), 0.8, 0.9, ow=2.4))
            s += union(Shape(poly_d([(22, 17), (42, 17), (39, 6), (25, 6)]), "#3d3552", "#2b2438", (26, 7), 0.9,
                             0.9, ow=2.4), Shape(rrect_d(19, 15, 26, 4, 2), "#3d3552", None, None, ow=2.4))
            s += circle(29, 24, 1.9, OUTLINE) + circle(36, 24, 1.9, OUTLINE)
            s += path("M32 27 L41 29 L32 30 Z", "#ff9a3c", OUTLINE, 1.4)
            s += circle(32, 46, 1.8, OUTLINE) + circle(32, 53, 1.8, OUTLINE)
            s += circle(27, 29, 2, "#ffb0c8", extra=' opacity="0.8"')
            return s
        if idx in (23, 26, 27):
            return fence({23: "m", 26: "l", 27: "r"}[idx], "#d3a06a", "#a8744a", cap=SNOW)
        if idx == 24:   # frosty grass tuft
            return blade_tuft("#5fae9a", "#3f8a80", tip=SNOW)
        if idx == 25:   # small pine tree
            s = union(Shape(rrect_d(28, 48, 8, 16, 2), "#8a5a36", "#6a4228", (29, 48), 0.8, 0.9))
            tiers = [(54, 26, 18), (40, 21, 15), (27, 15, 12)]
            for (yb, w, h) in tiers:
                pts = [(32 - w, yb, T), (32, yb - h - 8, T), (32 + w, yb, T)]
                s += union(Shape(smooth_d(pts + [(32, yb + 3)]), "#3f9f7a", "#2c7a64", (26, yb - h), 0.92, 0.86))
                snow = smooth_d([(32 - w * 0.62, yb - h * 0.42, T), (32, yb - h - 7), (32 + w * 0.62,
                                 yb - h * 0.42, T), (32 + w * 0.2, yb - h * 0.55), (32 - w * 0.2, yb - h * 0.4)])
                s += union(Shape(snow, SNOW, SNOW_D, (28, yb - h), 0.9, 0.8, ow=2.2))
            s += sparkle(32, 4, 4.2, "#ffe27a")
            return s
        if idx == 28:   # snowy stump
            s = union(Shape(smooth_d([(10, 64, T), (14, 56), (16, 36), (48, 36), (50, 56), (54, 64, T)]),
                            "#9a6a48", "#71492f", (24, 38), 0.94, 0.9))
            s += line((24, 46), (24, 58), "#71492f", 2) + line((38, 44), (38, 56), "#71492f", 2)
            s += union(Shape(smooth_d([(13, 40, T), (16, 32), (32, 28), (48, 32), (51, 40, T), (44, 44), (36, 41),
                                       (28, 45), (20, 41)]), SNOW, SNOW_D, (24, 30), 0.96, 0.8))
            s += shine(26, 33, 6, 2, "#ffffff")
            return s
        if idx == 29:
            return signpost("#9a6a48", "#71492f", "#d9b080", "#b08456", snow=SNOW)
        if idx == 30:   # snowballs
            s = pebble_row([(18, 57, 9, 8, SNOW), (37, 59, 7, 6, "#e9f2ff"), (50, 58, 6, 6, SNOW)])
            s += pebble_row([(28, 51, 5, 4.6, "#eef5ff")])
            return s
        return ""

    fence_word = "snowy fence"


# ======================================================================= Desert
class Desert(Look):
    name = "desert"
    body, body_dark, body_light = "#e0954e", "#bd733a", "#efb06c"
    cap, cap_dark, cap_light = "#ffd98a", "#e8ac5a", "#fff1c4"
    lip = "#f0bb6a"
    cap_words = ("sand", "sandstone", "a fossil", "ripples")
    deco_names = ["desert flowers", "tall cactus", "sandstone rock", "barrel cactus", "fence middle (rope)",
                  "dry grass tuft", "paddle cactus", "fence left end", "fence right end", "clay pot",
                  "signpost (arrow right)", "pebbles"]
    STRATA = "#c97d3f"
    STRATA_L = "#eeaa66"

    def cap_edge(self, x):
        return 13 + 3 * math.sin(2 * math.pi * x / 32.0) + 1.2 * math.sin(2 * math.pi * x / 16.0)

    def cap_details(self, ex, box, variant):
        x0, y0, x1, y1 = box
        s = ""
        for (x, y) in ((10, 10), (30, 8), (50, 12), (22, 14), (42, 15)):
            if x0 + 5 < x < x1 - 5:
                s += circle(x, y0 + y, 1.2, "#e8ac5a")
        if variant:
            for x in (8, 40):
                if x0 + 6 < x < x1 - 20:
                    s += path("M%s %s q4 -3 8 0 t8 0" % (n(x), n(y0 + 11)), "none", "#e8ac5a", 1.6)
        return s

    def pattern(self, ex, box, variant=False, bottom=TS):
        x0, y0, x1, y1 = box
        s = ""
        # strata: wavy darker layers that run on through the neighbours (period 32)
        for (yb, amp, th) in ((30, 2.0, 4.0), (48, 1.6, 3.0)):
            top = [(x, yb + amp * math.sin(2 * math.pi * x / 32.0)) for x in range(0, TS + 1, 4)]
            bot = [(x, y + th) for (x, y) in reversed(top)]
            s += clipped(top + bot, ex, self.STRATA, bottom, inset=0.5)
            hl = [(x, y + th) for (x, y) in top] + [(x, y + 1.6) for (x, y) in bot]
            s += clipped(hl, ex, self.STRATA_L, bottom, inset=0.5)
        for (x, y, rx, ry) in ((13, 40, 3.5, 2.4), (44, 22, 3, 2.2), (36, 58, 4, 2.6), (56, 39, 2.6, 2),
                               (24, 20, 2.6, 1.8), (52, 56, 2.4, 1.8)):
            if fits(ex, box, x, y, rx, ry, mbot=9):
                s += ellipse(x + 0.6, y + 1, rx, ry, "#a8632f")
                s += ellipse(x, y, rx, ry, "#f3c184")
        for (x, y) in ((20, 24), (40, 40), (8, 52), (58, 28), (36, 12), (28, 44)):
            if x0 + 4 < x < x1 - 4 and y0 + 3 < y < y1 - 5:
                s += circle(x, y, 1.4, "#b56a34")
        if variant and fits(ex, box, 32, 38, 12, 11, mbot=9):
            # a little fossil shell
            s += circle(32, 38, 11, "#f3d2a0", OUTLINE, 2.4)
            d = "M32 38"
            for k in range(1, 30):
                a = k * 0.45
                r = 1.0 + k * 0.32
                d += " L%s %s" % (n(32 + r * math.cos(a)), n(38 + r * math.sin(a)))
            s += path(d, "none", "#b98a54", 1.8)
            s += shine(27, 32, 3, 1.6, "#fff3da")
        return s

    def bottom_edge(self, x):
        return 1.5 * math.sin(2 * math.pi * x / 32.0)

    def under(self, ex, box):
        x0, y0, x1, y1 = box
        s = ""
        for (cx, w, h) in ((16, 9, 6), (48, 7, 5)):
            if x0 + 10 < cx < x1 - 10:
                s += path(smooth_d([(cx - w, y1 - 3, T), (cx - w * 0.5, y1 + h), (cx + w * 0.6, y1 + h * 0.8),
                                    (cx + w, y1 - 3, T)]), self.body_dark, OUTLINE, OW * 2)
                s += path(smooth_d([(cx - w, y1 - 3, T), (cx - w * 0.5, y1 + h), (cx + w * 0.6, y1 + h * 0.8),
                                    (cx + w, y1 - 3, T)]), self.body_dark)
        return s

    def deco(self, idx):
        cac, cac_d, cac_l = "#5fb85a", "#3f8f4a", "#8fd87a"
        if idx == 19:   # desert flowers
            s = ""
            for (x, h, col) in ((18, 26, "#ff7a5c"), (34, 36, "#ffcf3d"), (49, 22, "#ff79b4")):
                s += union(Limb([(x, 60), (x + 1, 64 - h * 0.5), (x, 64 - h)], 3, "#8aa04a"))
                for k in range(6):
                    a = math.radians(k * 60)
                    s += ellipse(x + 5 * math.cos(a), 64 - h + 5 * math.sin(a), 3.8, 3.8, OUTLINE)
                for k in range(6):
                    a = math.radians(k * 60)
                    s += circle(x + 5 * math.cos(a), 64 - h + 5 * math.sin(a), 2.6, col)
                s += circle(x, 64 - h, 3.2, "#8a4a2a", OUTLINE, 2)
            s += union(Shape(smooth_d([(8, 64, T), (14, 54), (22, 52), (28, 58), (30, 64, T)]), "#a8b85a",
                             "#7f9043", (14, 54), 0.9, 0.86, ow=2.4))
            return s
        if idx == 20:   # tall cactus (arms)
            s = union(Limb([(16, 44), (14, 36), (14, 26)], 9, cac), Limb([(48, 38), (50, 30), (50, 20)], 9, cac),
                      Limb([(18, 44), (30, 44)], 8, cac), Limb([(46, 38), (34, 38)], 8, cac),
                      Shape(rrect_d(24, 6, 16, 60, 8), cac, cac_d, (28, 8), 0.8, 0.96))
            s += line((29, 14), (29, 56), cac_l, 2.2) + line((35, 12), (35, 58), cac_d, 1.6)
            s += line((12.5, 30), (12.5, 40), cac_l, 1.8) + line((48.5, 24), (48.5, 34), cac_l, 1.8)
            for (x, y) in ((26, 20), (38, 30), (26, 40), (38, 50), (17, 32), (52, 26)):
                s += line((x, y), (x + (-2.5 if x < 32 else 2.5), y - 2), OUTLINE, 1.2)
            s += circle(32, 6, 4, "#ff79b4", OUTLINE, 2) + circle(32, 6, 1.6, "#ffd23f")
            return s
        if idx == 21:   # sandstone rock
            pts = [(10, 60.5, T), (9, 48), (16, 38), (30, 34), (46, 37), (55, 48), (54, 60.5, T)]
            s = union(Shape(smooth_d(pts), "#e8a464", "#c07740", (24, 36), 0.94, 0.8))
            s += path("M12 48 Q32 44 53 50", "none", "#c07740", 2.2) + path("M13 55 Q32 52 53 56", "none",
                                                                            "#c07740", 2)
            s += shine(24, 40, 6, 2.4, "#f8cf94")
            return s
        if idx == 22:   # barrel cactus with a flower
            s = union(Shape(ellipse_d(32, 46, 17, 16), cac, cac_d, (24, 34), 0.92, 0.86))
            for dx in (-10, -4, 4, 10):
                s += path("M%s 32 Q%s 46 %s 60" % (n(32 + dx * 0.5), n(32 + dx * 1.3), n(32 + dx * 0.7)), "none",
                          cac_d, 1.8)
            s += shine(24, 38, 4, 6, cac_l, deg=20)
            for k in range(5):
                a = math.radians(k * 72 - 90)
                s += ellipse(32 + 5 * math.cos(a), 29 + 4 * math.sin(a), 4.4, 4.4, OUTLINE)
            for k in range(5):
                a = math.radians(k * 72 - 90)
                s += circle(32 + 5 * math.cos(a), 29 + 4 * math.sin(a), 3.2, "#ff5f8f")
            s += circle(32, 29, 2.4, "#ffd23f")
            return s
        if idx in (23, 26, 27):
            return fence({23: "m", 26: "l", 27: "r"}[idx], "#c88a52", "#9a6238", post="flat", rail_w=1.8,
                         rail_col="#e8c890")
        if idx == 24:   # dry grass tuft
            return blade_tuft("#d8b25a", "#b08a3a")
        if idx == 25:   # paddle cactus
            parts = [Shape(ellipse_d(30, 48, 12, 15), cac, cac_d, (24, 36), 0.9, 0.88),
                     Shape(ellipse_d(18, 28, 8, 10), cac, cac_d, (14, 20), 0.9, 0.88),
                     Shape(ellipse_d(42, 26, 9, 11), cac, cac_d, (38, 18), 0.9, 0.88)]
            s = union(*parts)
            for (x, y) in ((26, 42), (34, 50), (28, 56), (18, 26), (42, 22), (44, 30), (36, 40)):
                s += circle(x, y, 1.1, "#f5f0c0") + line((x, y), (x - 2, y - 2), OUTLINE, 1)
            s += circle(42, 14, 3.6, "#ff9a3c", OUTLINE, 2) + circle(18, 17, 3, "#ff5f8f", OUTLINE, 2)
            return s
        if idx == 28:   # clay pot
            body = smooth_d([(24, 10, T), (40, 10, T), (38, 16), (50, 30), (48, 50), (40, 60), (24, 60), (16, 50),
                             (14, 30), (26, 16)])
            s = union(Shape(body, "#d9723a", "#aa4f2e", (22, 22), 0.92, 0.88))
            s += union(Shape(rrect_d(21, 7, 22, 7, 3), "#e98a4e", "#aa4f2e", (24, 7), 0.9, 0.8, ow=2.6))
            s += path("M16 36 Q32 40 48 36", "none", "#fff0c8", 3) + path("M18 44 Q32 48 46 44", "none",
                                                                          "#3f9fb0", 2.6)
            s += shine(22, 26, 3, 6, "#f4a878", deg=25)
            return s
        if idx == 29:
            return signpost("#a86b3a", "#7d4a2a", "#e8b774", "#c48d4e")
        if idx == 30:
            return pebble_row([(18, 59, 9, 6, "#e8a464"), (36, 60, 7, 5, "#f0c890"), (48, 58, 6, 5.5, "#c98a58"),
                               (28, 54, 5, 4, "#f4d0a0")])
        return ""

    fence_word = "rope fence"


# ======================================================================= Graveyard
class Graveyard(Look):
    name = "graveyard"
    body, body_dark, body_light = "#5e4a72", "#46365a", "#76608c"
    cap, cap_dark, cap_light = "#5fb08e", "#3f8070", "#8fdcae"
    cap_words = ("mossy grass", "soil", "a bone", "purple flowers")
    deco_names = ["night flowers", "pumpkin", "rounded tombstone", "glowing mushrooms", "iron fence middle",
                  "grass tuft", "lantern on a post", "iron fence left end", "iron fence right end", "dead tree",
                  "signpost (arrow right)", "cross tombstone"]
    STONE, STONE_D = "#b3a8cc", "#7f739e"

    def cap_edge(self, x):
        # pointed fringe every 8 px
        t = (x % 8) / 8.0
        return 14 + 5 * (1 - abs(2 * t - 1))

    def cap_details(self, ex, box, variant):
        x0, y0, x1, y1 = box
        s = ""
        for x in (6, 22, 38, 54):
            if x0 + 6 < x < x1 - 6:
                s += path("M%s %s l2 -5 l2 5" % (n(x - 2), n(y0 + 15)), "none", self.cap_dark, 1.8)
        if variant:
            for (x, col) in ((16, "#c79bff"), (44, "#8fd3ff")):
                if x0 + 6 < x < x1 - 6:
                    for k in range(5):
                        a = math.radians(k * 72 - 90)
                        s += circle(x + 3 * math.cos(a), y0 + 10 + 3 * math.sin(a), 2.2, col)
                    s += circle(x, y0 + 10, 1.7, "#fff3a8")
        return s

    def pattern(self, ex, box, variant=False, bottom=TS):
        x0, y0, x1, y1 = box
        s = ""
        for (x, y, rx, ry) in ((13, 33, 5, 3.6), (45, 25, 4.2, 3), (35, 51, 6, 4), (55, 44, 3.4, 2.6),
                               (21, 53, 3.6, 2.6), (9, 16, 3, 2.2), (28, 14, 3.6, 2.6), (53, 11, 3.4, 2.4)):
            if variant and (x, y) in ((35, 51), (13, 33)):
                continue
            if fits(ex, box, x, y, rx, ry):
                s += ellipse(x + 0.8, y + 1.2, rx, ry, "#33264a")
                s += ellipse(x, y, rx, ry, "#8a7aa6")
                s += ellipse(x - rx * 0.3, y - ry * 0.35, rx * 0.4, ry * 0.3, "#b7a9cf")
        for (x, y) in ((20, 24), (40, 40), (8, 46), (50, 58), (58, 30), (36, 8), (14, 60), (46, 50)):
            if x0 + 4 < x < x1 - 4 and y0 + 3 < y < y1 - 5:
                s += circle(x, y, 1.5, self.body_dark)
        if variant and fits(ex, box, 30, 42, 14, 7):
            b = group(line((20, 42), (40, 42), OUTLINE, 6.5) + line((20, 42), (40, 42), "#f3ead8", 3.5) +
                      "".join(circle(x, y, 3.4, "#f3ead8", OUTLINE, 1.6) for (x, y) in
                              ((18, 39.5), (18, 44.5), (42, 39.5), (42, 44.5))) +
                      line((20, 42), (40, 42), "#f3ead8", 3.5), t_about(30, 42, deg=-12))
            s += b
        return s

    def under(self, ex, box):
        x0, y0, x1, y1 = box
        s = ""
        for (cx, sx) in ((14, 1), (44, -1)):
            if x0 + 8 < cx < x1 - 8:
                pts = [(cx, y1 - 3), (cx + 2 * sx, y1 + 4), (cx - 1 * sx, y1 + 8), (cx + 3 * sx, y1 + 10)]
                s += path(poly_d(pts, False), "none", OUTLINE, 3 + 2 * OW * 0.7)
                s += path(poly_d(pts, False), "none", "#8a6a5a", 3)
        return s

    def deco(self, idx):
        if idx == 19:   # night flowers
            s = ""
            for (x, h, col) in ((18, 28, "#c79bff"), (34, 38, "#8fd3ff"), (49, 24, "#ff9ad0")):
                s += union(Limb([(x, 58), (x + 1, 64 - h * 0.5), (x, 64 - h)], 3, "#3f8070"))
                s += circle(x, 64 - h, 10, col, extra=' opacity="0.25"')
                for k in range(5):
                    a = math.radians(k * 72 - 90)
                    s += circle(x + 5.5 * math.cos(a), 64 - h + 5.5 * math.sin(a), 4.3, OUTLINE)
                for k in range(5):
                    a = math.radians(k * 72 - 90)
                    s += circle(x + 5.5 * math.cos(a), 64 - h + 5.5 * math.sin(a), 3, col)
                s += circle(x, 64 - h, 3.2, "#fff3a8", OUTLINE, 2)
            return s
        if idx == 20:   # pumpkin
            o, o_d = "#ff8c2e", "#d0601f"
            s = union(Shape(ellipse_d(20, 46, 11, 14), o, o_d, (16, 36), 0.9, 0.86),
                      Shape(ellipse_d(44, 46, 11, 14), o, o_d, (40, 36), 0.9, 0.86),
                      Shape(ellipse_d(32, 46, 13, 15), o, o_d, (27, 36), 0.9, 0.86),
                      Shape(rrect_d(29, 24, 6, 9, 2), "#6a8a3a", "#4a6a2a", (30, 24), 0.8, 0.9, ow=2.4))
            s += path("M24 36 Q21 46 24 58 M40 36 Q43 46 40 58", "none", o_d, 2)
            s += shine(26, 38, 3, 5, "#ffc07a", deg=15)
            s += union(Shape(smooth_d([(35, 28), (44, 22), (50, 26), (42, 31)]), "#7fc06a", None, None, ow=2.2))
            return s
        if idx == 21:   # rounded tombstone
            d = smooth_d([(14, 62, T), (14, 24), (20, 12), (32, 8), (44, 12), (50, 24), (50, 62, T)])
            s = union(Shape(d, self.STONE, self.STONE_D, (22, 12), 0.9, 0.92))
            s += line((32, 20), (32, 40), "#8a7eac", 4) + line((24, 27), (40, 27), "#8a7eac", 4)
            s += line((20, 48), (44, 48), "#8a7eac", 2.2) + line((22, 54), (42, 54), "#8a7eac", 2.2)
            s += shine(22, 20, 3, 5, "#d8d0ec", deg=30)
            s += union(Shape(smooth_d([(8, 64, T), (14, 56), (22, 58), (28, 64, T)]), "#5fb08e", None, None,
                             ow=2.2), Shape(smooth_d([(38, 64, T), (46, 57), (56, 60), (58, 64, T)]), "#5fb08e",
                                            None, None, ow=2.2))
            return s
        if idx == 22:   # glowing mushrooms
            s = circle(30, 44, 22, "#7fe8ff", extra=' opacity="0.18"')
            for (x, h, r, col) in ((22, 26, 12, "#6fd8ff"), (42, 16, 9, "#b88bff")):
                yb = 64
                s += union(Shape(rrect_d(x - 3.5, yb - h, 7, h, 3), "#e8e0f4", "#b8acd0", (x - 2, yb - h), 0.8,
                                 0.9, ow=2.6))
                cap = smooth_d([(x - r, yb - h + 2, T), (x - r * 0.7, yb - h - r * 0.7), (x, yb - h - r),
                                (x + r * 0.7, yb - h - r * 0.7), (x + r, yb - h + 2, T)])
                s += union(Shape(cap, col, shade(col, 0.3), (x - r * 0.4, yb - h - r), 0.92, 0.84, ow=2.8))
                s += circle(x - r * 0.35, yb - h - r * 0.35, r * 0.18, "#ffffff")
                s += circle(x + r * 0.35, yb - h - r * 0.15, r * 0.13, "#ffffff")
            return s
        if idx in (23, 26, 27):
            return fence({23: "m", 26: "l", 27: "r"}[idx], "#5a5070", "#3d3552", post="spear", rail_w=2.2,
                         rail_ys=(24, 50), rail_col="#6a6084")
        if idx == 24:
            return blade_tuft("#5fb08e", "#3f8070")
        if idx == 25:   # lantern on a post
            s = circle(32, 22, 20, "#ffd86a", extra=' opacity="0.22"') + circle(32, 22, 12, "#ffe48a",
                                                                               extra=' opacity="0.3"')
            s += union(Shape(rrect_d(29, 30, 6, 34, 2), "#5a5070", "#3d3552", (30, 30), 0.8, 0.95))
            s += union(Shape(rrect_d(22, 12, 20, 20, 4), "#3d3552", None, None))
            s += path(rrect_d(25, 15, 14, 14, 2.5), "#ffd86a") + path(rrect_d(27, 17, 6, 7, 2), "#fff6c8")
            s += line((32, 15), (32, 29), "#3d3552", 2)
            s += union(Shape(poly_d([(19, 13), (32, 4), (45, 13)]), "#5a5070", "#3d3552", (28, 6), 0.9, 0.8))
            s += union(Shape(rrect_d(20, 31, 24, 4, 2), "#5a5070", None, None, ow=2.4))
            return s
        if idx == 28:   # dead tree
            s = union(Limb([(32, 62), (32, 44), (22, 30), (16, 22)], 6, "#6a5068"),
                      Limb([(32, 46), (38, 34), (48, 22), (54, 20)], 5, "#6a5068"),
                      Limb([(24, 32), (14, 34), (10, 30)], 3.4, "#6a5068"),
                      Limb([(42, 30), (40, 16), (44, 10)], 3.4, "#6a5068"),
                      Shape(smooth_d([(24, 64, T), (28, 56), (29, 40), (35, 40), (36, 56), (40, 64, T)]),
                            "#6a5068", "#4d3a50", (30, 42), 0.8, 0.95))
            s += line((30.5, 46), (30.5, 58), "#8a7088", 1.6)
            return s
        if idx == 29:
            return signpost("#7a6a80", "#5a4a60", "#a898b0", "#8a7a94")
        if idx == 30:   # cross tombstone
            d = poly_d([(28, 62), (28, 30), (18, 30), (18, 22), (28, 22), (28, 12), (36, 12), (36, 22), (46, 22),
                        (46, 30), (36, 30), (36, 62)])
            s = union(Shape(d, self.STONE, self.STONE_D, (24, 14), 0.92, 0.94))
            s += line((30, 16), (30, 58), "#d8d0ec", 1.6)
            s += union(Shape(smooth_d([(16, 64, T), (22, 56), (32, 54), (42, 56), (48, 64, T)]), "#6a5680",
                             "#4d3e62", (24, 55), 0.9, 0.8, ow=2.4))
            return s
        return ""

    fence_word = "iron fence"


# ======================================================================= Factory
class Factory(Look):
    name = "factory"
    body, body_dark, body_light = "#8f9ab3", "#69738f", "#b3bdd2"
    cap, cap_dark, cap_light = "#ffc83d", "#c88a1f", "#ffe69a"
    cap_words = ("hazard-striped", "metal plate", "a vent", "bolts")
    deco_names = ["pipe with valve wheel", "leaning gears", "toolbox", "traffic cone", "railing middle",
                  "short vent pipes", "oil drum", "railing left end", "railing right end", "control box with lever",
                  "signpost (arrow right)", "nuts and bolts"]
    STRIPE = "#3a3346"

    def cap_edge(self, x):
        return 13

    def cap_band(self, ex, box, variant=False):
        x0, y0, x1, y1 = box
        d = self.cap_shape(ex, box)
        s = group(path(d, "#5d6680"), "translate(0 3)")
        s += path(d, self.cap)
        # diagonal black stripes every 16 px, cut to the band
        band = [(0, y0), (TS, y0), (TS, y0 + 13), (0, y0 + 13)]
        from groundkit import clip, region_pts
        for k in range(-1, 5):
            xa = k * 16
            st = [(xa, y0 + 13), (xa + 13, y0), (xa + 21, y0), (xa + 8, y0 + 13)]
            c = clip(clip(st, band), region_pts(ex))
            if len(c) >= 3:
                s += path(poly_d(c), self.STRIPE)
        left, right = "l" in ex, "r" in ex
        la = x0 + (R * 0.6 if left else 0)
        lb = x1 - (R * 0.6 if right else 0)
        s += path(poly_d([(la, y0 + 2.5), (lb, y0 + 2.5), (lb, y0 + 4.5), (la, y0 + 4.5)]), "#ffffff",
                  extra=' opacity="0.45"')
        s += path(poly_d([(x0 if left else 0, y0 + 13), (x1 if right else TS, y0 + 13),
                          (x1 if right else TS, y0 + 14.6), (x0 if left else 0, y0 + 14.6)]), OUTLINE)
        return s

    def tuck(self, kind):
        sx = 1 if kind == "tl" else -1
        ox = 0 if kind == "tl" else TS

        def X(v):
            return ox + sx * v
        d = poly_d([(X(M), 0), (X(M), M + 1), (X(M + 3), M + 3), (X(M + 8), M + 3), (X(M + 8), M + 15), (X(0),
                    M + 15), (X(0), M)])
        s = group(path(d, "#5d6680"), "translate(0 3)")
        s += path(d, self.cap)
        s += path(poly_d([(X(0), M + 13), (X(M + 8), M + 13), (X(M + 8), M + 14.6), (X(0), M + 14.6)]), OUTLINE)
        s += path(poly_d([(X(0), M + 13), (X(4), M + 4), (X(8), M + 4), (X(3), M + 13)]), self.STRIPE)
        return s

    def pattern(self, ex, box, variant=False, bottom=TS):
        x0, y0, x1, y1 = box
        s = ""
        seam = "#5d6680"
        # plates 32 px wide with seams at x = 16 and 48 and y = 40 (repeats every 32)
        for x in (16, 48):
            s += clipped([(x - 1, -10), (x + 1, -10), (x + 1, 80), (x - 1, 80)], ex, seam, bottom, inset=1)
            s += clipped([(x + 1, -10), (x + 2.4, -10), (x + 2.4, 80), (x + 1, 80)], ex, "#a8b3c8", bottom, inset=1)
        if bottom == TS:
            s += clipped([(-10, 39), (80, 39), (80, 41), (-10, 41)], ex, seam, bottom, inset=1)
            s += clipped([(-10, 41), (80, 41), (80, 42.4), (-10, 42.4)], ex, "#a8b3c8", bottom, inset=1)
        rivets = [(8, 24), (24, 24), (40, 24), (56, 24), (8, 56), (24, 56), (40, 56), (56, 56)]
        if bottom != TS:
            rivets = [(8, 30), (24, 30), (40, 30), (56, 30)]
        for (x, y) in rivets:
            if variant and 14 < x < 50:
                continue
            if fits(ex, box, x, y, 3, 3, mx=6, mtop=4, mbot=10):
                s += circle(x + 0.6, y + 0.8, 2.8, "#4d5570") + circle(x, y, 2.5, "#d5dbe8")
                s += circle(x - 0.8, y - 0.8, 0.9, "#ffffff")
        if variant and fits(ex, box, 32, 38, 14, 12):
            s += path(rrect_d(18, 26, 28, 26, 4), "#5d6680", OUTLINE, 2.4)
            for y in (31, 37, 43):
                s += path(rrect_d(22, y, 20, 3.4, 1.7), "#2f2b3d") + line((23, y + 3.4), (41, y + 3.4), "#a8b3c8",
                                                                          1)
            for (x, y) in ((21, 29), (43, 29), (21, 49), (43, 49)):
                s += circle(x, y, 1.3, "#d5dbe8")
        return s

    def bottom_edge(self, x):
        return 0

    def under(self, ex, box):
        x0, y0, x1, y1 = box
        s = ""
        for cx in (16, 48):
            if x0 + 10 < cx < x1 - 10:
                s += path(poly_d([(cx - 8, y1 - 3), (cx + 8, y1 - 3), (cx + 4, y1 + 6), (cx - 4, y1 + 6)]),
                          "#69738f", OUTLINE, OW * 1.6)
                s += circle(cx, y1 + 1.5, 1.6, "#d5dbe8")
        return s

    def deco(self, idx):
        if idx == 19:   # pipe with a valve wheel
            s = union(Shape(rrect_d(26, 26, 12, 38, 2), "#7fc0d8", "#4f8fac", (28, 26), 0.8, 0.96),
                      Shape(rrect_d(22, 56, 20, 6, 2), "#5f9fbc", None, None, ow=2.6),
                      Shape(rrect_d(23, 22, 18, 7, 2), "#5f9fbc", None, None, ow=2.6))
            s += line((29, 32), (29, 54), "#bfe6f2", 2)
            s += circle(32, 16, 11, "none", OUTLINE, 4.5 + 2 * 2.6) + circle(32, 16, 11, "none", "#e8423f", 4.5)
            for a in (0, 60, 120):
                p = (32 + 11 * math.cos(math.radians(a)), 16 + 11 * math.sin(math.radians(a)))
                q = (32 - 11 * math.cos(math.radians(a)), 16 - 11 * math.sin(math.radians(a)))
                s += line(p, q, OUTLINE, 4.5) + line(p, q, "#e8423f", 2.2)
            s += circle(32, 16, 4, "#ff7a6a", OUTLINE, 2)
            s += path("M23 10 A11 11 0 0 1 30 5.2", "none", "#ff9a8a", 2)
            return s
        if idx == 20:   # leaning gears
            s = gear(40, 42, 18, 10, "#a8b3c8", "#7a859f", deg=12) + gear(20, 48, 13, 8, "#ffc83d", "#d29a2a")
            return s
        if idx == 21:   # toolbox
            s = union(Shape(rrect_d(22, 28, 20, 10, 4), "none", None, None, ow=2.8))
            s += path(rrect_d(22, 28, 20, 10, 4), "none", "#3d3552", 3)
            s += union(Shape(rrect_d(8, 36, 48, 26, 4), "#e8423f", "#b52f40", (12, 38), 0.96, 0.86))
            s += line((9, 44), (55, 44), OUTLINE, 2.4) + path(rrect_d(28, 41, 8, 6, 1.5), "#d5dbe8", OUTLINE, 1.6)
            s += shine(16, 40, 4, 1.6, "#ff9a8a", deg=0)
            return s
        if idx == 22:   # traffic cone
            s = union(Shape(rrect_d(8, 56, 48, 7, 2.5), "#ff7a2e", "#d0551f", (10, 56), 0.96, 0.8),
                      Shape(poly_d([(18, 57), (28, 12), (36, 12), (46, 57)]), "#ff8a3c", "#d85f22", (26, 14), 0.9,
                            0.96))
            s += path(poly_d([(23.8, 34), (40.2, 34), (42.2, 43), (21.8, 43)]), "#ffffff")
            s += path(poly_d([(27.3, 18.5), (36.7, 18.5), (37.7, 23), (26.3, 23)]), "#ffffff")
            s += line((27, 16), (21, 52), "#ffb07a", 2)
            return s
        if idx in (23, 26, 27):
            return fence({23: "m", 26: "l", 27: "r"}[idx], "#ffc83d", "#d29a2a", post="ball", rail_w=2.6,
                         rail_ys=(22, 42))
        if idx == 24:   # short vent pipes
            s = union(Limb([(20, 64), (20, 38), (26, 30), (34, 30)], 9, "#a8b3c8"),
                      Limb([(46, 64), (46, 46)], 11, "#a8b3c8"))
            s += union(Shape(rrect_d(33, 24, 6, 12, 2), "#7a859f", None, None, ow=2.6),
                       Shape(rrect_d(38, 40, 16, 7, 2.5), "#7a859f", None, None, ow=2.6))
            s += line((18, 60), (18, 40), "#d5dbe8", 2) + line((43, 60), (43, 50), "#d5dbe8", 2)
            return s
        if idx == 25:   # oil drum
            s = union(Shape(rrect_d(14, 20, 36, 42, 5), "#3f8fe8", "#2c66b8", (18, 22), 0.96, 0.92))
            s += union(Shape(ellipse_d(32, 20, 18, 5), "#6fb0f4", None, None, ow=2.6))
            s += ellipse(38, 20, 3, 1.4, "#2c66b8")
            for y in (34, 48):
                s += line((15, y), (49, y), "#2a5aa0", 3)
            s += path(poly_d([(28, 38), (36, 38), (32, 45)]), "#ffd23f", OUTLINE, 1.4)
            s += line((19, 26), (19, 56), "#8ac4ff", 2.4)
            return s
        if idx == 28:   # control box with a lever
            s = union(Limb([(42, 26), (50, 8)], 4, "#a8b3c8"), Shape(ellipse_d(51, 7, 4.6, 4.6), "#e8423f", None,
                                                                     None, ow=2.4))
            s += union(Shape(rrect_d(12, 24, 40, 40, 5), "#8f9ab3", "#69738f", (16, 26), 0.96, 0.92))
            s += path(rrect_d(18, 30, 20, 12, 2.5), "#2f2b3d", OUTLINE, 2)
            s += path("M20 37 l4 -3 l4 4 l4 -5 l4 3", "none", "#7fe07a", 1.6)
            for (x, col) in ((22, "#7fe07a"), (32, "#ffd23f"), (42, "#e8423f")):
                s += circle(x, 52, 3.2, col, OUTLINE, 1.8) + circle(x - 1, 51, 1, "#ffffff")
            s += circle(45, 34, 4, "#69738f", OUTLINE, 2)
            return s
        if idx == 29:
            s = union(Shape(rrect_d(29, 30, 6, 34, 2), "#a8b3c8", "#7a859f", (30, 30), 0.8, 0.95))
            arrow = [(8, 12), (44, 12), (58, 23), (44, 34), (8, 34)]
            s += union(Shape(poly_d(arrow), "#3fa36a", "#2c7a50", (14, 13), 0.96, 0.82))
            s += path(poly_d([(16, 20), (36, 20), (36, 16), (46, 23), (36, 30), (36, 26), (16, 26)]), "#ffffff")
            return s
        if idx == 30:   # nuts and bolts
            s = ""
            for (x, y, r) in ((18, 57, 6), (40, 58, 5)):
                pts = [(x + r * math.cos(math.radians(a)), y + r * math.sin(math.radians(a))) for a in range(0, 360, 60)]
                s += path(poly_d(pts), "#b3bdd2", OUTLINE, 2.4) + circle(x, y, r * 0.42, "#4d5570")
            s += union(Limb([(26, 60), (34, 52)], 4, "#a8b3c8"), Shape(rrect_d(31, 46, 9, 6, 1.5), "#b3bdd2", None,
                                                                        None, ow=2.2))
            s += circle(52, 59, 3, "#ffc83d", OUTLINE, 1.8)
            return s
        return ""

    fence_word = "railing"


def gear(cx, cy, r, teeth, col, col_d, deg=0.0, hole=True, outline=True):
    """A toothed gear with the given outer radius."""
    pts = []
    for i in range(teeth * 4):
        a = math.radians(deg + i * 360.0 / (teeth * 4))
        rr = r if (i % 4) in (1, 2) else r * 0.8
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    s = union(Shape(poly_d(pts), col, col_d, (cx - r * 0.3, cy - r * 0.3), 0.92, 0.9, outline=outline))
    s += circle(cx, cy, r * 0.5, "none", col_d, 2)
    if hole:
        s += circle(cx, cy, r * 0.2, OUTLINE if outline else col_d)
    return s


LOOKS = {"winter": Winter(), "desert": Desert(), "graveyard": Graveyard(), "factory": Factory()}


def write_all(assets):
    count = 0
    for name, look in LOOKS.items():
        out = os.path.join(assets, "worlds", name)
        look.tileset_svg().save(os.path.join(out, "tiles.svg"))
        with open(os.path.join(out, "tiles.md"), "w") as fh:
            fh.write(look.tiles_md())
        far, near = backdrops.BACKDROPS[name]
        far().save(os.path.join(out, "backdrop_far.svg"))
        near().save(os.path.join(out, "backdrop_near.svg"))
        count += 4
    return count


def _prefixed(doc, p):
    doc.defs = [d.replace('id="', 'id="%s' % p) for d in doc.defs]
    doc.body = [b.replace("url(#", "url(#%s" % p) for b in doc.body]
    return doc


def write_mockups(out):
    os.makedirs(out, exist_ok=True)
    for name, look in LOOKS.items():
        far, near = backdrops.BACKDROPS[name]
        doc = mockup_svg(look, _prefixed(far(), "f"), _prefixed(near(), "n"))
        doc.save(os.path.join(out, "mockup_%s.svg" % name))


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "mockup":
        write_mockups(sys.argv[2])
