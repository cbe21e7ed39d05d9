"""The bonus arena's art: the Granite King in his two phases (drawn with the
characters' rig, as the other bosses are), the arena's backdrop, the boss's
health bar, the character's blaster and its shot, and the shot's two bursts.

    python3 tools/art/arena.py [ASSETS]

Files (px; the templates draw them at the sizes in brackets, world units):
- enemies/ArenaBoss1/, enemies/ArenaBoss2/ (first and second phase): idle_0..3,
  move_0..5, jump_0..1, attack_0..1 (wind-up, slam), hit_0, death_0..1,
  256 x 256 [5 x 5], the rig's origin at the centre, feet at y 224;
- enemies/Arena/backdrop.svg 1920 x 840 [40 x 17.5]: the arena's ground line
  at y 588, its two pillars centred on x 497 and 1423, their inner faces on the
  arena's walls;
- enemies/Arena/healthbar_back, healthbar_fill, healthbar_frame 900 x 56
  (the fill covers x 10-890, y 10-46);
- player/arena_blaster.svg 64 x 128 [0.5 x 1], pointing up, grip at y 102;
  player/arena_bolt.svg 44 x 100 [0.35 x 0.8], flying up;
- effects/arena_blast_0..3 128 x 128 [1.6], effects/arena_sparks_0..2
  96 x 96 [1.1], centred."""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import characters  # noqa: E402
from bosses import boss_poses  # noqa: E402
from roster import make_char  # noqa: E402
from svgkit import (OUTLINE, OW, Doc, Shape, union, path, circle, ellipse, line, group, t_about, poly_d,  # noqa: E402
                    smooth_d, rrect_d, star_pts, mix, light, shade, n)

# The Granite King: a crowned stone automaton. His second phase burns from
# within: the stone darkens to a cracked red and the eyes and chest blaze.
PHASES = {
    "ArenaBoss1": make_char(skin="#a3adc2", head="robot", glow="#ffc83d", shirt="#7f89a3", torso="robot",
                            sleeves="long", sleeve="#69728b", pants="#596079", pants_len="long",
                            shoes="#434961", shoe="boot", hand="#c3cadb", details=("chestlight",),
                            hat="crown", crown_c="#ffc83d", gem_c="#3fa3ff", blush=False, angry=True),
    "ArenaBoss2": make_char(skin="#a8706e", head="robot", glow="#ff5a2a", shirt="#7a4656", torso="robot",
                            sleeves="long", sleeve="#65384a", pants="#4f2c3e", pants_len="long",
                            shoes="#3a2030", shoe="boot", hand="#e8a27a", details=("chestlight",),
                            hat="crown", crown_c="#ffb03d", gem_c="#e8423f", blush=False, angry=True),
}


def make_boss(assets):
    count = 0
    for look, c in PHASES.items():
        out = os.path.join(assets, "enemies", look)
        os.makedirs(out, exist_ok=True)
        for anim, frames in boss_poses(c).items():
            for i, p in enumerate(frames):
                doc = characters.frame_svg(c, p)
                if look == "ArenaBoss2":
                    doc.add(embers(i + len(anim)))
                doc.save(os.path.join(out, "%s_%d.svg" % (anim, i)))
                count += 1
    return count


def embers(seed):
    """Sparks rising off the burning boss."""
    rnd = random.Random(seed)
    s = ""
    for _ in range(7):
        x, y = rnd.uniform(70, 186), rnd.uniform(40, 200)
        r = rnd.uniform(2.5, 5)
        s += circle(x, y, r * 2.2, "#ff8a3d", extra=' opacity="0.25"')
        s += circle(x, y, r, "#ffd25a")
    return s


# ----------------------------------------------------------------- the arena
W, H, GROUND = 1920, 840, 588
STONE, STONE_D, STONE_L = "#7d7a92", "#5a566e", "#a9a6bd"


def pillar(doc, cx):
    s = ""
    top, w = 290, 110
    body = rrect_d(cx - w / 2, top, w, GROUND - top + 20, 8)
    s += union(Shape(body, STONE, STONE_D, (cx - 30, top + 20), 0.9, 0.97))
    for k in range(1, 7):  # the joints between the drums
        y = top + k * (GROUND - top) / 7
        s += line((cx - w / 2 + 6, y), (cx + w / 2 - 6, y), STONE_D, 3)
    s += path("M%s %s L%s %s" % (n(cx - 34), n(top + 14), n(cx - 34), n(GROUND - 10)), "none", STONE_L, 6)
    cap = rrect_d(cx - w / 2 - 22, top - 40, w + 44, 46, 10)
    s += union(Shape(cap, STONE, STONE_D, (cx - 40, top - 36), 0.94, 0.8))
    base = rrect_d(cx - w / 2 - 26, GROUND - 36, w + 52, 50, 8)
    s += union(Shape(base, STONE, STONE_D, (cx - 40, GROUND - 34), 0.94, 0.8))
    # the brazier and its fire
    bowl = [(cx - 64, top - 60), (cx + 64, top - 60), (cx + 40, top - 22), (cx - 40, top - 22)]
    s += union(Shape(poly_d(bowl), "#5a4a3a", "#3e3228", (cx - 30, top - 56), 0.95, 0.8))
    glow = doc.radial(cx, top - 110, 170, [(0, "#ffcf6a", 0.55), (0.5, "#ff8a3d", 0.18), (1, "#ff8a3d", 0)])
    s += circle(cx, top - 110, 170, glow)
    flame = [(cx - 52, top - 60), (cx - 40, top - 120), (cx - 14, top - 100), (cx, top - 176), (cx + 18, top - 106),
             (cx + 42, top - 130), (cx + 52, top - 60)]
    s += path(smooth_d(flame), "#ff7a2e", OUTLINE, OW * 2)
    s += path(smooth_d(flame), "#ff7a2e")
    inner = [(cx - 30, top - 60), (cx - 16, top - 100), (cx, top - 136), (cx + 16, top - 98), (cx + 30, top - 60)]
    s += path(smooth_d(inner), "#ffd25a")
    return s


