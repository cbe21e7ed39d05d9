#!/usr/bin/env python3
"""Writes all of the game's SVG art into assets/.

    python3 tools/art/make_art.py            # everything
    python3 tools/art/make_art.py characters # only some groups

Standard library only. The tileset PNG is rendered afterwards with
rsvg-convert (see assets/ART.md)."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

import characters  # noqa: E402
import tiles  # noqa: E402
import ui  # noqa: E402
import worlds  # noqa: E402
import objects  # noqa: E402
import panels  # noqa: E402
import effects  # noqa: E402
import menu_art  # noqa: E402
import account_art  # noqa: E402
from roster import ROSTER  # noqa: E402
from enemies import ENEMIES, FRAMES as ENEMY_FRAMES  # noqa: E402


def make_characters():
    count = 0
    for cid, c in ROSTER.items():
        out = os.path.join(ASSETS, "characters", cid)
        poses = characters.anim_poses(c)
        for anim, frames in poses.items():
            assert len(frames) == characters.FRAME_COUNTS[anim], anim
            for i, p in enumerate(frames):
                characters.frame_svg(c, p).save(os.path.join(out, "%s_%d.svg" % (anim, i)))
                count += 1
        characters.portrait_svg(c).save(os.path.join(out, "portrait.svg"))
        count += 1
    return count


def make_enemies():
    count = 0
    for look, c in ENEMIES.items():
        out = os.path.join(ASSETS, "enemies", look)
        os.makedirs(out, exist_ok=True)
        poses = characters.anim_poses(c)
        for anim in ENEMY_FRAMES:
            for i, p in enumerate(poses[anim]):
                characters.frame_svg(c, p).save(os.path.join(out, "%s_%d.svg" % (anim, i)))
                count += 1
    return count


def make_tiles():
    out = os.path.join(ASSETS, "worlds", "spring")
    tiles.tileset_svg().save(os.path.join(out, "tiles.svg"))
    with open(os.path.join(out, "tiles.md"), "w") as fh:
        fh.write(tiles.tiles_md())
    tiles.backdrop_far_svg().save(os.path.join(out, "backdrop_far.svg"))
    tiles.backdrop_near_svg().save(os.path.join(out, "backdrop_near.svg"))
    return 4


def make_ui():
    files = ui.all_ui()
    for name, doc in files.items():
        doc.save(os.path.join(ASSETS, "ui", name))
    return len(files)


def make_worlds():
    return worlds.write_all(ASSETS)


def write_docs(files):
    for rel, doc in files.items():
        doc.save(os.path.join(ASSETS, rel))
    return len(files)


def make_objects():
    return write_docs(objects.all_objects())


def make_panels():
    return write_docs(panels.all_panels())


def make_effects():
    return write_docs(effects.all_effects())


def make_menu():
    return write_docs(menu_art.all_menu_art())


def make_account():
    return write_docs(account_art.all_account_art())


GROUPS = {"characters": make_characters, "enemies": make_enemies, "tiles": make_tiles, "ui": make_ui,
          "worlds": make_worlds, "objects": make_objects, "panels": make_panels, "effects": make_effects,
          "menu": make_menu, "account": make_account}


def main(argv):
    names = argv[1:] or list(GROUPS)
    for name in names:
        k = GROUPS[name]()
        print("%-12s %d files" % (name, k))


if __name__ == "__main__":
    main(sys.argv)
