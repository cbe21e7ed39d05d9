"""Menu and overlay art: pause and level-complete panels, stars, round
buttons, loading pictures and bar, and the game's logo (letters drawn as
strokes, no text)."""
import math
from svgkit import (OUTLINE, OW, Doc, Shape, Limb, union, path, circle, ellipse, line, group, t_about, poly_d,
                    smooth_d, ellipse_d, rrect_d, star_pts, mix, light, shade, n)
import tiles
import backdrops
import worlds
import characters
import ui
from roster import ROSTER

T = True
GOLD, GOLD_D, GOLD_L = "#ffc83d", "#e8951f", "#fff0a0"
WHITE = "#ffffff"

# where the level-complete panel's star sockets are: (centre x, centre y, size in px)
STAR_SOCKETS = [(330, 330, 176), (550, 290, 220), (770, 330, 176)]


# ======================================================================= panels
def frame(doc, x, y, w, h, r=56):
    """The orange framed card of ui/panel.svg, at any size."""
    s = path(rrect_d(x + 4, y + 12, w - 8, h - 4, r), OUTLINE, extra=' opacity="0.25"')
    g = doc.linear(0, y, 0, y + h, [(0, "#ffcf5c"), (1, "#f08a2c")])
    s += path(rrect_d(x, y, w, h, r), g, OUTLINE, 7)
    s += path(rrect_d(x + 8, y + 6, w - 16, 40, 20), "#ffe9a6", extra=' opacity="0.7"')
    inner = doc.linear(0, y + 32, 0, y + h - 32, [(0, "#fffaf0"), (1, "#ffeccc")])
    s += path(rrect_d(x + 32, y + 32, w - 64, h - 64, r - 22), "#d9772a")
    s += path(rrect_d(x + 32, y + 38, w - 64, h - 70, r - 22), inner, OUTLINE, 4)
    for (cx, cy) in ((x + 20, y + 20), (x + w - 20, y + 20), (x + 20, y + h - 20), (x + w - 20, y + h - 20)):
        s += circle(cx, cy, 9, "#fff2c4", OUTLINE, 3.5) + circle(cx - 2, cy - 2, 3, "#ffffff")
    return s


def ribbon(doc, cx, cy, w, h, col="#e8423f", col_d="#b52f40"):
    """Title band: a ribbon with folded, notched tails. The band's face is
    the rectangle (cx - w/2, cy - h/2, w, h)."""
    x0, x1, y0, y1 = cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2
    tail = h * 0.9
    s = ""
    for sx in (-1, 1):
        xe = x0 if sx < 0 else x1
        tip = xe + sx * tail
        pts = [(xe - sx * 30, y0 + 26), (tip, y0 + 26), (tip - sx * 34, (y0 + 26 + y1 + 26) / 2), (tip, y1 + 26),
               (xe - sx * 30, y1 + 26)]
        s += path(poly_d(pts), col_d, OUTLINE, 7)
        s += path(poly_d([(xe, y1), (xe - sx * 30, y1 + 26), (xe - sx * 30, y1)]), shade(col_d, 0.4), OUTLINE, 5)
    s += path(rrect_d(x0, y0, w, h, 14), col, OUTLINE, 7)
    s += path(rrect_d(x0 + 6, y0 + h * 0.62, w - 12, h * 0.38 - 5, 10), col_d, extra=' opacity="0.55"')
    s += path(rrect_d(x0 + 18, y0 + 10, w - 36, 14, 7), "#ffffff", extra=' opacity="0.35"')
    for x in (x0 + 14, x1 - 14):
        s += circle(x, cy, 5, "#fff2c4", OUTLINE, 2.4)
    return s


def panel_pause_svg():
    doc = Doc(900, 700)
    doc.add(frame(doc, 8, 60, 884, 632))
    doc.add(ribbon(doc, 450, 78, 560, 104))
    return doc


def game_over_banner_svg():
    """The ribbon the game-over sentence is written on, the panels' own title band."""
    doc = Doc(1100, 240)
    doc.add(ribbon(doc, 550, 100, 820, 150))
    return doc


