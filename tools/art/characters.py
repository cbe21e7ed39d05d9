"""Playable characters: one shared chibi rig, parameterised per character.

Frame: 256x256 px = 1.6 x 1.6 world units, origin (0, 0) of the character
at pixel (128, 128). Feet on y = 224, top of head about y = 32, facing right.
"""
import math
from svgkit import (OUTLINE, OW, Doc, Shape, Limb, union, path, circle, ellipse,
                    line, group, t_about, poly_d, smooth_d, ellipse_d, rrect_d,
                    star_pts, rot, add, sub, mul, length, lerp, mix, light, shade, n)

GROUND = 224
ANKLE_Y = 213.5          # ankle height when the foot stands on the ground
L_THIGH, L_SHIN = 22, 21
L_UPPER, L_FORE = 17, 15
LEG_W, ARM_W = 16, 12.5
HAND_R = 8
HRX, HRY = 46, 42        # head radii (chibi: head is ~45% of the height)
NECK = 100               # head centre above the hip centre
WALL_X = 180             # wall surface in the wallslide frames
HIP0 = (126, 177)

T = True                 # marks a sharp corner in smooth_d point lists


# ======================================================================= rig
def vdir(a):
    """Unit vector for an angle in degrees: 0 = down, 90 = forward (right),
    180 = up, -90 = backward."""
    r = math.radians(a)
    return (math.sin(r), math.cos(r))


def ik(a, b, l1, l2, forward=True, stretch=False):
    """Two-bone IK: joint between a and b. forward: joint bends to +x side
    (knees); otherwise to the lower side (elbows). stretch: lengthen the
    bones a little (cartoon reach) instead of falling short."""
    d = sub(b, a)
    dist = length(d)
    if stretch and dist > (l1 + l2) * 0.97:
        k = dist / ((l1 + l2) * 0.97)
        l1, l2 = l1 * k, l2 * k
    if dist > l1 + l2 - 0.5:
        b = add(a, mul(d, (l1 + l2 - 0.5) / dist))
        d = sub(b, a)
        dist = l1 + l2 - 0.5
    dist = max(dist, abs(l1 - l2) + 0.5)
    cosang = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist)
    ang = math.degrees(math.acos(max(-1.0, min(1.0, cosang))))
    u = mul(d, 1.0 / dist)
    j1 = add(a, mul(rot(u, ang), l1))
    j2 = add(a, mul(rot(u, -ang), l1))
    if forward:
        j = j1 if j1[0] > j2[0] else j2
    else:
        j = j1 if j1[1] > j2[1] else j2
    return j, b


def pose(**kw):
    p = dict(hx=HIP0[0], hy=HIP0[1], lean=0.0, sq=1.0, neck=NECK, head_dy=0.0,
             head_tilt=0.0,
             ff=(134, ANKLE_Y, 0), fb=(119, ANKLE_Y, 0),
             af=(14, 22), ab=(-12, 22),
             eyes="open", mouth=None, tail=0.0, fx=(), rot=None)
    p.update(kw)
    return p


def rig(p):
    H = (p["hx"], p["hy"])
    lean, sq = p["lean"], p["sq"]

    def R(v):
        return add(H, rot((v[0], v[1] * sq), lean))

    r = {"H": H}
    r["head"] = add(add(H, rot((6, -p["neck"]), lean)), (0, p["head_dy"]))
    r["sh_f"], r["sh_b"] = R((7, -49)), R((-9, -49))
    r["hip_f"], r["hip_b"] = R((5, -3)), R((-6, -3))
    for side in ("f", "b"):
        ax, ay, fa = p["f" + side]
        knee, ankle = ik(r["hip_" + side], (ax, ay), L_THIGH, L_SHIN, True)
        r["knee_" + side], r["ankle_" + side], r["foot_a_" + side] = knee, ankle, fa
        arm = p["a" + side]
        S = r["sh_" + side]
        if arm[0] == "ik":
            el, wr = ik(S, (arm[1], arm[2]), L_UPPER, L_FORE, False, True)
        else:
            el = add(S, mul(vdir(arm[0]), L_UPPER))
            wr = add(el, mul(vdir(arm[0] + arm[1]), L_FORE))
        r["elbow_" + side], r["wrist_" + side] = el, wr
    return r


# ======================================================================= helpers
def hp(hx, hy, pts, sx=1.0, sy=1.0):
    """Head-unit points (u, v) -> pixels around the head centre."""
    out = []
    for p in pts:
        q = (hx + p[0] * HRX * sx, hy + p[1] * HRY * sy)
        out.append(q + ((True,) if len(p) > 2 and p[2] else ()))
    return out


def shaped(pts_or_d, base, pivot, sx=0.95, sy=0.86, extra="", outline=True, smooth=True):
    if isinstance(pts_or_d, str):
        d = pts_or_d
    else:
        d = smooth_d(pts_or_d) if smooth else poly_d(pts_or_d)
    return Shape(d, base, shade(base), pivot, sx, sy, extra, outline)


def ell_shape(cx, cy, rx, ry, base, extra="", hl=True, outline=True, sy=0.84):
    x = ""
    if hl:
        x = ellipse(cx - rx * 0.38, cy - ry * 0.45, rx * 0.28, ry * 0.18, light(base, 0.55),
                    extra=' transform="%s"' % t_about(cx - rx * 0.38, cy - ry * 0.45, deg=-25))
    return Shape(ellipse_d(cx, cy, rx, ry), base, shade(base), (cx - rx * 0.2, cy - ry * 0.75),
                0.96, sy, x + extra, outline)


def stroke_shape(d, col, w):
    return path(d, "none", col, w)


def translate_pts(pts, d):
    return [(p[0] + d[0], p[1] + d[1]) + tuple(p[2:]) for p in pts]


def rot_pts(pts, deg, c):
    return [rot(p[:2], deg, c) + tuple(p[2:]) for p in pts]


# ======================================================================= limbs
def draw_leg(c, r, side, back):
    hip, knee, ankle = r["hip_" + side], r["knee_" + side], r["ankle_" + side]
    dk = (lambda col: shade(col, 0.16)) if back else (lambda col: col)
    skin = dk(c.get("limb", c["skin"]))
    parts = []
    if c["pants_len"] == "long":
        col = dk(c["pants"])
        parts.append(Limb([hip, knee, ankle], LEG_W + 1, col, light(col, 0.3)))
        leg = union(*parts)
    else:
        parts.append(Limb([hip, knee, ankle], LEG_W, skin, light(skin, 0.3)))
        leg = union(*parts)
        if c["pants_len"] == "shorts":
            col = dk(c["pants"])
            leg += union(Limb([hip, lerp(hip, knee, 0.75)], LEG_W + 4, col, light(col, 0.3)))
    leg += draw_foot(c, ankle, r["foot_a_" + side], dk)
    return leg


def draw_foot(c, ankle, ang, dk):
    kind = c["shoe"]
    col = dk(c["shoes"])
    ax, ay = ankle
    if kind == "paw":
        pts = [(-8, -5), (5, -7), (12, -1), (13, 7.5, T), (-9, 7.5, T), (-10, 1)]
        extra_pts = []
    elif kind == "boot":
        pts = [(-8, -12), (7, -12), (8, -4), (15, 0), (16, 7.5, T), (-9, 7.5, T), (-9, -2)]
        extra_pts = [[(-9, 4.5), (16, 4.5), (16, 7.5, T), (-9, 7.5, T)]]
    else:
        pts = [(-7, -6), (5, -7), (10, -3), (16, 2), (16.5, 7.5, T), (-8.5, 7.5, T), (-9, 0)]
        extra_pts = [[(-8.6, 4), (16.3, 4), (16.5, 7.5, T), (-8.5, 7.5, T)]]

    def place(ps):
        return [add(rot(p[:2], ang), ankle) + tuple(p[2:]) for p in ps]

    sole_col = c.get("sole", "#ffffff") if kind == "shoe" else shade(col, 0.35)
    extra = ""
    for e in extra_pts:
        extra += path(poly_d(place(e)), sole_col)
    if kind == "paw":
        for dx in (3, 8):
            a, b = place([(dx, 7), (dx, 3)])
            extra += line(a, b, shade(col, 0.45), 2)
    hl = place([(-2, -3), (6, -4)])
    extra += line(hl[0], hl[1], light(col, 0.5), 2.4)
    return union(shaped(place(pts), col, add(ankle, (-4, -6)), 0.96, 0.8, extra))


