#!/usr/bin/env python3
"""Makes the intro clip from the game's own art and music:

    python3 tools/video/make_intro.py [BUILD_DIR]

writes assets/video/intro.ogv (Theora, 1280 x 720, 24 frames a second,
8 seconds) and assets/video/intro_theme.ogg (Ogg Vorbis, the synthesised
"introTheme" of menu/MenuMusic.cpp).

The clip: the camera flies over the five worlds with their heroes running
along the ground (0 to 5 s), then the title drops in over the Factory and
the fourteen heroes line up under it (5 to 8 s). Each world is cut to its
own stretch of the flight, so the next world's scenery (a mountain's
slope, say) never reaches across the one before. The game fills the screen
with the clip whatever the phone's shape, cutting what overflows: what
matters stays inside SAFE, the part that a 20:9 phone (top and bottom cut)
and a 4:3 tablet (the sides cut) both show. Each frame is an SVG made
from the art scripts in tools/art/, rendered with rsvg-convert (Debian's
librsvg2-bin) and encoded with the ffmpeg command (Debian's ffmpeg); the
soundtrack is written by the audio_bank tool of the build and encoded by
ffmpeg too. None of these is needed to build or play the game: the clip and
its soundtrack are committed."""
import math
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))

import characters  # noqa: E402
import menu_art  # noqa: E402
import panels  # noqa: E402
from roster import ROSTER  # noqa: E402
from svgkit import Doc, group, n  # noqa: E402

W, H, FPS, SECONDS = 1280, 720, 24, 8.0
FLIGHT = 5.0  # seconds over the worlds
WORLDS = ["spring", "winter", "desert", "graveyard", "factory"]
RUNNERS = {"spring": ["CuteBoy", "CuteGirl", "Kitty"], "winter": ["SmallDog", "GreenDinosaur"],
           "desert": ["AdventureGirl", "TempleRun", "NinjaAdventure"], "graveyard": ["CuteZombieMale",
                                                                                     "CuteZombieFemale",
                                                                                     "JackoLantern"],
           "factory": ["UnbeatableRobot", "Braveknight", "NinjaGirl"]}
K = W / 1920.0  # the backdrops are 1920 x 1080
# Shown at every shape from 4:3 to 20:9: (left, top, right, bottom).
SAFE = (W / 2 - H * 4 / 3 / 2, H / 2 - W * 9 / 20 / 2, W / 2 + H * 4 / 3 / 2, H / 2 + W * 9 / 20 / 2)


def world_layer(world):
    """A world's backdrop and ground at 1280 x 720, made once."""
    doc = Doc(1920, 1080)
    far, near, tile = menu_art.world_parts(world)
    panels.embed(doc, far, "", "f")
    panels.embed(doc, near, "", "n")
    gy = 1080 - 2 * 64 * 2 + 40
    panels.tile_strip(doc, tile, 15, gy, 2.0, [1, 1, 15, 1], [9, 14, 9, 9])
    return doc


def ease_out_back(t):
    c = 1.70158
    t -= 1
    return 1 + (c + 1) * t * t * t + c * t * t