def star_socket(cx, cy, size):
    k = size / 160.0
    pts = star_pts(cx, cy + 4 * k, 70 * k, 34 * k)
    s = path(smooth_d([p + (T,) for p in pts], k=0.0), OUTLINE, OUTLINE, 14 * k)
    s += path(poly_d(pts), "#6b5c80", "#6b5c80", 8 * k)
    inner = star_pts(cx + 3 * k, cy + 8 * k, 62 * k, 30 * k)
    s += path(poly_d(inner), "#8a7aa0", "#8a7aa0", 6 * k)
    s += path(poly_d(star_pts(cx - 3 * k, cy - 2 * k, 40 * k, 20 * k)), "#5a4d6e", "#5a4d6e", 5 * k)
    return s


def star_full_body(cx, cy, size):
    k = size / 160.0
    pts = star_pts(cx, cy + 4 * k, 70 * k, 34 * k)
    s = path(poly_d(pts), OUTLINE, OUTLINE, 14 * k)
    s += path(poly_d(pts), GOLD_D, GOLD_D, 8 * k)
    s += group(path(poly_d(pts), GOLD, GOLD, 5 * k), t_about(cx - 8 * k, cy - 20 * k, 0.9, 0.86))
    s += path(poly_d(star_pts(cx - 2 * k, cy - 1 * k, 34 * k, 17 * k)), "#ffdd6a", "#ffdd6a", 4 * k)
    s += path(smooth_d([(cx - 38 * k, cy - 12 * k), (cx - 14 * k, cy - 16 * k), (cx - 4 * k, cy - 46 * k)],
                       closed=False), "none", "#fff6c8", 7 * k)
    s += circle(cx + 18 * k, cy - 6 * k, 5 * k, "#fff6c8")
    return s


def star_empty_svg():
    doc = Doc(160, 160)
    doc.add(star_socket(80, 80, 160))
    return doc


def star_full_svg():
    doc = Doc(160, 160)
    doc.add(star_full_body(80, 80, 160))
    return doc


def panel_level_complete_svg():
    doc = Doc(1100, 800)
    doc.add(frame(doc, 8, 70, 1084, 722))
    doc.add(ribbon(doc, 550, 88, 640, 112, "#5fc84a", "#3a9a3a"))
    # a soft light behind the stars
    g = doc.radial(550, 320, 330, [(0, "#fff3a8", 0.9), (1, "#fff3a8", 0)])
    doc.add(ellipse(550, 320, 330, 160, g))
    for (x, y, size) in STAR_SOCKETS:
        doc.add(star_socket(x, y, size))
    for (x, y) in ((170, 250), (930, 250), (240, 430), (860, 430)):
        doc.add(path(poly_d(star_pts(x, y, 16, 5, 4)), "#ffd23f", OUTLINE, 2.4))
    return doc


# ======================================================================= round buttons
BUTTON_COLOURS = {"resume": "#5fc84a", "restart": "#ff9a2e", "menu": "#3fa3ff", "next": "#5fc84a",
                  "music_on": "#a24fd8", "music_off": "#a24fd8", "sound_on": "#ff5fa8", "sound_off": "#ff5fa8",
                  "video": "#e8423f", "controls": "#22b8a8"}


def _icon(d, width=6.0):
    return path(d, OUTLINE, OUTLINE, width * 2) + path(d, WHITE)


def _stroke_icon(d, w):
    return path(d, "none", OUTLINE, w + 12) + path(d, "none", WHITE, w)


def _slash():
    return (line((44, 116), (116, 44), OUTLINE, 26) + line((44, 116), (116, 44), WHITE, 14) +
            line((50, 110), (110, 50), "#e8423f", 6))


def _note():
    s = _icon(poly_d([(62, 52), (110, 40), (110, 54), (62, 66)]))
    s += _stroke_icon("M66 58 V104", 10) + _stroke_icon("M106 48 V96", 10)
    s += _icon(ellipse_d(58, 106, 13, 10)) + _icon(ellipse_d(98, 98, 13, 10))
    s += _icon(poly_d([(62, 52), (110, 40), (110, 54), (62, 66)]))
    s += path("M66 58 V104", "none", WHITE, 10) + path("M106 48 V96", "none", WHITE, 10)
    return s


def _speaker():
    return _icon(poly_d([(44, 66), (62, 66), (84, 46), (84, 114), (62, 94), (44, 94)]))