def draw_arm(c, r, side, back):
    S, E, W = r["sh_" + side], r["elbow_" + side], r["wrist_" + side]
    dk = (lambda col: shade(col, 0.16)) if back else (lambda col: col)
    skin = dk(c.get("limb", c["skin"]))
    out = ""
    sleeves = c["sleeves"]
    if sleeves == "long":
        col = dk(c.get("sleeve", c["shirt"]))
        out += union(Limb([S, E, W], ARM_W + 1, col, light(col, 0.3)))
    else:
        out += union(Limb([S, E, W], ARM_W, skin, light(skin, 0.3)))
        if sleeves == "short":
            col = dk(c.get("sleeve", c["shirt"]))
            out += union(Limb([S, lerp(S, E, 0.8)], ARM_W + 5, col, light(col, 0.3)))
    hand = dk(c.get("hand", c.get("limb", c["skin"])))
    out += union(ell_shape(W[0], W[1], HAND_R, HAND_R, hand))
    return out


# ======================================================================= torso
def torso_shape(kind):
    if kind == "robot":
        return [(-18, -60, T), (18, -60, T), (21, -4, T), (-21, -4, T)], False
    if kind == "dress":
        return [(-16, -56), (0, -59), (16, -56), (21, -46), (20, -30), (22, -18),
                (32, 10, T), (0, 14), (-31, 10, T), (-21, -18), (-21, -30), (-21, -46)], True
    return [(-16, -56), (0, -59), (16, -56), (21, -46), (22, -28), (24, -12),
            (24, 3, T), (-23, 3, T), (-23, -12), (-22, -28), (-21, -46)], True


def draw_torso(c, r, p):
    H = r["H"]
    kind = c["torso"]
    body = ""
    pants = c["pants"] if c["pants_len"] != "none" else c.get("limb", c["skin"])
    body += union(shaped([(-22, -8), (22, -8), (23, 6), (0, 10), (-23, 6)], pants, (-8, -6)))
    pts, smooth = torso_shape(kind)
    if kind == "robot":
        d = rrect_d(-24, -60, 48, 62, 12)
        body += union(Shape(d, c["shirt"], shade(c["shirt"]), (-10, -58), 0.94, 0.86))
    else:
        if "rags" in c["details"]:
            # torn hem
            pts = pts[:-5] if kind != "dress" else pts
            if kind == "dress":
                pts = [(-14, -58), (0, -61), (14, -58), (18, -48), (17, -30), (19, -18),
                       (30, 10, T), (22, 5, T), (16, 13, T), (8, 7, T), (0, 14, T), (-8, 7, T),
                       (-16, 12, T), (-22, 6, T), (-29, 10, T), (-18, -18), (-18, -30),
                       (-18, -48)]
            else:
                pts = [(-14, -58), (0, -61), (14, -58), (19, -48), (19, -30), (21, -12),
                       (22, 4, T), (15, -1, T), (9, 5, T), (2, -1, T), (-5, 5, T), (-12, 0, T),
                       (-21, 4, T), (-20, -12), (-19, -30), (-19, -48)]
        body += union(shaped(pts if smooth else pts, c["shirt"], (-8, -56), 0.94, 0.9,
                           smooth=smooth))
    body += torso_details(c)
    tf = "translate(%s %s) rotate(%s) scale(1 %s)" % (n(H[0]), n(H[1]), n(p["lean"]), n(p["sq"]))
    return group(body, tf)


def torso_details(c):
    s = ""
    det = c["details"]
    sh = c["shirt"]
    if "belly" in det:
        col = c.get("belly_c", "#fff3d6")
        s += union(Shape(ellipse_d(5, -24, 13, 19), col, shade(col, 0.15), (0, -40), 0.96, 0.88,
                        outline=False))
    if "star" in det:
        s += union(shaped(star_pts(4, -30, 10, 4.6), c.get("star_c", "#ffe25a"), (0, -36),
                        smooth=False))
    if "vest" in det:
        col = c["vest"]
        s += union(shaped([(-19, -48), (-12, -58), (-4, -56), (-6, -18), (-20, -10)], col, (-14, -50)))
        s += union(shaped([(19, -48), (12, -58), (6, -56), (8, -18), (21, -10)], col, (10, -52)))
    if "tabard" in det:
        col = c["tabard"]
        s += union(shaped([(-12, -52, T), (14, -52, T), (16, 10, T), (2, 16, T), (-12, 10, T)], col,
                        (-6, -50), smooth=False))
        s += union(shaped([(2, -40), (9, -36), (8, -26), (2, -20), (-4, -26), (-5, -36)],
                        "#ffd23f", (0, -38)))
    if "belt" in det:
        col = c.get("belt_c", "#6b4226")
        s += union(Shape(rrect_d(-21, -12, 43, 8, 3), col, shade(col), (-10, -12), 0.98, 0.7))
        s += union(Shape(rrect_d(5, -13.5, 10, 11, 2), "#ffd23f", shade("#ffd23f"), (7, -13), 0.96, 0.8))
    if "sash" in det:
        col = c["sash_c"]
        s += union(Shape(rrect_d(-21, -14, 43, 9, 3), col, shade(col), (-10, -14), 0.98, 0.7))
        s += union(shaped([(10, -8), (18, -2), (14, 12), (8, 10), (10, 2)], col, (11, -6)))
    if "strap" in det:
        col = c["strap_c"]
        s += union(Limb([(-16, -56), (18, -12)], 6, col, light(col)))
        s += union(Shape(rrect_d(-4, -38, 9, 8, 2), "#ffd23f", shade("#ffd23f"), (-2, -38)))
    if "collar" in det:
        s += collar(c)
    if "buttons" in det:
        for y in (-40, -26):
            s += circle(10, y, 2.6, c.get("button_c", OUTLINE))
    if "chestlight" in det:
        s += union(Shape(rrect_d(-10, -48, 24, 26, 6), "#39425e", None, None, outline=True))
        s += circle(-1, -35, 5, c["glow"], OUTLINE, 2) + circle(-2.5, -36.5, 1.6, "#ffffff")
        s += circle(8, -41, 2.6, "#ff6b6b") + circle(8, -32, 2.6, "#ffd23f")
        for x in (-15, 15):
            s += circle(x, -54, 2, shade(c["shirt"], 0.3))
    if "armor" in det:
        s += union(shaped([(-19, -60), (19, -60), (21, -46), (0, -42), (-21, -46)], c["metal"],
                        (-8, -58)))
    if "stitches" in det:
        s += line((-10, -34), (-2, -20), OUTLINE, 2)
        for t in (0.2, 0.5, 0.8):
            a = lerp((-10, -34), (-2, -20), t)
            s += line(add(a, (-3, 2)), add(a, (3, -2)), OUTLINE, 1.8)
    if "patch" in det:
        col = c.get("patch_c", "#c9a36b")
        s += union(shaped([(-14, -26), (-4, -28), (-3, -18), (-13, -16)], col, (-12, -26), smooth=False))
        s += line((-12, -24), (-6, -19), shade(col, 0.4), 1.5)
    return s


