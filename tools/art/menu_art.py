"""Main-menu art (assets/ui/menu/): the framed cards of every menu panel at
the sizes the menu lays them out, round buttons with their icons, wide
buttons in more colours, the level, lock, check and select tiles, the price
tag, item slots, the tick box and the pictures of the five worlds. Same
outline, palette and light as the pause and level-complete panels."""
import math
from svgkit import OUTLINE, Doc, path, circle, line, group, poly_d, smooth_d, ellipse_d, rrect_d, star_pts, mix, \
    light, shade, n
import panels
import tiles
import backdrops
import worlds
import characters
import ui
from roster import ROSTER

WHITE = "#ffffff"

# The panel sizes the menu lays out (reference pixels of its 1280 x 720 canvas).
CARD_SIZES = [(1180, 600), (900, 560), (760, 440), (1140, 500), (620, 560), (980, 520), (1000, 580), (820, 460)]

ROUND_COLOURS = {"shop": "#ff9a2e", "characters": "#ff5fa8", "options": "#3fa3ff", "help": "#5fc84a",
                 "exit": "#e8423f", "account": "#a24fd8", "back": "#3fa3ff", "close": "#e8423f",
                 "share": "#5fc84a", "mail": "#ff9a2e", "rate": "#ffc83d"}


def card_svg(w, h):
    doc = Doc(w, h)
    doc.add(panels.frame(doc, 8, 44, w - 16, h - 52, r=44))
    doc.add(panels.ribbon(doc, w / 2, 58, min(w * 0.5, 520), 76))
    return doc


# ----------------------------------------------------------------- round buttons
def _icon(d, width=6.0):
    return path(d, OUTLINE, OUTLINE, width * 2) + path(d, WHITE)


def _stroke(d, w):
    return path(d, "none", OUTLINE, w + 12) + path(d, "none", WHITE, w)


def round_icon(kind):
    if kind == "shop":  # a shopping bag
        s = _stroke("M62 62 V52 C62 34 98 34 98 52 V62", 8)
        return s + _icon(poly_d([(42, 60), (118, 60), (112, 118), (48, 118)]))
    if kind == "characters":  # a smiling face
        s = _icon(ellipse_d(80, 80, 38, 36))
        s += circle(66, 74, 6, OUTLINE) + circle(94, 74, 6, OUTLINE)
        return s + path("M64 92 Q80 106 96 92", "none", OUTLINE, 6)
    if kind == "options":  # a cog
        pts = []
        for i in range(16):
            r = 42 if i % 2 == 0 else 32
            a = math.radians(i * 22.5)
            pts.append((80 + r * math.cos(a), 80 + r * math.sin(a)))
        return _icon(poly_d(pts)) + circle(80, 80, 13, mix(ROUND_COLOURS["options"], OUTLINE, 0.2), OUTLINE, 5)
    if kind == "help":  # a question mark
        s = _stroke("M60 62 C60 36 100 36 100 60 C100 78 80 78 80 94", 14)
        return s + path("M60 62 C60 36 100 36 100 60 C100 78 80 78 80 94", "none", WHITE, 14) + \
            circle(80, 116, 10, WHITE, OUTLINE, 5)
    if kind == "exit":  # a door with an arrow out
        s = _icon(rrect_d(46, 40, 44, 80, 6))
        return s + _icon(poly_d([(84, 72), (104, 72), (104, 60), (124, 80), (104, 100), (104, 88), (84, 88)]), 5)
    if kind == "account":  # head and shoulders
        return _icon(ellipse_d(80, 62, 20, 20)) + _icon("M44 118 C44 86 116 86 116 118 Z")
    if kind == "back":  # an arrow to the left
        return _icon(poly_d([(116, 68), (78, 68), (78, 46), (42, 80), (78, 114), (78, 92), (116, 92)]), 6)
    if kind == "close":  # a cross
        return _stroke("M56 56 L104 104 M104 56 L56 104", 16) + path("M56 56 L104 104 M104 56 L56 104", "none",
                                                                      WHITE, 16)
    if kind == "share":  # three joined dots
        s = _stroke("M58 80 L102 54 M58 80 L102 106", 7)
        s += path("M58 80 L102 54 M58 80 L102 106", "none", WHITE, 7)
        return s + "".join(_icon(ellipse_d(x, y, 13, 13), 5) for (x, y) in ((58, 80), (102, 54), (102, 106)))
    if kind == "mail":  # an envelope
        s = _icon(rrect_d(38, 52, 84, 58, 8))
        return s + path("M42 58 L80 88 L118 58", "none", OUTLINE, 6)
    if kind == "rate":  # a star
        return _icon(poly_d(star_pts(80, 84, 44, 19)), 5)
    return ""