def stands(doc):
    """Tiers of arches behind the floor, paler with distance, no outline."""
    s = ""
    for tier, (y0, h, col) in enumerate(((GROUND - 336, 150, "#8b86a6"), (GROUND - 196, 150, "#77728f"), (GROUND - 76, 76, "#66617c"))):
        s += '<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>' % (n(y0), W, n(h + 10), col)
        step = 160 - tier * 20
        for i in range(-1, W // step + 2):
            x = i * step + (tier * 37) % step
            arch = "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (
                n(x + 24), n(y0 + h), n(x + 24), n(y0 + 52), n(step / 2 - 24), n(step / 2 - 24),
                n(x + step - 24), n(y0 + 52), n(x + step - 24), n(y0 + h))
            s += path(arch, shade(col, 0.45))
        s += '<rect x="0" y="%s" width="%s" height="10" fill="%s"/>' % (n(y0), W, light(col, 0.25))
    return s


def banners(doc):
    s = ""
    for x, col in ((330, "#e8423f"), (860, "#a24fd8"), (1060, "#a24fd8"), (1590, "#e8423f")):
        pts = [(x - 46, 262), (x + 46, 262), (x + 46, 420), (x, 392), (x - 46, 420)]
        s += union(Shape(poly_d(pts), col, shade(col), (x - 20, 260), 0.9, 0.9))
        crown = [(x - 24, 326), (x - 24, 298), (x - 12, 312), (x, 292), (x + 12, 312), (x + 24, 298), (x + 24, 326)]
        s += path(poly_d(crown), "#ffc83d", OUTLINE, 2.5)
        s += line((x - 60, 262), (x + 60, 262), "#5a4a3a", 8)
    return s


def backdrop_svg():
    doc = Doc(W, H)
    sky = doc.linear(0, 0, 0, 420, [(0, "#3b2a66"), (0.55, "#8a4f8f"), (1, "#ff9a6a")])
    doc.add('<rect x="0" y="0" width="%s" height="%s" fill="%s"/>' % (W, H, sky))
    rnd = random.Random(4)
    for _ in range(40):  # the first stars of the evening
        doc.add(circle(rnd.uniform(0, W), rnd.uniform(110, 260), rnd.uniform(1.2, 2.6), "#fff6d8",
                       extra=' opacity="%s"' % n(rnd.uniform(0.4, 0.9))))
    doc.add(circle(1560, 170, 56, "#fff0c8", extra=' opacity="0.9"'))
    doc.add(stands(doc))
    doc.add(banners(doc))
    wall = doc.linear(0, GROUND - 36, 0, GROUND, [(0, "#585470"), (1, "#3e3a52")])
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>' % (GROUND - 36, W, H - GROUND + 36, wall))
    doc.add('<rect x="0" y="%s" width="%s" height="12" fill="%s"/>' % (GROUND - 40, W, "#8e8aa6"))
    for cx in (497, 1423):
        doc.add(pillar(doc, cx))
    return doc


# ----------------------------------------------------------------- the health bar
BW, BH = 900, 56


def healthbar_back_svg():
    doc = Doc(BW, BH)
    doc.add(path(rrect_d(2, 2, BW - 4, BH - 4, 20), "#2b2233"))
    doc.add(path(rrect_d(10, 10, BW - 20, BH - 20, 12), "#4a2a3a"))
    return doc


def healthbar_fill_svg():
    doc = Doc(BW, BH)
    g = doc.linear(0, 10, 0, 46, [(0, "#ff8a7a"), (0.45, "#e8423f"), (1, "#a82434")])
    doc.add(path(rrect_d(10, 10, BW - 20, BH - 20, 12), g))
    doc.add(path(rrect_d(22, 14, BW - 44, 8, 4), "#ffd0c8", extra=' opacity="0.6"'))
    return doc


