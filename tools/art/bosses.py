"""The bosses, drawn with the characters' rig so they stand in the same hand:
the giant in a Spring and a Desert look, and the graveyard zombie. The
templates draw them larger than the characters (see enemies/BossTemplates).

Frames written to assets/enemies/Boss<Look>/: idle_0..3, move_0..5,
jump_0..1, attack_0..1 (wind-up, blow), hit_0, death_0..1 (falling, down)."""
import characters
from characters import pose, HIP0, ANKLE_Y
from roster import make_char

BOSSES = {
    # a moss ogre: broad green hide, bark pants, red eyes
    "GiantSpring": make_char(skin="#6fae4a", head="dino", eye_c="#d8342a", shirt="#4f8a32", torso="fur",
                             sleeves="none", pants="#7a5230", pants_len="long", shoes="#4a3420", shoe="boot",
                             belly_c="#cfe89a", details=("belly",), spike="#f0c23a", tail="dino",
                             mouth="grin", mouth_x=36, mouth_y=22, eye_x=(6, 28), eye_y=2, angry=True),
    # a sandstone colossus: a robot of sun-baked stone
    "GiantDesert": make_char(skin="#d9a55a", head="robot", glow="#ff6a3a", shirt="#b9853f", torso="robot",
                             sleeves="long", sleeve="#9a6a30", pants="#8a6a40", pants_len="long",
                             shoes="#6a4a2a", shoe="boot", hand="#e8c890", details=("chestlight",),
                             blush=False, angry=True),
    # the grave zombie: pale, torn burial suit
    "Zombie": make_char(skin="#a9d18e", head="zombie", hair="messy", hair_c="#33402f", eye_c="#ffdd33",
                        odd_eye=True, eyebags=True, shirt="#3f3a5e", details=("rags", "stitches"),
                        pants="#2f2b45", pants_len="long", shoes="#221f30", shoe="boot", mouth="zombie",
                        arms="zombie", blush=False, angry=True),
}


def boss_poses(c):
    a = characters.anim_poses(c)
    attack = [
        pose(hy=HIP0[1] - 1, lean=-10, ff=(HIP0[0] + 14, ANKLE_Y, 0), fb=(HIP0[0] - 14, ANKLE_Y, 0),
             af=(-150, 20), ab=(-130, 30), mouth="open", _allow_zombie_arms=False),
        pose(hy=HIP0[1] + 2, lean=16, ff=(HIP0[0] + 24, ANKLE_Y, 0), fb=(HIP0[0] - 16, ANKLE_Y, 0),
             af=(80, -10), ab=(60, 0), mouth="open", fx=("hit",), _allow_zombie_arms=False),
    ]
    return {"idle": a["idle"], "move": a["run"], "jump": a["jump"], "attack": attack,
            "hit": a["dead"][:1], "death": a["dead"][1:]}


def make_bosses(assets):
    import os
    count = 0
    for look, c in BOSSES.items():
        out = os.path.join(assets, "enemies", "Boss" + look)
        os.makedirs(out, exist_ok=True)
        for anim, frames in boss_poses(c).items():
            for i, p in enumerate(frames):
                characters.frame_svg(c, p).save(os.path.join(out, "%s_%d.svg" % (anim, i)))
                count += 1
    return count


if __name__ == "__main__":
    import os
    import sys
    print(make_bosses(sys.argv[1] if len(sys.argv) > 1 else
                      os.path.join(os.path.dirname(__file__), "..", "..", "assets")))