def round_svg(kind):
    base = ROUND_COLOURS[kind]
    doc = Doc(160, 160)
    doc.add(circle(80, 86, 74, OUTLINE, extra=' opacity="0.25"'))
    doc.add(circle(80, 80, 72, shade(base, 0.3), OUTLINE, 7))
    face = doc.radial(64, 52, 90, [(0, light(base, 0.35)), (0.7, base), (1, mix(base, shade(base), 0.5))])
    doc.add(circle(80, 76, 66, face))
    doc.add(path("M32 62 A50 50 0 0 1 84 24", "none", WHITE, 8, ' opacity="0.4"'))
    doc.add(circle(40, 48, 5, WHITE, extra=' opacity="0.7"'))
    doc.add(round_icon(kind))
    return doc


# ----------------------------------------------------------------- tiles
def tile_base(doc, base):
    doc.add(path(rrect_d(8, 14, 144, 140, 30), OUTLINE, extra=' opacity="0.25"'))
    doc.add(path(rrect_d(8, 8, 144, 140, 30), shade(base, 0.3), OUTLINE, 7))
    face = doc.linear(0, 10, 0, 130, [(0, light(base, 0.35)), (1, base)])
    doc.add(path(rrect_d(12, 10, 136, 122, 26), face))
    doc.add(path(rrect_d(30, 18, 100, 16, 8), WHITE, extra=' opacity="0.4"'))


def tile_svg(kind):
    colours = {"level": "#ff9a2e", "expert": "#5fc84a", "lock": "#9a94a8", "check": "#2fbf8f", "select": "#3fa3ff"}
    doc = Doc(160, 160)
    tile_base(doc, colours[kind])
    if kind == "lock":
        doc.add(_stroke("M60 74 V60 C60 34 100 34 100 60 V74", 10))
        doc.add(_icon(rrect_d(48, 72, 64, 50, 10)))
        doc.add(circle(80, 94, 7, OUTLINE), path("M80 96 V110", "none", OUTLINE, 6))
    elif kind == "check":
        d = "M46 80 L70 104 L116 54"
        doc.add(_stroke(d, 16), path(d, "none", WHITE, 16))
    elif kind == "select":
        doc.add(_icon(ellipse_d(80, 74, 30, 30), 5))
        doc.add(circle(80, 74, 14, colours["select"], OUTLINE, 4))
    elif kind == "expert":  # a small flame on the top corner tells the hardest rows apart
        doc.add(path(smooth_d([(124, 40, True), (112, 22), (122, 6, True), (132, 22), (138, 32)]), "#ff6a3d",
                     OUTLINE, 4))
    return doc


def price_tag_svg():
    doc = Doc(240, 70)
    doc.add(path(rrect_d(4, 8, 232, 58, 29), OUTLINE, extra=' opacity="0.25"'))
    doc.add(path(rrect_d(4, 4, 232, 58, 29), "#e8951f", OUTLINE, 6))
    face = doc.linear(0, 6, 0, 56, [(0, "#fff0a0"), (1, "#ffc83d")])
    doc.add(path(rrect_d(7, 6, 226, 48, 24), face))
    doc.add(path(rrect_d(30, 10, 180, 10, 5), WHITE, extra=' opacity="0.5"'))
    return doc