def button_icon(kind):
    if kind == "controls":
        # a phone held sideways with a thumb button in each lower corner
        s = path(rrect_d(34, 50, 92, 60, 12), "none", OUTLINE, 20) + path(rrect_d(34, 50, 92, 60, 12), "none",
                                                                          WHITE, 8)
        for cx in (54, 106):
            s += circle(cx, 94, 11, WHITE, OUTLINE, 6)
        return s
    if kind == "resume":
        return _icon(smooth_d([(64, 48, T), (114, 80, T), (64, 112, T)], k=0), 7) + path(
            poly_d([(64, 48), (114, 80), (64, 112)]), WHITE, WHITE, 10)
    if kind == "restart":
        # an arc going clockwise round most of a circle, the arrow head at its end
        cx, cy, r = 80, 84, 30
        t0, t1 = math.radians(-40), math.radians(236)
        p0 = (cx + r * math.cos(t0), cy + r * math.sin(t0))
        p1 = (cx + r * math.cos(t1), cy + r * math.sin(t1))
        d = "M%s %s A%s %s 0 1 1 %s %s" % (n(p0[0]), n(p0[1]), n(r), n(r), n(p1[0]), n(p1[1]))
        tan = (-math.sin(t1), math.cos(t1))
        nor = (math.cos(t1), math.sin(t1))
        head = [(p1[0] + tan[0] * 20, p1[1] + tan[1] * 20),
                (p1[0] + nor[0] * 17 - tan[0] * 2, p1[1] + nor[1] * 17 - tan[1] * 2),
                (p1[0] - nor[0] * 17 - tan[0] * 2, p1[1] - nor[1] * 17 - tan[1] * 2)]
        s = _stroke_icon(d, 14) + _icon(poly_d(head), 6)
        s += path(d, "none", WHITE, 14) + path(poly_d(head), WHITE)
        return s
    if kind == "menu":
        return "".join(_icon(rrect_d(48, y, 64, 14, 7)) for y in (50, 73, 96))
    if kind == "next":
        return _icon(poly_d([(46, 68), (84, 68), (84, 46), (118, 80), (84, 114), (84, 92), (46, 92)]), 6)
    if kind in ("music_on", "music_off"):
        return _note() + (_slash() if kind == "music_off" else "")
    if kind in ("sound_on", "sound_off"):
        s = _speaker()
        if kind == "sound_on":
            s += _stroke_icon("M96 64 Q104 80 96 96", 8) + _stroke_icon("M108 54 Q122 80 108 106", 8)
            s += path("M96 64 Q104 80 96 96", "none", WHITE, 8)
        else:
            s += _stroke_icon("M98 66 L122 94 M122 66 L98 94", 9)
        return s
    if kind == "video":
        s = _icon(rrect_d(38, 56, 62, 48, 10)) + _icon(poly_d([(104, 72), (124, 58), (124, 102), (104, 88)]), 6)
        s += _icon(ellipse_d(54, 44, 11, 11), 5) + _icon(ellipse_d(82, 44, 11, 11), 5)
        s += path(rrect_d(38, 56, 62, 48, 10), WHITE)
        s += path(poly_d([(60, 68), (60, 92), (80, 80)]), BUTTON_COLOURS["video"], BUTTON_COLOURS["video"], 3)
        return s
    return ""


def button_round_svg(kind):
    base = BUTTON_COLOURS[kind]
    if kind.endswith("_off"):
        base = mix(base, "#9a94a8", 0.55)
    doc = Doc(160, 160)
    doc.add(circle(80, 86, 74, OUTLINE, extra=' opacity="0.25"'))
    doc.add(circle(80, 80, 72, shade(base, 0.3), OUTLINE, 7))
    face = doc.radial(64, 52, 90, [(0, light(base, 0.35)), (0.7, base), (1, mix(base, shade(base), 0.5))])
    doc.add(circle(80, 76, 66, face))
    doc.add(path("M32 62 A50 50 0 0 1 84 24", "none", WHITE, 8, ' opacity="0.4"'))
    doc.add(circle(40, 48, 5, WHITE, extra=' opacity="0.7"'))
    doc.add(button_icon(kind))
    return doc