def collar(c):
    kind = c.get("collar", "bell")
    col = c["collar_c"]
    s = union(Limb([(-15, -56), (0, -52), (15, -56)], 7, col, light(col)))
    if kind == "bell":
        s += union(ell_shape(5, -49, 5.5, 5.5, "#ffd23f")) + line((2, -47), (8, -47), OUTLINE, 1.5)
    elif kind == "bandana":
        s += union(shaped([(-6, -54, T), (16, -55, T), (7, -38, T)], col, (2, -53), smooth=False))
    elif kind == "scarf":
        s += union(shaped([(-14, -54), (-8, -54), (-10, -30), (-16, -28)], col, (-12, -52)))
    elif kind == "shirt":
        s = union(shaped([(-12, -58, T), (0, -50, T), (-10, -46, T)], col, (-8, -56), smooth=False))
        s += union(shaped([(12, -58, T), (0, -50, T), (12, -46, T)], col, (6, -56), smooth=False))
    return s


def draw_backpack(c, r, p):
    H = r["H"]
    col = c["pack"]
    body = union(shaped([(-30, -54), (-16, -58), (-12, -20), (-14, -12), (-32, -14), (-36, -30)],
                      col, (-28, -52)))
    body += union(shaped([(-37, -34), (-30, -36), (-30, -18), (-38, -20)], shade(col, 0.15), (-35, -33)))
    body += line((-34, -44), (-15, -46), shade(col, 0.4), 2.5)
    tf = "translate(%s %s) rotate(%s) scale(1 %s)" % (n(H[0]), n(H[1]), n(p["lean"]), n(p["sq"]))
    return group(body, tf)


def draw_tail(c, r, p):
    kind = c.get("tail")
    if not kind:
        return ""
    H = r["H"]
    w = p["tail"]
    base = add(H, rot((-16, -10), p["lean"]))
    col = c.get("limb", c["skin"])
    if kind == "cat":
        pts = [base]
        for i in range(1, 6):
            a = -88 - i * 17 + w * 10 * math.sin(i * 0.8)
            pts.append(add(pts[-1], mul(vdir(a), 9)))
        s = union(Limb(pts, 9, col, light(col)))
        tip = pts[-1]
        s += union(Limb([lerp(pts[-2], tip, 0.3), tip], 9.5, c.get("tail_tip", "#fff3d6")))
        return s
    if kind == "dog":
        base = add(H, rot((-19, -14), p["lean"]))
        mid = add(base, mul(vdir(-118 + w * 12), 13))
        tip = add(mid, mul(vdir(-155 + w * 16), 10))
        return union(Limb([base, mid, tip], 9, col, light(col)))
    if kind == "dino":
        bend = w * 4
        pts = [(-8, -34), (-26, -24), (-44, -8 + bend), (-58, 2 + bend * 1.6, T), (-40, 2 + bend),
               (-22, 0), (-8, 0)]
        pts = [add(H, rot(q[:2], p["lean"])) + tuple(q[2:]) for q in pts]
        s = ""
        # spikes along the tail
        for t, sz in ((0.25, 8), (0.55, 7), (0.8, 5.5)):
            a = lerp(pts[1], pts[2], t) if t < 0.5 else lerp(pts[2], pts[3], (t - 0.5) * 2)
            sp = [add(a, (-sz, 1)), add(a, (-sz * 0.3, -sz * 1.5)), add(a, (sz * 0.7, 2))]
            s += union(shaped(sp, c["spike"], add(a, (-2, -3)), smooth=False))
        s = s + union(shaped(pts, col, add(H, (-30, -20)), 0.97, 0.8))
        return s
    return ""


# ======================================================================= head
def head_parts(c, hx, hy):
    kind = c["head"]
    skin = c["skin"]
    parts = []
    if kind in ("human", "zombie"):
        parts.append(ell_shape(hx, hy, HRX, HRY, skin, sy=0.9))
    elif kind == "cat":
        for ear in ([(-0.95, -0.25), (-0.74, -1.45, T), (-0.25, -0.92)],
                    [(0.2, -0.95), (0.68, -1.42, T), (0.95, -0.3)]):
            pts = hp(hx, hy, ear)
            inner = hp(hx, hy, [lerp(ear[0], ear[1], 0.18) , (ear[1][0] * 0.96, ear[1][1] * 0.9, T),
                                lerp(ear[2], ear[1], 0.18)])
            parts.append(shaped(pts, skin, pts[1][:2], 0.9, 0.9,
                              extra=path(smooth_d(inner), "#ff9fb4")))
        parts.append(ell_shape(hx, hy, HRX + 1, HRY - 1, skin, sy=0.86))
    elif kind == "dog":
        parts.append(ell_shape(hx, hy, HRX, HRY, skin, sy=0.86))
        parts.append(shaped([(hx + 18, hy + 2), (hx + 48, hy - 2), (hx + 56, hy + 10), (hx + 50, hy + 24),
                           (hx + 28, hy + 28)], c["muzzle"], (hx + 30, hy + 2), 0.95, 0.8))
    elif kind == "dino":
        parts.append(ell_shape(hx - 2, hy - 2, HRX - 2, HRY - 1, skin, sy=0.86))
        parts.append(shaped([(hx + 4, hy - 14), (hx + 40, hy - 12), (hx + 58, hy + 2), (hx + 56, hy + 22),
                           (hx + 36, hy + 32), (hx + 6, hy + 30)], skin, (hx + 20, hy - 10), 0.96, 0.84))
    elif kind == "pumpkin":
        col = skin
        for dx, rx in ((-26, 25), (26, 25), (-12, 26), (14, 26), (0, 24)):
            parts.append(ell_shape(hx + dx, hy + 2, rx, HRY - 2 - abs(dx) * 0.12, col, hl=(dx == -12), sy=0.84))
    elif kind == "robot":
        parts.append(Shape(rrect_d(hx - 45, hy - 38, 90, 80, 24), skin, shade(skin), (hx - 20, hy - 36),
                          0.96, 0.86, extra=ellipse(hx - 26, hy - 24, 9, 5, light(skin, 0.6))))
    elif kind == "knight":
        parts.append(ell_shape(hx, hy - 1, HRX + 2, HRY + 2, c["metal"], sy=0.86))
    return parts