def slot_svg():
    doc = Doc(200, 260)
    doc.add(path(rrect_d(6, 6, 188, 248, 26), "#f6dcae", "#d9a066", 5))
    doc.add(path(rrect_d(14, 12, 172, 150, 20), "#fff6e4"))
    return doc


def tick_box_svg():
    doc = Doc(64, 64)
    doc.add(path(rrect_d(4, 4, 56, 56, 12), "#fffaf0", OUTLINE, 6))
    return doc


def tick_svg():
    doc = Doc(64, 64)
    d = "M14 32 L28 46 L54 14"
    doc.add(path(d, "none", OUTLINE, 16), path(d, "none", "#5fc84a", 8))
    return doc


# ----------------------------------------------------------------- world pictures
def world_parts(world):
    if world == "spring":
        return tiles.backdrop_far_svg(), tiles.backdrop_near_svg(), panels.spring_tile
    far = getattr(backdrops, world + "_far")()
    near = getattr(backdrops, world + "_near")()
    return far, near, worlds.LOOKS[world].tile_body


HEROES = {"spring": "CuteBoy", "winter": "Kitty", "desert": "SmallDog", "graveyard": "CuteZombieMale",
          "factory": "UnbeatableRobot"}


def world_picture_svg(world):
    """The world as a framed postcard: its backdrop, a strip of its ground and
    one of its heroes, 320 x 200."""
    doc = Doc(320, 200)
    inner = Doc(1920, 1080)
    far, near, tile = world_parts(world)
    panels.embed(inner, far, "", "f")
    panels.embed(inner, near, "", "n")
    k = 2.0
    gy = 1080 - 2 * 64 * k + 40
    panels.tile_strip(inner, tile, 15, gy, k, [1, 1, 15, 1], [9, 14, 9, 9])
    c = ROSTER[HEROES[world]]
    pose = characters.anim_poses(c)["idle"][0]
    panels.embed(inner, characters.frame_svg(c, pose), "translate(760 300) scale(1.7)", "h")
    doc.add(path(rrect_d(6, 10, 308, 186, 22), OUTLINE, extra=' opacity="0.25"'))
    doc.add(path(rrect_d(6, 6, 308, 186, 22), "#fff2c4", OUTLINE, 7))
    panels.embed(doc, inner, "translate(16 16) scale(%s)" % n(288 / 1920.0), "w")
    doc.add(path(rrect_d(16, 16, 288, 162, 12), "none", OUTLINE, 5))
    return doc


def all_menu_art():
    out = {}
    for (w, h) in CARD_SIZES:
        out["ui/menu/card_%dx%d.svg" % (w, h)] = card_svg(w, h)
    for kind in ROUND_COLOURS:
        out["ui/menu/round_%s.svg" % kind] = round_svg(kind)
    for name, (base, dark) in {"blue": ("#3fa3ff", "#2a6fc0"), "orange": ("#ff9a2e", "#c0641a"),
                               "red": ("#e8423f", "#a82a3a")}.items():
        out["ui/menu/button_wide_%s.svg" % name] = ui.button_wide_svg(base, dark)
    for kind in ("level", "expert", "lock", "check", "select"):
        out["ui/menu/tile_%s.svg" % kind] = tile_svg(kind)
    out["ui/menu/price_tag.svg"] = price_tag_svg()
    out["ui/menu/slot.svg"] = slot_svg()
    out["ui/menu/tick_box.svg"] = tick_box_svg()
    out["ui/menu/tick.svg"] = tick_svg()
    for world in ("spring", "winter", "desert", "graveyard", "factory"):
        out["ui/menu/world_%s.svg" % world] = world_picture_svg(world)
    return out
