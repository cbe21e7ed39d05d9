"""User interface art: touch buttons, pickups, icons, panel, menu button."""
import math
from svgkit import (OUTLINE, OW, Doc, Shape, Limb, union, path, circle, ellipse, line, group, t_about,
                    poly_d, smooth_d, ellipse_d, rrect_d, star_pts, mix, light, shade, n)

GOLD, GOLD_D, GOLD_L = "#ffc83d", "#e8951f", "#fff0a0"


# ----------------------------------------------------------------- touch buttons
def touch_button(icon):
    doc = Doc(200, 200)
    doc.add(circle(100, 104, 92, OUTLINE, extra=' opacity="0.25"'))
    disc = doc.radial(100, 80, 110, [(0, "#4a3d5c", 0.62), (1, "#1f1828", 0.62)])
    doc.add(circle(100, 100, 90, disc))
    doc.add(circle(100, 100, 86, "none", "#ffffff", 5, ' opacity="0.55"'))
    doc.add(path("M40 74 A66 66 0 0 1 126 38", "none", "#ffffff", 6, ' opacity="0.22"'))
    doc.add(icon_svg(icon))
    return doc


def touch_button_unusable(icon):
    """The button while it cannot be used: a dim disc, the icon greyed and
    struck through, so it reads as off even at a glance and half seen."""
    doc = Doc(200, 200)
    doc.add(circle(100, 100, 90, "#2b2233", extra=' opacity="0.45"'))
    doc.add(circle(100, 100, 86, "none", "#9a94a3", 5, ' opacity="0.6"'))
    doc.add('<g opacity="0.55">' + icon_svg(icon).replace("#ffffff", "#9a94a3") + '</g>')
    doc.add(line((52, 148), (148, 52), OUTLINE, 26))
    doc.add(line((52, 148), (148, 52), "#ff6253", 12))
    return doc


def resize_handle():
    """The corner dot of a button on the control-layout screen: drag it to resize."""
    doc = Doc(80, 80)
    doc.add(circle(40, 40, 34, "#ffffff", OUTLINE, 6))
    doc.add(line((26, 54), (54, 26), OUTLINE, 7))
    doc.add(path(poly_d([(54, 26), (54, 42), (38, 26)]), OUTLINE, OUTLINE, 3))
    doc.add(path(poly_d([(26, 54), (26, 38), (42, 54)]), OUTLINE, OUTLINE, 3))
    return doc


def _icon(d, width=7.0):
    """White icon with the dark outline under it."""
    return path(d, OUTLINE, OUTLINE, width * 2) + path(d, "#ffffff")


def icon_svg(kind):
    if kind == "right":
        pts = [(62, 84, ), (104, 84), (104, 56), (146, 100), (104, 144), (104, 116), (62, 116)]
        return _icon(poly_d(pts))
    if kind == "left":
        pts = [(138, 84), (96, 84), (96, 56), (54, 100), (96, 144), (96, 116), (138, 116)]
        return _icon(poly_d(pts))
    if kind == "jump":
        pts = [(100, 52), (148, 100), (126, 122), (100, 96), (74, 122), (52, 100)]
        s = _icon(poly_d(pts))
        s += _icon(poly_d([(100, 112), (130, 142), (118, 154), (100, 136), (82, 154), (70, 142)]))
        return s
    if kind == "shoot":
        s = path(ellipse_d(100, 100, 40, 40), "none", OUTLINE, 24) + path(ellipse_d(100, 100, 40, 40), "none",
                                                                         "#ffffff", 10)
        for (a, b) in (((100, 42), (100, 70)), ((100, 130), (100, 158)), ((42, 100), (70, 100)),
                       ((130, 100), (158, 100))):
            s += line(a, b, OUTLINE, 24)
        for (a, b) in (((100, 42), (100, 70)), ((100, 130), (100, 158)), ((42, 100), (70, 100)),
                       ((130, 100), (158, 100))):
            s += line(a, b, "#ffffff", 10)
        s += circle(100, 100, 13, "#ffffff", OUTLINE, 7)
        return s
    if kind == "pause":
        return _icon(rrect_d(66, 58, 24, 84, 7)) + _icon(rrect_d(110, 58, 24, 84, 7))
    return ""