def draw_head_back(c, r, p):
    """Things behind the head (pigtails, ponytails, ears, plumes, spikes)."""
    hx, hy = r["head"]
    s = ""
    hair = c.get("hair")
    hc = c.get("hair_c")
    sw = math.sin(p["tail"]) if p["tail"] else 0.0
    if hair == "pigtails":
        for root, bulge, tip in (((-0.8, -0.35), (-1.42, 0.2), (-1.25, 0.95)),
                                 ((0.55, -0.7), (1.3, -0.35), (1.28, 0.45))):
            pts = hp(hx, hy, [root, (bulge[0], bulge[1] - 0.25), bulge,
                              (tip[0] + sw * 0.08, tip[1], T), ((root[0] + tip[0]) / 2 + 0.1, 0.2)])
            s += union(shaped(pts, hc, pts[0][:2], 0.92, 0.88))
    elif hair == "ponytail":
        a = 12 * sw
        pts = hp(hx, hy, [(-0.75, -0.5), (-1.35, -0.35), (-1.55, 0.2), (-1.45, 0.8, T),
                          (-1.2, 0.3), (-0.9, 0.0)])
        pts = rot_pts(pts, a, hp(hx, hy, [(-0.9, -0.3)])[0])
        s += union(shaped(pts, hc, pts[0][:2], 0.92, 0.88))
    elif hair == "highpony":
        pts = hp(hx, hy, [(-0.5, -0.95), (-1.05, -1.35), (-1.55, -0.9), (-1.6 + sw * 0.08, -0.05, T),
                          (-1.3, -0.6), (-0.9, -0.6)])
        s += union(shaped(pts, hc, pts[0][:2], 0.92, 0.88))
    elif hair == "bob":
        pts = hp(hx, hy, [(-0.2, -1.1), (-0.9, -0.85), (-1.15, -0.2), (-1.12, 0.55), (-0.95, 0.78, T),
                          (-0.4, 0.7, T), (0.1, 0.0)])
        s += union(shaped(pts, hc, pts[0][:2], 0.92, 0.88))
    if c["head"] == "dog":
        ear = hp(hx, hy, [(0.1, -0.85), (0.5, -1.1), (0.78, -0.75), (0.55, -0.5)])
        s += union(shaped(ear, shade(c["ear_c"], 0.15), ear[0][:2]))
    if c["head"] == "dino":
        for u, v, sz in ((-0.35, -0.98, 11), (-0.8, -0.68, 10), (-1.02, -0.15, 9)):
            x, y = hp(hx, hy, [(u, v)])[0]
            ang = math.degrees(math.atan2(v, u)) + 90
            sp = [rot(q, ang, (0, 0)) for q in ((-sz * 0.75, 4), (0, -sz * 1.25), (sz * 0.75, 4))]
            sp = [add(q, (x, y)) for q in sp]
            s += union(shaped(sp, c["spike"], sp[1], smooth=False))
    if c.get("hat") == "plume":
        wob = sw * 4
        pts = [(hx - 4, hy - 40), (hx - 14, hy - 62), (hx - 40, hy - 66 + wob), (hx - 62, hy - 50 + wob, T),
               (hx - 40, hy - 52 + wob), (hx - 26, hy - 40), (hx - 18, hy - 30)]
        s += union(shaped(pts, c["plume"], (hx - 20, hy - 60)))
    return s


def draw_head(c, r, p):
    hx, hy = r["head"]
    s = union(*head_parts(c, hx, hy))
    s += face_details(c, hx, hy, p)
    s += draw_face(c, hx, hy, p)
    s += draw_hair_front(c, hx, hy, p)
    if p["head_tilt"]:
        s = group(s, t_about(hx, hy + 30, deg=p["head_tilt"]))
    return s


def face_details(c, hx, hy, p):
    s = ""
    kind = c["head"]
    if kind in ("human", "zombie"):
        s += union(ell_shape(hx - 17, hy + 9, 6.5, 8.5, c["skin"], hl=False))
        s += path("M%s %s q3 -2 3 3" % (n(hx - 19), n(hy + 7)), "none", shade(c["skin"], 0.35), 2.2)
    if kind == "cat":
        for u, v in ((-0.15, -0.95), (0.0, -0.98), (0.15, -0.93)):
            x, y = hp(hx, hy, [(u, v)])[0]
            s += line((x, y + 1), (x, y + 11), shade(c["skin"], 0.28), 4.5)
        s += union(Shape(ellipse_d(hx + 24, hy + 19, 20, 13), c["muzzle"], None, None, outline=False))
        s += path(poly_d([(hx + 30, hy + 10), (hx + 40, hy + 10), (hx + 35, hy + 16)]), "#ff7a9c",
                  OUTLINE, 2)
        for a, b in (((hx + 44, hy + 15), (hx + 62, hy + 10)), ((hx + 44, hy + 20), (hx + 62, hy + 22)),
                     ((hx + 4, hy + 16), (hx - 12, hy + 12)), ((hx + 4, hy + 21), (hx - 12, hy + 23))):
            s += line(a, b, OUTLINE, 1.8)
    if kind == "dog":
        ear = hp(hx, hy, [(-0.62, -0.88), (-0.2, -0.98), (-0.22, -0.55), (-0.38, 0.2), (-0.58, 0.38, T),
                          (-0.8, 0.1), (-0.86, -0.45)])
        s += union(shaped(ear, c["ear_c"], ear[1][:2], 0.94, 0.88))
        s += union(Shape(ellipse_d(hx + 28, hy + 0, 13, 12), c["ear_c"], None, None, outline=False))
        s += union(ell_shape(hx + 53, hy + 4, 7, 5.5, OUTLINE, hl=False))
        s += ellipse(hx + 51, hy + 2, 2.6, 1.6, "#8a7c99")
    if kind == "dino":
        for x in (hx + 48, hx + 54):
            s += ellipse(x, hy + 4, 1.8, 2.6, shade(c["skin"], 0.5))
        s += union(Shape(ellipse_d(hx - 30, hy - 14, 6, 4), light(c["skin"], 0.3), None, None, outline=False))
        s += circle(hx - 18, hy - 26, 3.5, light(c["skin"], 0.3))
    if kind == "zombie":
        # stitches on the forehead and a plaster on the cheek
        a, b = (hx - 30, hy - 24), (hx - 8, hy - 34)
        s += line(a, b, OUTLINE, 2.2)
        for t in (0.15, 0.5, 0.85):
            m = lerp(a, b, t)
            s += line(add(m, (-2, -4)), add(m, (2, 4)), OUTLINE, 2)
    if kind == "robot":
        s += union(Shape(rrect_d(hx - 16, hy - 25, 58, 48, 15), "#2f3652", None, None))
        s += path(rrect_d(hx - 11, hy - 21, 20, 6, 3), "#46507a")
        s += union(ell_shape(hx - 38, hy + 2, 7, 11, shade(c["skin"], 0.2), hl=False))
        s += line((hx - 6, hy - 38), (hx - 10, hy - 56), OUTLINE, 6) + line((hx - 6, hy - 38), (hx - 10, hy - 56), "#9aa6b8", 2.5)
        s += union(ell_shape(hx - 10, hy - 60, 6, 6, "#ff5a5a"))
    if kind == "knight":
        win = [(hx - 4, hy - 14), (hx + 30, hy - 17), (hx + 46, hy - 8), (hx + 46, hy + 18),
               (hx + 30, hy + 30), (hx + 4, hy + 30), (hx - 8, hy + 16)]
        s += union(Shape(smooth_d(win), c["skin"], shade(c["skin"]), (hx + 16, hy - 14), 0.96, 0.86))
        s += union(Limb([(hx - 10, hy - 18), (hx + 20, hy - 23), (hx + 46, hy - 14)], 7, shade(c["metal"], 0.1),
                        light(c["metal"], 0.5)))
        s += line((hx - 24, hy - 40), (hx - 34, hy + 20), shade(c["metal"], 0.25), 3)
        for y in (hy + 4, hy + 16):
            s += circle(hx - 22, y, 2.6, light(c["metal"], 0.5), OUTLINE, 1.5)
    if kind == "pumpkin":
        for dx in (-24, 20):
            s += path("M%s %s Q%s %s %s %s" % (n(hx + dx * 0.6), n(hy - 36), n(hx + dx * 1.1), n(hy),
                                                n(hx + dx * 0.6), n(hy + 38)), "none",
                      shade(c["skin"], 0.35), 2.5)
        stem = [(hx - 6, hy - 36), (hx - 8, hy - 52), (hx - 2, hy - 60), (hx + 6, hy - 56), (hx + 4, hy - 46),
                (hx + 6, hy - 36)]
        s += union(shaped(stem, "#6fae3a", (hx - 4, hy - 56)))
        leaf = [(hx + 4, hy - 50), (hx + 18, hy - 60), (hx + 32, hy - 54, T), (hx + 18, hy - 46)]
        s += union(shaped(leaf, "#8fd14f", (hx + 12, hy - 56)))
    return s