# ======================================================================= loading
def loading_bar_back_svg():
    doc = Doc(1000, 60)
    doc.add(path(rrect_d(4, 6, 992, 52, 26), OUTLINE, extra=' opacity="0.25"'))
    doc.add(path(rrect_d(4, 4, 992, 52, 26), "#3d2f52", OUTLINE, 7))
    doc.add(path(rrect_d(10, 10, 980, 40, 20), "#2b2140"))
    doc.add(path(rrect_d(14, 34, 972, 12, 6), "#4d3e66"))
    return doc


def loading_bar_fill_svg():
    """Covers x 10-990, y 10-50: the back's track. Draw at the same place and
    crop or scale its width for the progress."""
    doc = Doc(1000, 60)
    g = doc.linear(0, 10, 0, 50, [(0, "#b6ef72"), (0.5, "#7fd34e"), (1, "#4ea53a")])
    doc.add(path(rrect_d(10, 10, 980, 40, 20), g))
    doc.add(path(rrect_d(26, 15, 948, 9, 4.5), "#ffffff", extra=' opacity="0.55"'))
    for x in range(40, 980, 60):
        doc.add(path(poly_d([(x, 48), (x + 22, 12), (x + 40, 12), (x + 18, 48)]), "#ffffff",
                     extra=' opacity="0.16"'))
    return doc


def embed(doc, other, transform, prefix):
    """Draw another Doc's picture inside this one."""
    doc.defs.extend(d.replace('id="', 'id="%s' % prefix) for d in other.defs)
    body = "".join(other.body).replace("url(#", "url(#%s" % prefix)
    doc.add(group(body, transform))


def tile_strip(doc, look_tile, cols, y, k, top_row, fill_row):
    s = ""
    for c in range(cols):
        s += group(look_tile(top_row[c % len(top_row)]), "translate(%s %s) scale(%s)" % (n(c * 64 * k), n(y), n(k)))
        s += group(look_tile(fill_row[c % len(fill_row)]), "translate(%s %s) scale(%s)" % (n(c * 64 * k),
                                                                                           n(y + 64 * k), n(k)))
    doc.add(s)


def spring_tile(idx):
    if idx in tiles.GROUND:
        return tiles.ground_tile(idx)
    body = tiles.deco(idx)
    return group(body, "translate(0 %s)" % n(-tiles.DECO_LIFT)) if body else ""


def loading_background_svg(which):
    doc = Doc(1920, 1080)
    if which == 1:
        far, near, tile, hero = tiles.backdrop_far_svg(), tiles.backdrop_near_svg(), spring_tile, "CuteBoy"
        decos = [(1, 19), (3, 20), (9, 25), (11, 22), (13, 24)]
    elif which == 2:
        far, near = backdrops.winter_far(), backdrops.winter_near()
        tile, hero = worlds.LOOKS["winter"].tile_body, "Kitty"
        decos = [(1, 25), (3, 20), (9, 22), (11, 19), (13, 25)]
    else:
        far, near = backdrops.desert_far(), backdrops.desert_near()
        tile, hero = worlds.LOOKS["desert"].tile_body, "SmallDog"
        decos = [(1, 20), (3, 22), (9, 25), (11, 19), (13, 28)]
    embed(doc, far, "", "f")
    embed(doc, near, "", "n")
    k = 2.0
    gy = 1080 - 2 * 64 * k + 40
    s = ""
    for (c, idx) in decos:
        s += group(tile(idx), "translate(%s %s) scale(%s)" % (n(c * 64 * k), n(gy - 64 * k), n(k)))
    doc.add(s)
    tile_strip(doc, tile, 15, gy, k, [1, 1, 15, 1], [9, 14, 9, 9])
    # coins in an arc and the hero jumping through them
    for i in range(5):
        x = 1180 + i * 110
        y = 560 - 70 * math.sin(math.pi * i / 4)
        embed(doc, ui.coin_svg(1.0, sparkle=(i == 2)), "translate(%s %s) scale(1.4)" % (n(x), n(y)), "c%d" % i)
    c = ROSTER[hero]
    pose = characters.anim_poses(c)["jump"][0]
    embed(doc, characters.frame_svg(c, pose), "translate(760 380) scale(1.6)", "h")
    return doc