def frame_doc(i, layers, poses, logo):
    t = i / float(FPS)
    doc = Doc(W, H)
    # Over the worlds: the view's left edge moves along a strip of five.
    span = (len(WORLDS) - 1) * W
    x = span * min(1.0, (t / FLIGHT)) ** 1.15
    ground = 1080 - 2 * 64 * 2 + 40  # where the tiles' top is, in backdrop pixels
    for wi, world in enumerate(WORLDS):
        left = wi * W - x
        if left >= W or left + W <= 0:
            continue
        clip = doc.uid("slot")
        doc.defs.append('<clipPath id="%s"><rect x="%s" y="0" width="%d" height="%d"/></clipPath>' %
                        (clip, n(left), W, H))
        first = len(doc.body)
        panels.embed(doc, layers[world], "translate(%s 0) scale(%s)" % (n(left), n(K)), "w%d_" % wi)
        if t < FLIGHT:
            for ri, hero in enumerate(RUNNERS[world]):
                frames = poses[hero]["run"]
                pose = frames[(i + ri * 2) % len(frames)]
                hx = left + 300 + ri * 260 + (t * 160) % 200
                size = 1.0
                top = ground * K - 224 * size
                panels.embed(doc, characters.frame_svg(ROSTER[hero], pose),
                             "translate(%s %s) scale(%s)" % (n(hx), n(top), n(size)), "r%d_%d_" % (wi, ri))
        world_body = "".join(doc.body[first:])
        del doc.body[first:]
        doc.add('<g clip-path="url(#%s)">%s</g>' % (clip, world_body))
    if t >= FLIGHT:
        safe_left, safe_top, safe_right, _ = SAFE
        u = min(1.0, (t - FLIGHT) / 0.6)
        scale = 0.72 * ease_out_back(u)  # the 1200-wide logo well inside the 4:3 sides
        cx, cy = W / 2, safe_top + 30 + 150 * 0.72
        panels.embed(doc, logo, "translate(%s %s) scale(%s) translate(-600 -150)" % (n(cx), n(cy), n(scale)), "logo")
        # The heroes march in under the title, one after another, in two
        # ranks of seven across the part every shape shows.
        heroes = list(ROSTER)
        per_rank = 7
        size = 0.6
        step = (safe_right - safe_left - 224 * size) / (per_rank - 0.5)  # the back rank sits half a step over
        for k, hero in enumerate(heroes):
            start = FLIGHT + 0.25 + k * 0.08
            if t < start:
                continue
            v = min(1.0, (t - start) / 0.4)
            rank, place = divmod(k, per_rank)
            hx = safe_left + place * step + (step / 2 if rank == 0 else 0)
            drop = (1 - ease_out_back(v)) * 120
            frames = poses[hero]["idle"]
            pose = frames[(i // 3 + k) % len(frames)]
            top = ground * K - 224 * size + drop - (92 if rank == 0 else 0)
            panels.embed(doc, characters.frame_svg(ROSTER[hero], pose),
                         "translate(%s %s) scale(%s)" % (n(hx), n(top), n(size)), "h%d_" % k)
    # Fade in from black at the start and out to black at the end.
    fade = max(0.0, 1 - t / 0.5, (t - (SECONDS - 0.4)) / 0.4)
    if fade > 0:
        doc.add('<rect x="0" y="0" width="%d" height="%d" fill="#000000" opacity="%s"/>' % (W, H, n(min(1, fade))))
    return doc


def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def main(argv):
    build = argv[1] if len(argv) > 1 else os.path.join(ROOT, "build")
    for tool in ("rsvg-convert", "ffmpeg"):
        if not shutil.which(tool):
            sys.exit("make_intro: %s is needed (apt-get install %s)" % (tool, "librsvg2-bin" if tool ==
                                                                       "rsvg-convert" else "ffmpeg"))
    out = os.path.join(ROOT, "assets", "video")
    os.makedirs(out, exist_ok=True)
    layers = {w: world_layer(w) for w in WORLDS}
    poses = {hero: characters.anim_poses(c) for hero, c in ROSTER.items()}
    logo = panels.title_logo_svg()
    count = int(SECONDS * FPS)
    with tempfile.TemporaryDirectory() as tmp:
        def render(i):
            svg = os.path.join(tmp, "f%04d.svg" % i)
            frame_doc(i, layers, poses, logo).save(svg)
            run(["rsvg-convert", "-w", str(W), "-h", str(H), svg, "-o", os.path.join(tmp, "f%04d.png" % i)])
            os.remove(svg)
        with ThreadPoolExecutor(max_workers=4) as pool:
            list(pool.map(render, range(count)))
        run(["ffmpeg", "-y", "-framerate", str(FPS), "-i", os.path.join(tmp, "f%04d.png"), "-an", "-c:v",
             "libtheora", "-q:v", "4", "-pix_fmt", "yuv420p", os.path.join(out, "intro.ogv")])
        # The soundtrack, from the game's synthesiser.
        subprocess.run(["cmake", "--build", build, "--target", "audio_bank"], check=True, stdout=subprocess.DEVNULL)
        clips = os.path.join(tmp, "clips")
        subprocess.run([os.path.join(build, "audio_bank"), "--write", clips], check=True, stdout=subprocess.DEVNULL)
        run(["ffmpeg", "-y", "-i", os.path.join(clips, "introTheme.wav"), "-c:a", "libvorbis", "-q:a", "4",
             os.path.join(out, "intro_theme.ogg")])
    for f in ("intro.ogv", "intro_theme.ogg"):
        print("%-16s %7.0f KB" % (f, os.path.getsize(os.path.join(out, f)) / 1024.0))


if __name__ == "__main__":
    main(sys.argv)