def draw_face(c, hx, hy, p):
    kind = c["head"]
    eyes = p["eyes"]
    mouth = p["mouth"] or c.get("mouth", "smile")
    s = ""
    if kind == "pumpkin":
        return pumpkin_face(c, hx, hy, eyes, mouth)
    if kind == "robot":
        return robot_face(c, hx, hy, eyes, mouth)
    ex = c.get("eye_x", (10, 32))
    ey = hy + c.get("eye_y", 6)
    e1, e2 = (hx + ex[0], ey), (hx + ex[1], ey - 1)
    scale = c.get("eye_s", 1.0)
    if c.get("blush", True) and eyes != "x":
        for (x, y) in ((e1[0] - 8, ey + 14), (e2[0] + 5, ey + 13)):
            s += ellipse(x, y, 6, 3.6, "#ff7f9c", extra=' opacity="0.55"')
    if c.get("eyebags") and eyes in ("open", "wide"):
        for x in (e1[0], e2[0]):
            s += path("M%s %s q%s 5 %s 0" % (n(x - 6), n(ey + 9), n(6), n(12)), "none",
                      shade(c["skin"], 0.4), 2)
    s += eye_pair(c, e1, e2, eyes, scale)
    if c.get("masked"):
        return s
    mx, my = hx + c.get("mouth_x", 21), hy + c.get("mouth_y", 22)
    s += draw_mouth(mx, my, mouth, c)
    return s


def eye_pair(c, e1, e2, state, scale=1.0):
    s = ""
    iris = c.get("eye_c", "#5a3a22")
    for i, (x, y) in enumerate((e1, e2)):
        k = scale * (1.0 if i == 0 else 0.88)
        if state == "open":
            odd = c.get("odd_eye") and i == 1
            s += ellipse(x, y, 6.2 * k, 8.6 * k, OUTLINE)
            if odd:
                s += ellipse(x, y + 1, 4.4 * k, 5.5 * k, "#e8f0d8")
                s += circle(x + 1, y + 1, 1.8 * k, OUTLINE)
                continue
            s += ellipse(x, y + 2.4 * k, 4.6 * k, 5.2 * k, iris)
            s += circle(x + 1.6 * k, y - 3 * k, 2.6 * k, "#ffffff")
            s += circle(x - 2 * k, y + 3.6 * k, 1.2 * k, "#ffffff")
        elif state == "wide":
            s += ellipse(x, y, 7 * k, 9 * k, "#ffffff", OUTLINE, 2.6)
            s += circle(x + 1, y, 2.8 * k, OUTLINE)
        elif state == "closed":
            s += path("M%s %s Q%s %s %s %s" % (n(x - 6 * k), n(y + 1), n(x), n(y - 6), n(x + 6 * k), n(y + 1)),
                      "none", OUTLINE, 3)
        elif state == "x":
            d = 5.5 * k
            s += line((x - d, y - d), (x + d, y + d), OUTLINE, 3.4)
            s += line((x - d, y + d), (x + d, y - d), OUTLINE, 3.4)
        elif state == "squeeze":
            d = 5.5 * k
            sgn = 1 if i == 0 else -1
            s += path(poly_d([(x - sgn * d, y - d), (x + sgn * d, y), (x - sgn * d, y + d)], False),
                      "none", OUTLINE, 3.2)
        if c.get("angry") and state in ("open", "wide"):
            # enemies frown: brows slanting down towards the nose
            inner = -1 if i == 0 else 1
            s += line((x + inner * 7 * k, y - 9 * k), (x - inner * 7 * k, y - 15 * k), OUTLINE, 3.6)
    return s


def draw_mouth(mx, my, mouth, c):
    if mouth == "smile":
        return path("M%s %s Q%s %s %s %s" % (n(mx - 6), n(my - 1), n(mx), n(my + 6), n(mx + 6), n(my - 1)),
                    "none", OUTLINE, 3)
    if mouth == "grin":
        d = "M%s %s Q%s %s %s %sZ" % (n(mx - 8), n(my - 2), n(mx), n(my + 13), n(mx + 8), n(my - 2))
        return path(d, "#8c2f45", OUTLINE, 2.6) + path(
            "M%s %s Q%s %s %s %s" % (n(mx - 4), n(my + 5), n(mx), n(my + 2), n(mx + 4), n(my + 5)),
            "#ff8a9a")
    if mouth == "open":
        return ellipse(mx, my + 3, 5.5, 6.5, "#8c2f45", OUTLINE, 2.6) + ellipse(mx, my + 6.5, 3, 2, "#ff8a9a")
    if mouth == "o":
        return ellipse(mx, my + 2, 3.6, 4.4, "#8c2f45", OUTLINE, 2.4)
    if mouth == "flat":
        return line((mx - 5, my + 2), (mx + 5, my + 1), OUTLINE, 3)
    if mouth == "zombie":
        d = "M%s %s Q%s %s %s %s Q%s %s %s %s" % (n(mx - 8), n(my), n(mx - 4), n(my + 4), n(mx), n(my + 1),
                                                  n(mx + 4), n(my - 2), n(mx + 8), n(my + 2))
        return (path(poly_d([(mx - 2, my + 1.5), (mx + 3, my), (mx + 1, my + 6)]), "#ffffff", OUTLINE, 1.6)
                + path(d, "none", OUTLINE, 3))
    if mouth == "cat":
        return path("M%s %s q3 4 6 0 q3 4 6 0" % (n(mx - 6), n(my)), "none", OUTLINE, 2.6)
    return ""


def pumpkin_face(c, hx, hy, eyes, mouth):
    glow, dark = "#ffe45c", "#b8420e"
    s = ""
    for (x, y, k) in ((hx + 4, hy - 2, 1.0), (hx + 30, hy - 3, 0.85)):
        if eyes in ("open", "wide"):
            tri = [(x - 9 * k, y + 8), (x + 9 * k, y + 8), (x + 1 * k, y - 10)]
            s += path(poly_d(tri), dark, OUTLINE, 3) + path(poly_d([(x - 5 * k, y + 6), (x + 6 * k, y + 6),
                                                                     (x + 1 * k, y - 4)]), glow)
        elif eyes == "x":
            s += line((x - 6, y - 6), (x + 6, y + 6), OUTLINE, 5) + line((x - 6, y + 6), (x + 6, y - 6), OUTLINE, 5)
            s += line((x - 6, y - 6), (x + 6, y + 6), glow, 2) + line((x - 6, y + 6), (x + 6, y - 6), glow, 2)
        else:
            s += path(poly_d([(x - 8, y - 2), (x + 8, y + 1), (x - 8, y + 5)]), dark, OUTLINE, 3)
    mx, my = hx + 16, hy + 18
    if mouth in ("open", "o"):
        d = ellipse_d(mx, my + 2, 10, 8)
    else:
        d = poly_d([(mx - 22, my - 4), (mx - 14, my + 2), (mx - 9, my - 2), (mx - 3, my + 4), (mx + 3, my - 2),
                    (mx + 9, my + 4), (mx + 14, my - 2), (mx + 20, my - 6), (mx + 14, my + 10), (mx - 14, my + 10)])
    s += path(d, dark, OUTLINE, 3)
    s += group(path(d, glow), t_about(mx, my + 6, 0.82, 0.6))
    return s