# ----------------------------------------------------------------- coin
def coin_face(cx, cy, w):
    """Coin seen turned: w = 1 front, 0 edge on."""
    r = 26.0
    thick = 6.0
    s = ""
    if w < 0.12:
        return union(Shape(rrect_d(cx - thick / 2 - 1, cy - r, thick + 2, 2 * r, 4), GOLD_D, shade(GOLD_D),
                          (cx - 2, cy - r), 0.9, 0.95)) + line((cx - 1, cy - r + 6), (cx - 1, cy + r - 6),
                                                                GOLD_L, 2)
    rx = r * w
    side = thick * (1 - w) + 1.5
    # edge band visible on the right, then the face
    body = ellipse_d(cx + side / 2, cy, rx + side / 2, r)
    s += union(Shape(body, GOLD_D, shade(GOLD_D, 0.2), None))
    s += ellipse(cx, cy, rx, r, GOLD)
    s += ellipse(cx, cy, rx * 0.74, r * 0.74, "none", GOLD_D, 3)
    s += ellipse(cx + 1.2 * w, cy + 1.5, rx * 0.56, r * 0.56, shade(GOLD, 0.12))
    s += ellipse(cx, cy, rx * 0.56, r * 0.56, mix(GOLD, "#ffdd6a", 0.5))
    # embossed star
    st = [(cx + (x - cx) * w, y) for (x, y) in star_pts(cx, cy, 11, 5)]
    s += path(poly_d([(x + 1.2 * w, y + 1.5) for (x, y) in st]), GOLD_D)
    s += path(poly_d(st), GOLD_L)
    # shine
    s += path("M%s %s A%s %s 0 0 1 %s %s" % (n(cx - rx * 0.8), n(cy - 8), n(rx * 0.85), n(r * 0.85),
                                             n(cx - rx * 0.1), n(cy - r * 0.85)), "none", "#fffbe0",
              3.2 * max(w, 0.4))
    return s


def coin_svg(w=1.0, sparkle=True):
    doc = Doc(64, 64)
    doc.add(coin_face(32, 32, w))
    if sparkle and w > 0.9:
        doc.add(path(poly_d(star_pts(50, 12, 7, 2, 4, -90)), "#ffffff", OUTLINE, 1.5))
    return doc


# ----------------------------------------------------------------- gems, keys, icons
def diamond_svg():
    doc = Doc(64, 64)
    top, girdle, bottom = 14, 26, 56
    outline = [(16, top), (48, top), (58, girdle), (32, bottom), (6, girdle)]
    s = path(poly_d(outline), OUTLINE, OUTLINE, OW * 2)
    facets = [
        ([(16, top), (26, top), (20, girdle), (6, girdle)], "#8fe3ff"),
        ([(26, top), (38, top), (44, girdle), (20, girdle)], "#c9f4ff"),
        ([(38, top), (48, top), (58, girdle), (44, girdle)], "#5cc4f5"),
        ([(6, girdle), (20, girdle), (32, bottom)], "#3fa4ec"),
        ([(20, girdle), (44, girdle), (32, bottom)], "#63c2fa"),
        ([(44, girdle), (58, girdle), (32, bottom)], "#2b7fd6"),
    ]
    for pts, col in facets:
        s += path(poly_d(pts), col)
    for a, b in (((6, girdle), (58, girdle)), ((26, top), (20, girdle)), ((38, top), (44, girdle)),
                 ((20, girdle), (32, bottom)), ((44, girdle), (32, bottom))):
        s += line(a, b, "#2a6fb8", 1.5, ' opacity="0.7"')
    s += path(poly_d([(27, 16), (35, 16), (31, 22)]), "#ffffff", extra=' opacity="0.9"')
    s += path(poly_d(star_pts(50, 10, 7, 2, 4)), "#ffffff", OUTLINE, 1.5)
    doc.add(s)
    return doc


def key_svg():
    doc = Doc(64, 64)
    s = ""
    # bow (ring) : stroked circle leaves the hole transparent
    s += circle(20, 22, 11, "none", OUTLINE, 9 + 2 * OW)
    s += line((27, 29), (52, 54), OUTLINE, 8 + 2 * OW)
    for (a, b) in (((40, 42), (34, 48)), ((47, 49), (42, 54))):
        s += line(a, b, OUTLINE, 6 + 2 * OW)
    s += circle(20, 22, 11, "none", GOLD, 9)
    s += line((27, 29), (52, 54), GOLD, 8)
    for (a, b) in (((40, 42), (34, 48)), ((47, 49), (42, 54))):
        s += line(a, b, GOLD, 6)
    s += path("M11 19 A10 10 0 0 1 21 12", "none", GOLD_L, 3)
    s += line((30, 30), (48, 48), GOLD_L, 2.4)
    s += circle(20, 22, 11, "none", GOLD_D, 2.2, ' opacity="0.6"')
    s += path(poly_d(star_pts(50, 14, 6, 1.8, 4)), "#ffffff", OUTLINE, 1.5)
    doc.add(s)
    return doc