# ======================================================================= logo
# letters as stroke centre lines in a 100 x 160 box (x 0-100, y 0-160)
LETTERS = {
    "H": ["M10 0 V160", "M90 0 V160", "M10 80 H90"],
    "O": ["M50 0 C-16 0 -16 160 50 160 C116 160 116 0 50 0 Z"],
    "P": ["M12 160 V0 H50 C104 0 104 86 50 86 H12"],
    "V": ["M4 0 L50 160 L96 0"],
    "A": ["M2 160 L50 0 L98 160", "M22 104 H78"],
    "U": ["M8 0 V100 C8 174 92 174 92 100 V0"],
    "L": ["M14 0 V160 H90"],
    "T": ["M2 0 H98", "M50 0 V160"],
}
WIDTHS = {"H": 100, "O": 100, "P": 84, "V": 100, "A": 100, "U": 100, "L": 86, "T": 100}


def letter(ch, x, y, k, deg, col, col_d, col_l, sw=38):
    cx, cy = x + WIDTHS[ch] * k / 2, y + 80 * k
    tf = "translate(%s %s) scale(%s)" % (n(x), n(y), n(k))
    paths = LETTERS[ch]

    def layer(colour, width, dx=0.0, dy=0.0):
        return group("".join(path(d, "none", colour, width) for d in paths),
                     "translate(%s %s) %s" % (n(dx), n(dy), tf))
    s = group(layer(OUTLINE, sw + 24, 0, 12), opacity=0.3)
    s += layer(OUTLINE, sw + 22)
    s += layer(col_d, sw + 8)
    s += layer(col, sw - 4, -2, -4)
    s += layer(col_l, 8, -8, -10)
    return group(s, t_about(cx, cy, deg=deg))


def title_logo_svg():
    doc = Doc(1200, 300)
    word1, word2 = "HOP", "VAULT"
    k = 1.0
    gap, space = 34, 90
    widths = [WIDTHS[c] for c in word1 + word2]
    total = sum(widths) + gap * (len(widths) - 2) + space
    x = (1200 - total) / 2.0
    s = ""
    tilts = [-6, 4, -4, 5, -3, 4, -5, 3]
    bob = [8, -6, 6, -8, 4, -6, 6, -4]
    hop = ("#ffc83d", "#e8951f", "#fff6c8")
    vault = ("#3fa3ff", "#2a6fd0", "#c8ecff")
    for i, ch in enumerate(word1 + word2):
        cols = hop if i < 3 else vault
        s += letter(ch, x, 62 + bob[i], k, tilts[i], *cols)
        x += WIDTHS[ch] + (space if i == 2 else gap)
    doc.add(s)
    # a keyhole in the O and sparkles
    ox = (1200 - total) / 2.0 + WIDTHS["H"] + gap + 50
    oy = 62 + bob[1] + 80
    doc.add(group(circle(ox, oy - 8, 13, OUTLINE) + path(poly_d([(ox - 7, oy - 4), (ox + 7, oy - 4),
                                                                 (ox + 10, oy + 24), (ox - 10, oy + 24)]), OUTLINE),
                  t_about(ox, oy, deg=tilts[1])))
    for (sx, sy, r) in ((70, 60, 16), (1140, 70, 14), (600, 40, 10), (1110, 250, 10)):
        doc.add(path(poly_d(star_pts(sx, sy, r, r * 0.3, 4)), WHITE, OUTLINE, 3))
    return doc


def all_panels():
    out = {"ui/panel_pause.svg": panel_pause_svg(), "ui/panel_level_complete.svg": panel_level_complete_svg(),
           "ui/star_empty.svg": star_empty_svg(), "ui/star_full.svg": star_full_svg(),
           "ui/loading_bar_back.svg": loading_bar_back_svg(), "ui/loading_bar_fill.svg": loading_bar_fill_svg(),
           "ui/title_logo.svg": title_logo_svg(), "ui/game_over_banner.svg": game_over_banner_svg()}
    for kind in BUTTON_COLOURS:
        out["ui/button_round_%s.svg" % kind] = button_round_svg(kind)
    for i in (1, 2, 3):
        out["ui/loading_background_%d.svg" % i] = loading_background_svg(i)
    return out