def robot_face(c, hx, hy, eyes, mouth):
    g = c["glow"]
    s = ""
    for (x, y, k) in ((hx + 6, hy - 4, 1.0), (hx + 28, hy - 4, 0.9)):
        if eyes == "open":
            s += path(rrect_d(x - 5 * k, y - 8 * k, 10 * k, 16 * k, 5 * k), g)
            s += circle(x + 1.5, y - 4, 2, "#ffffff")
        elif eyes == "wide":
            s += circle(x, y, 7 * k, "none", g, 3) + circle(x, y, 2.5, g)
        elif eyes == "x":
            s += line((x - 6, y - 6), (x + 6, y + 6), g, 3.4) + line((x - 6, y + 6), (x + 6, y - 6), g, 3.4)
        elif eyes == "squeeze":
            sg = 1 if x < hx + 15 else -1
            s += path(poly_d([(x - sg * 5, y - 6), (x + sg * 5, y), (x - sg * 5, y + 6)], False), "none", g, 3.2)
        else:
            s += line((x - 5, y), (x + 5, y), g, 3.2)
    my = hy + 12
    if mouth in ("open", "o"):
        s += path(rrect_d(hx + 10, my - 1, 12, 7, 3.5), "none", g, 2.6)
    elif mouth == "flat":
        s += line((hx + 10, my + 2), (hx + 22, my + 2), g, 2.8)
    else:
        s += path("M%s %s Q%s %s %s %s" % (n(hx + 9), n(my), n(hx + 16), n(my + 6), n(hx + 23), n(my)),
                  "none", g, 2.8)
    return s


def draw_hair_front(c, hx, hy, p):
    s = ""
    hair, hc = c.get("hair"), c.get("hair_c")
    if hair == "spiky":
        pts = [(-0.92, 0.42, T), (-1.07, 0.0), (-1.0, -0.5), (-0.84, -0.86), (-0.78, -1.14, T), (-0.52, -1.02),
               (-0.26, -1.32, T), (-0.02, -1.08), (0.3, -1.26, T), (0.45, -1.0), (0.8, -0.82), (1.02, -0.5),
               (1.05, -0.16, T), (0.82, -0.34), (0.72, -0.08, T), (0.52, -0.38), (0.36, -0.14, T),
               (0.2, -0.42), (0.02, -0.2, T), (-0.14, -0.42), (-0.32, -0.2, T), (-0.42, -0.1),
               (-0.5, 0.26, T), (-0.72, 0.3)]
        s += hair_shape(hx, hy, pts, hc)
    elif hair == "messy":
        pts = [(-0.92, 0.45, T), (-1.07, 0.0), (-1.0, -0.55), (-0.74, -0.92), (-0.62, -1.18, T), (-0.4, -1.0),
               (-0.05, -1.16), (0.1, -1.34, T), (0.3, -1.08), (0.72, -0.88), (1.0, -0.55), (1.04, -0.22, T),
               (0.8, -0.4), (0.6, -0.1, T), (0.46, -0.42), (0.12, -0.4), (0.02, -0.12, T), (-0.14, -0.42),
               (-0.36, -0.22), (-0.48, 0.3, T), (-0.7, 0.3)]
        s += hair_shape(hx, hy, pts, hc)
    elif hair in ("pigtails", "highpony", "ponytail"):
        pts = [(-0.95, 0.5, T), (-1.07, 0.0), (-0.98, -0.52), (-0.7, -0.92), (-0.28, -1.1), (0.22, -1.1),
               (0.68, -0.88), (0.97, -0.5), (1.05, -0.12), (1.0, 0.1, T), (0.88, -0.18), (0.66, -0.3),
               (0.46, -0.22, T), (0.26, -0.38), (0.0, -0.42), (-0.18, -0.3, T), (-0.34, -0.24),
               (-0.48, 0.1), (-0.54, 0.6), (-0.66, 0.78, T), (-0.84, 0.62)]
        if hair == "ponytail":   # shorter bangs under the hat
            pts = [(-0.95, 0.45, T), (-1.07, 0.0), (-0.98, -0.52), (-0.7, -0.92), (-0.28, -1.1), (0.22, -1.1),
                   (0.68, -0.88), (0.97, -0.5), (1.04, -0.2, T), (0.8, -0.3), (0.56, -0.42), (0.4, -0.22, T),
                   (0.2, -0.44), (-0.1, -0.4, T), (-0.3, -0.3), (-0.46, 0.1), (-0.5, 0.4, T), (-0.8, 0.5)]
        s += hair_shape(hx, hy, pts, hc)
    elif hair == "bob":
        pts = [(-0.94, 0.7, T), (-1.08, 0.1), (-1.0, -0.5), (-0.7, -0.92), (-0.28, -1.1), (0.22, -1.1),
               (0.68, -0.88), (0.98, -0.45), (1.05, -0.15, T), (0.78, -0.26, T), (0.62, -0.12, T),
               (0.46, -0.3, T), (0.28, -0.16, T), (0.1, -0.34, T), (-0.1, -0.2, T), (-0.3, -0.3),
               (-0.48, 0.12), (-0.5, 0.62), (-0.62, 0.82, T), (-0.8, 0.72)]
        s += hair_shape(hx, hy, pts, hc)
    elif hair == "short":
        pts = [(-0.94, 0.42, T), (-1.07, 0.0), (-1.0, -0.5), (-0.6, -0.9), (0.3, -0.9), (0.95, -0.5),
               (1.04, -0.22, T), (0.8, -0.34), (0.6, -0.18, T), (0.4, -0.36), (0.1, -0.3, T), (-0.3, -0.32),
               (-0.46, 0.0), (-0.52, 0.3, T), (-0.74, 0.34)]
        s += hair_shape(hx, hy, pts, hc)
    elif hair == "ninja":
        pts = [(-0.9, 0.3, T), (-1.07, -0.1), (-1.0, -0.55), (-1.02, -0.95, T), (-0.72, -0.92),
               (-0.6, -1.32, T), (-0.34, -1.04), (-0.06, -1.4, T), (0.12, -1.06), (0.46, -1.28, T),
               (0.56, -0.96), (0.92, -0.9, T), (0.98, -0.45), (0.6, -0.5), (0.0, -0.55), (-0.5, -0.45),
               (-0.5, 0.2, T), (-0.7, 0.25)]
        s += hair_shape(hx, hy, pts, hc)
    if c.get("masked"):
        col = c["mask_c"]
        pts = hp(hx, hy, [(-0.42, 0.28), (0.2, 0.34), (1.04, 0.3, T), (0.92, 0.7), (0.45, 0.97),
                          (-0.15, 0.98), (-0.5, 0.7)])
        s += union(shaped(pts, col, hp(hx, hy, [(0.3, 0.36)])[0], 0.96, 0.9,
                        extra=path(smooth_d(hp(hx, hy, [(0.05, 0.6), (0.45, 0.56), (0.85, 0.5)]), False),
                                   "none", shade(col, 0.3), 2.2)))
    hat = c.get("hat")
    sw = math.sin(p["tail"]) if p["tail"] else 0.0
    if hat == "band":
        col = c["band_c"]
        band = hp(hx, hy, [(-1.02, -0.32), (-0.6, -0.55), (0.0, -0.62), (0.6, -0.52), (1.0, -0.3)])
        knot = hp(hx, hy, [(-1.0, -0.32)])[0]
        for dy, ln in ((-4, 1.0), (5, 0.8)):
            a = add(knot, (-16 * ln, dy - 2 + sw * 4))
            b = add(knot, (-32 * ln, dy + 4 - sw * 5))
            s += union(Limb([knot, a, b], 7, shade(col, 0.1), light(col)))
        s += union(Limb(smooth_path_pts(band), 10, col, light(col)))
        if c.get("plate"):
            pc = hp(hx, hy, [(0.42, -0.58)])[0]
            s += union(Shape(rrect_d(pc[0] - 10, pc[1] - 6, 20, 12, 3), "#c5ced9", shade("#c5ced9"),
                            (pc[0] - 6, pc[1] - 5), 0.96, 0.8))
            s += line((pc[0] - 4, pc[1]), (pc[0] + 4, pc[1]), "#6d7789", 2)
    elif hat == "bow":
        col = c["bow_c"]
        bx, by = hp(hx, hy, c.get("bow_at", [(-0.45, -0.92)]))[0]
        l1 = [(bx, by), (bx - 16, by - 14), (bx - 20, by + 2), (bx - 8, by + 8)]
        l2 = [(bx, by), (bx + 16, by - 14), (bx + 20, by + 2), (bx + 8, by + 8)]
        s += union(shaped(l1, col, (bx - 12, by - 8)), shaped(l2, col, (bx + 8, by - 8)))
        s += union(ell_shape(bx, by, 5.5, 5.5, shade(col, 0.1), hl=False))
    elif hat == "adventure":
        col = c["hat_c"]
        crown = hp(hx, hy, [(-0.8, -0.55), (-0.72, -1.1), (-0.38, -1.42), (0.2, -1.42), (0.58, -1.08),
                            (0.72, -0.55)])
        brim = hp(hx, hy, [(-1.34, -0.44), (-0.6, -0.72), (0.4, -0.74), (1.3, -0.52), (1.42, -0.34, T),
                           (0.7, -0.38), (-0.3, -0.34), (-1.1, -0.24), (-1.42, -0.3, T)])
        s += union(shaped(brim, col, brim[2][:2], 0.96, 0.8))
        s += union(shaped(crown, col, crown[3][:2], 0.94, 0.86,
                        extra=path(smooth_d(hp(hx, hy, [(-0.78, -0.62), (0.0, -0.78), (0.7, -0.62),
                                                        (0.66, -0.84), (0.0, -1.0), (-0.74, -0.86)])),
                                   c["hatband_c"])))
        s += line(hp(hx, hy, [(-0.1, -1.36)])[0], hp(hx, hy, [(0.0, -1.0)])[0], shade(col, 0.3), 2.5)
    elif hat == "crown":
        col = c.get("crown_c", "#ffc83d")
        band = hp(hx, hy, [(-0.78, -0.72), (-0.86, -1.32), (-0.5, -1.02), (-0.22, -1.5), (0.08, -1.06),
                           (0.4, -1.5), (0.66, -1.02), (0.9, -1.3), (0.8, -0.7)])
        s += union(shaped(band, col, band[3][:2], 0.94, 0.86, smooth=False))
        s += path(smooth_d(hp(hx, hy, [(-0.8, -0.86), (0.0, -0.98), (0.84, -0.84)]), False), "none",
                  shade(col, 0.3), 3)
        for u, v, r_, gem in ((-0.34, -0.88, 6, c.get("gem_c", "#e8423f")), (0.2, -0.9, 7, c.get("gem_c", "#e8423f")),
                              (0.64, -0.86, 5, "#3fa3ff")):
            gx, gy = hp(hx, hy, [(u, v)])[0]
            s += union(ell_shape(gx, gy, r_, r_, gem, hl=True))
    elif hat == "pith":
        col = c["hat_c"]
        dome = hp(hx, hy, [(-1.0, -0.35), (-0.95, -0.95), (-0.5, -1.38), (0.2, -1.42), (0.8, -1.1),
                           (1.02, -0.38)])
        brim = hp(hx, hy, [(-1.22, -0.3), (0.0, -0.44), (1.3, -0.32), (1.36, -0.18, T), (0.0, -0.22),
                           (-1.28, -0.14, T)])
        s += union(shaped(dome, col, dome[3][:2], 0.94, 0.86,
                        extra=path(smooth_d(hp(hx, hy, [(-1.0, -0.44), (0.0, -0.6), (1.02, -0.46), (1.0, -0.7),
                                                        (0.0, -0.84), (-0.98, -0.7)])), c["hatband_c"])))
        s += union(shaped(brim, col, brim[1][:2], 0.96, 0.8))
        s += union(ell_shape(*hp(hx, hy, [(0.05, -1.42)])[0], 5, 3.5, shade(col, 0.1), hl=False))
    return s