def healthbar_frame_svg():
    doc = Doc(BW, BH)
    doc.add(path(rrect_d(4, 4, BW - 8, BH - 8, 20), "none", OUTLINE, 7))
    doc.add(path(rrect_d(4, 4, BW - 8, BH - 8, 20), "none", "#ffc83d", 3.5))
    # The notch where the second phase begins: 25 of the arena boss's 60 hit points.
    x = 10 + (BW - 20) * 25 / 60
    doc.add(line((x, 8), (x, BH - 8), OUTLINE, 7))
    doc.add(line((x, 10), (x, BH - 10), "#ffc83d", 3))
    return doc


# ----------------------------------------------------------------- the blaster and its shot
def blaster_svg():
    doc = Doc(64, 128)
    body = rrect_d(18, 22, 28, 74, 10)
    doc.add(union(Shape(body, "#3fa3ff", shade("#3fa3ff"), (24, 26), 0.9, 0.94)))
    muzzle = rrect_d(14, 8, 36, 20, 8)
    doc.add(union(Shape(muzzle, "#a8b3c8", shade("#a8b3c8"), (20, 10), 0.9, 0.8)))
    grip = rrect_d(22, 88, 20, 34, 7)
    doc.add(union(Shape(grip, "#ff9a2e", shade("#ff9a2e"), (26, 90), 0.9, 0.9)))
    for y in (44, 58, 72):
        doc.add(line((24, y), (40, y), shade("#3fa3ff", 0.35), 3))
    doc.add(circle(32, 14, 6, "#b8f4ff"))
    doc.add(path("M24 30 L24 80", "none", light("#3fa3ff", 0.5), 4))
    return doc


def bolt_svg():
    doc = Doc(44, 100)
    glow = doc.radial(22, 40, 40, [(0, "#b8f4ff", 0.9), (0.6, "#3fd8ff", 0.35), (1, "#3fd8ff", 0)])
    doc.add(ellipse(22, 48, 22, 48, glow))
    core = [(22, 4), (34, 30), (30, 80), (22, 96), (14, 80), (10, 30)]
    doc.add(path(smooth_d(core), "#4fe0ff", OUTLINE, 5))
    doc.add(path(smooth_d(core), "#4fe0ff"))
    doc.add(path(smooth_d([(22, 12), (28, 32), (24, 70), (20, 70), (16, 32)]), "#ffffff"))
    return doc


def blast_svg(frame):
    doc = Doc(128, 128)
    c = 64
    k = [0.45, 0.8, 1.0, 1.1][frame]
    op = [1.0, 0.95, 0.7, 0.35][frame]
    glow = doc.radial(c, c, 62 * k, [(0, "#ffffff", op), (0.4, "#8ff0ff", op * 0.8), (1, "#3fa3ff", 0)])
    s = circle(c, c, 62 * k, glow)
    if frame < 3:
        s += path(poly_d(star_pts(c, c, 56 * k, 20 * k, 8, -90 + frame * 11)), "#fff3a8", OUTLINE, 3)
        s += path(poly_d(star_pts(c, c, 30 * k, 12 * k, 8, -68 + frame * 11)), "#ffffff")
    else:
        s += circle(c, c, 40, "none", "#b8f4ff", 6, extra=' opacity="0.6"')
    doc.add(group(s, opacity=op))
    return doc


def sparks_svg(frame):
    doc = Doc(96, 96)
    c = 48
    rnd = random.Random(9)
    s = ""
    for i in range(9):
        a = math.radians(i * 40 + rnd.uniform(-12, 12))
        d0 = 8 + frame * 12
        d1 = d0 + 14 - frame * 3
        p0 = (c + d0 * math.cos(a), c + d0 * math.sin(a))
        p1 = (c + d1 * math.cos(a), c + d1 * math.sin(a))
        col = ("#ffd25a", "#ffffff", "#8ff0ff")[i % 3]
        s += line(p0, p1, OUTLINE, 7 - frame)
        s += line(p0, p1, col, 4 - frame)
    doc.add(group(s, opacity=[1, 0.85, 0.55][frame]))
    return doc


def all_arena():
    files = {
        "enemies/Arena/backdrop.svg": backdrop_svg(),
        "enemies/Arena/healthbar_back.svg": healthbar_back_svg(),
        "enemies/Arena/healthbar_fill.svg": healthbar_fill_svg(),
        "enemies/Arena/healthbar_frame.svg": healthbar_frame_svg(),
        "player/arena_blaster.svg": blaster_svg(),
        "player/arena_bolt.svg": bolt_svg(),
    }
    for f in range(4):
        files["effects/arena_blast_%d.svg" % f] = blast_svg(f)
    for f in range(3):
        files["effects/arena_sparks_%d.svg" % f] = sparks_svg(f)
    return files


def make_arena(assets):
    count = make_boss(assets)
    for rel, doc in all_arena().items():
        target = os.path.join(assets, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        doc.save(target)
        count += 1
    return count


if __name__ == "__main__":
    print(make_arena(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets")))