def timer_svg():
    doc = Doc(64, 64)
    s = ""
    s += union(Shape(rrect_d(27, 4, 10, 8, 2), "#ff6b5a", shade("#ff6b5a"), (28, 4), 0.9, 0.8))
    s += union(Limb([(48, 12), (53, 17)], 6, "#ff6b5a"))
    s += union(Shape(ellipse_d(32, 36, 24, 24), "#ff6b5a", shade("#ff6b5a"), (24, 16), 0.96, 0.9))
    s += circle(32, 36, 18, "#ffffff")
    s += path("M16 30 A17 17 0 0 1 26 19", "none", "#ffd0c8", 3)
    for i in range(12):
        a = math.radians(i * 30)
        r0 = 14 if i % 3 == 0 else 15.5
        s += line((32 + r0 * math.sin(a), 36 - r0 * math.cos(a)), (32 + 17 * math.sin(a), 36 - 17 * math.cos(a)),
                  "#c9bcd8", 2)
    # quarter of time gone, shown as a soft wedge
    s += path("M32 36 L32 22 A14 14 0 0 1 46 36 Z", "#ffd23f", extra=' opacity="0.6"')
    s += line((32, 36), (32, 23), OUTLINE, 3.4) + line((32, 36), (42, 40), OUTLINE, 3.4)
    s += circle(32, 36, 3, "#ff6b5a", OUTLINE, 1.8)
    doc.add(s)
    return doc


def heart_svg():
    doc = Doc(64, 64)
    pts = [(32, 56, True), (10, 36), (8, 20), (18, 10), (32, 18, True), (46, 10), (56, 20), (54, 36)]
    d = smooth_d(pts)
    doc.add(union(Shape(d, "#ff4f6a", "#d12f58", (22, 14), 0.92, 0.86,
                       extra=ellipse(20, 22, 5, 7, "#ffb0bc", extra=' transform="%s"' % t_about(20, 22, deg=35)))))
    return doc


# ----------------------------------------------------------------- panel and wide button
def panel_svg():
    doc = Doc(800, 600)
    doc.add(rrect_path(12, 20, 776, 572, 56, OUTLINE, ' opacity="0.25"'))
    frame = doc.linear(0, 8, 0, 592, [(0, "#ffcf5c"), (1, "#f08a2c")])
    doc.add(path(rrect_d(8, 8, 784, 576, 56), frame, OUTLINE, 7))
    doc.add(path(rrect_d(16, 14, 768, 40, 20), "#ffe9a6", extra=' opacity="0.7"'))
    inner = doc.linear(0, 40, 0, 560, [(0, "#fffaf0"), (1, "#ffeccc")])
    doc.add(path(rrect_d(40, 40, 720, 512, 34), "#d9772a"))
    doc.add(path(rrect_d(40, 46, 720, 506, 34), inner, OUTLINE, 4))
    for (x, y) in ((28, 28), (772, 28), (28, 564), (772, 564)):
        doc.add(circle(x, y, 9, "#fff2c4", OUTLINE, 3.5), circle(x - 2, y - 2, 3, "#ffffff"))
    return doc


def rrect_path(x, y, w, h, r, fill, extra=""):
    return path(rrect_d(x, y, w, h, r), fill, extra=extra)


def button_wide_svg(base="#6fd14a", dark="#3f9a3a"):
    doc = Doc(400, 120)
    doc.add(path(rrect_d(6, 12, 388, 104, 52), OUTLINE, extra=' opacity="0.25"'))
    doc.add(path(rrect_d(6, 6, 388, 104, 50), dark, OUTLINE, 7))
    face = doc.linear(0, 8, 0, 92, [(0, light(base, 0.35)), (1, base)])
    doc.add(path(rrect_d(9, 8, 382, 86, 43), face))
    doc.add(path(rrect_d(34, 16, 332, 22, 11), "#ffffff", extra=' opacity="0.45"'))
    doc.add(circle(36, 27, 5, "#ffffff", extra=' opacity="0.8"'))
    return doc


def all_ui():
    out = {}
    for k in ("left", "right", "jump", "shoot", "pause"):
        out["button_%s.svg" % k] = touch_button(k)
    out["button_shoot_unusable.svg"] = touch_button_unusable("shoot")
    out["resize_handle.svg"] = resize_handle()
    out["coin.svg"] = coin_svg(1.0)
    for i in range(6):
        ang = i * 30.0
        out["coin_%d.svg" % i] = coin_svg(abs(math.cos(math.radians(ang))), sparkle=(i == 0))
    out["diamond.svg"] = diamond_svg()
    out["key.svg"] = key_svg()
    out["timer.svg"] = timer_svg()
    out["heart.svg"] = heart_svg()
    out["panel.svg"] = panel_svg()
    out["button_wide.svg"] = button_wide_svg()
    return out