def smooth_path_pts(pts, steps=6):
    """Sample a Catmull-Rom curve through points (for stroked bands)."""
    out = []
    m = len(pts)
    for i in range(m - 1):
        p0, p1 = pts[max(0, i - 1)], pts[i]
        p2, p3 = pts[i + 1], pts[min(m - 1, i + 2)]
        for k in range(steps):
            t = k / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t +
                                    (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2 +
                                    (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in (0, 1)))
    out.append(pts[-1][:2])
    return out


def hair_shape(hx, hy, pts, hc):
    P = hp(hx, hy, pts)
    shine = hp(hx, hy, [(-0.7, -0.62), (-0.42, -0.9), (-0.05, -0.98), (-0.36, -0.8)])
    extra = path(smooth_d(shine), light(hc, 0.42))
    return union(shaped(P, hc, (hx - 10, hy - HRY * 1.1), 0.95, 0.86, extra=extra))


# ======================================================================= effects
def fx_layer(name, r, p):
    s = ""
    if name.startswith("dust"):
        k = int(name[4:] or 0)
        puffs = ([(WALL_X - 4, 146, 6), (WALL_X - 7, 158, 4), (WALL_X - 4, 212, 6), (WALL_X - 8, 222, 4)]
                 if k == 0 else
                 [(WALL_X - 5, 150, 4), (WALL_X - 6, 162, 6), (WALL_X - 5, 210, 4), (WALL_X - 7, 220, 6.5)])
        for x, y, rr in puffs:
            s += circle(x, y, rr, "#ffffff", OUTLINE, 2.5, ' opacity="0.9"')
        for x, y in ((WALL_X - 3, 60 + k * 8), (WALL_X - 3, 88 + k * 8)):
            s += line((x, y), (x, y - 14), "#ffffff", 3, ' opacity="0.85"')
    if name == "stars":
        hx, hy = p["_head_final"]
        cx, cy = hx, hy - 52
        s += ellipse(cx, cy, 30, 9, "none", "#fff3a0", 2.5, ' opacity="0.8"')
        for a in (20, 140, 260):
            x = cx + 30 * math.cos(math.radians(a))
            y = cy + 9 * math.sin(math.radians(a))
            s += path(poly_d(star_pts(x, y, 8, 3.6)), "#ffd23f", OUTLINE, 2.2)
    if name == "hit":
        hx, hy = r["head"]
        for a, d in ((-150, 60), (-115, 62), (-80, 62)):
            x = hx + d * math.cos(math.radians(a))
            y = hy + d * math.sin(math.radians(a))
            q = (x + 10 * math.cos(math.radians(a)), y + 10 * math.sin(math.radians(a)))
            s += line((x, y), q, OUTLINE, 6) + line((x, y), q, "#ffe25a", 3)
    return s


# ======================================================================= character
def draw_character(c, p):
    r = rig(p)
    zombie_arms = c.get("arms") == "zombie"
    if zombie_arms and p.get("_allow_zombie_arms", True):
        for side, drop in (("f", 0), ("b", 6)):
            S = r["sh_" + side]
            el = add(S, mul(vdir(92 - drop + p.get("_arm_wave", 0)), L_UPPER))
            r["elbow_" + side] = el
            r["wrist_" + side] = add(el, mul(vdir(96 - drop + p.get("_arm_wave", 0)), L_FORE))
    s = ""
    s += draw_arm(c, r, "b", True)
    s += draw_tail(c, r, p)
    s += draw_leg(c, r, "b", True)
    s += draw_leg(c, r, "f", False)
    if c.get("pack"):
        s += draw_backpack(c, r, p)
    s += draw_torso(c, r, p)
    s += draw_head_back(c, r, p)
    s += draw_head(c, r, p)
    s += draw_arm(c, r, "f", False)
    if p["rot"]:
        deg, lift = p["rot"]
        tf, head_final = lay_transform(r, deg, lift)
        s = group(s, tf)
        p = dict(p, _head_final=head_final)
    for f in p["fx"]:
        s += fx_layer(f, r, p)
    return s


def lay_transform(r, deg, lift):
    """Rotate the whole character about its feet, then move it so that its
    lowest point rests on the ground (raised by `lift`) and it stays centred."""
    piv = (128, GROUND)
    hx, hy = r["head"]
    pts = [(hx + HRX * math.cos(a / 8.0), hy + HRY * math.sin(a / 8.0)) for a in range(50)]
    for k in ("ankle_f", "ankle_b", "knee_f", "knee_b", "wrist_f", "wrist_b", "hip_f", "hip_b"):
        pts.append(r[k])
    tp = [rot(q, deg, piv) for q in pts]
    xs = [q[0] for q in tp]
    ys = [q[1] for q in tp]
    dx = 128 - (min(xs) + max(xs)) / 2
    dy = (GROUND - OW - 4) - max(ys) - lift
    hf = add(rot((hx, hy), deg, piv), (dx, dy))
    tf = "translate(%s %s) %s" % (n(dx), n(dy), t_about(piv[0], piv[1], deg=deg))
    return tf, hf


# ======================================================================= animations
def anim_poses(c):
    A = {}
    # idle: gentle breathing
    A["idle"] = []
    for i in range(4):
        b = math.sin(i / 4 * 2 * math.pi)
        A["idle"].append(pose(hy=HIP0[1] + 0.5 - b * 1.2, head_dy=-b * 0.8, sq=1.0 + b * 0.015,
                              af=(12 + b * 3, 20 - b * 4), ab=(-10 - b * 3, 20 - b * 3), tail=b * 0.8,
                              _arm_wave=b * 4))
    # run: 6-frame cycle
    A["run"] = []
    for i in range(6):
        ph = i / 6.0

        def foot(phase, off):
            q = phase % 1.0
            if q < 0.5:     # stance: on the ground, sliding back
                x = 19 - 38 * (q / 0.5)
                y = ANKLE_Y
                a = 0
            else:           # swing: lifted, moving forward
                t = (q - 0.5) / 0.5
                x = -19 + 38 * (0.5 - 0.5 * math.cos(math.pi * t))
                y = ANKLE_Y - 24 * math.sin(math.pi * t) - 2
                a = 30 * (1 - t) - 12 * t
            return (HIP0[0] + off + x, y, a)

        bob = -2.5 + 2.5 * math.cos(4 * math.pi * ph)
        sw = math.cos(2 * math.pi * ph)
        A["run"].append(pose(hx=HIP0[0] + 2, hy=HIP0[1] + 1 + bob, lean=9,
                             ff=foot(ph, 7), fb=foot(ph + 0.5, -4),
                             af=(10 - 62 * sw, 78), ab=(10 + 62 * sw, 78),
                             mouth="grin" if c.get("mouth") != "zombie" else None,
                             tail=sw * 1.4, _arm_wave=sw * 12))
    # jump: rising, falling
    A["jump"] = [
        pose(hy=HIP0[1] - 4, lean=-4, ff=(HIP0[0] + 22, 196, -20), fb=(HIP0[0] - 14, 210, 40),
             af=(100, -15), ab=(-130, 25), mouth="grin" if c.get("mouth") != "zombie" else None,
             tail=1.2, _arm_wave=40),
        pose(hy=HIP0[1] - 1, lean=2, ff=(HIP0[0] + 12, ANKLE_Y - 1, 25), fb=(HIP0[0] - 12, 206, 35),
             af=(112, -35), ab=(-115, 20), eyes="wide", mouth="o", tail=-1.2, _arm_wave=25),
    ]
    # wallslide: wall on the right, one hand on it
    A["wallslide"] = []
    for k in range(2):
        A["wallslide"].append(pose(hx=HIP0[0] + 2, hy=HIP0[1] - 2, lean=0, head_tilt=-3,
                                   ff=(WALL_X - 9, 192 + k * 2, -80), fb=(HIP0[0] - 6, ANKLE_Y - 2, 30),
                                   af=("ik", WALL_X - HAND_R + 0.5, 124 + k * 6), ab=(-40, 30 + k * 8),
                                   eyes="open", mouth="flat", fx=("dust%d" % k,), tail=0.8 - 1.6 * k,
                                   _allow_zombie_arms=False))
    # crouch: ducked down to ~60% height
    A["crouch"] = []
    for k in range(2):
        A["crouch"].append(pose(hy=205 + k * 1, sq=0.5, neck=52 - k, lean=10,
                                ff=(HIP0[0] + 20, ANKLE_Y, 0), fb=(HIP0[0] - 12, ANKLE_Y, 20),
                                af=(70, 30), ab=(30, 40), mouth="flat", tail=0.5 - k,
                                _allow_zombie_arms=False))
    # dead: hit, falling back, lying with X eyes
    A["dead"] = [
        pose(hy=HIP0[1] - 2, lean=-14, ff=(HIP0[0] + 10, ANKLE_Y, -10), fb=(HIP0[0] - 8, ANKLE_Y, 0),
             af=(118, -40), ab=(-140, 25), eyes="squeeze", mouth="open", fx=("hit",), tail=1.0,
             _allow_zombie_arms=False),
        pose(hy=HIP0[1] - 2, lean=-8, ff=(HIP0[0] + 26, 198, -30), fb=(HIP0[0] + 6, ANKLE_Y - 2, -10),
             af=(112, -25), ab=(-130, 15), eyes="wide", mouth="o", rot=(-40, 10), tail=-1.0,
             _allow_zombie_arms=False),
        pose(hy=HIP0[1], lean=0, ff=(HIP0[0] + 14, 206, -20), fb=(HIP0[0] - 6, ANKLE_Y, 0),
             af=(100, 20), ab=(-100, -10), eyes="x", mouth="o", rot=(-84, 0), fx=("stars",),
             _allow_zombie_arms=False),
    ]
    return A


FRAME_COUNTS = {"idle": 4, "run": 6, "jump": 2, "wallslide": 2, "crouch": 2, "dead": 3}


def frame_svg(c, p):
    doc = Doc(256, 256)
    doc.add(draw_character(c, p))
    return doc


def portrait_svg(c):
    doc = Doc(256, 256)
    theme = c.get("theme", "#8fd3ff")
    bg = doc.radial(128, 110, 180, [(0, light(theme, 0.55)), (0.6, theme), (1, shade(theme, 0.35))])
    doc.add('<rect x="0" y="0" width="256" height="256" fill="%s"/>' % bg)
    for i in range(12):
        a0 = math.radians(i * 30 + 8)
        a1 = math.radians(i * 30 + 22)
        pts = [(128, 118), (128 + 260 * math.cos(a0), 118 + 260 * math.sin(a0)),
               (128 + 260 * math.cos(a1), 118 + 260 * math.sin(a1))]
        doc.add(path(poly_d(pts), "#ffffff", extra=' opacity="0.10"'))
    p = pose(af=(8, 10), ab=(-8, 10), mouth="grin" if c.get("mouth") != "zombie" else None,
             _allow_zombie_arms=False)
    r = rig(p)
    hx, hy = r["head"]
    body = draw_character(c, p)
    doc.add(group(body, "translate(128 122) scale(1.7) translate(%s %s)" % (n(-hx), n(-hy))))
    return doc
