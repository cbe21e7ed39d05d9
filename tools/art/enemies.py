"""The patrol enemies: one look per world, drawn with the characters' rig
(same frame, same poses) so they stand in the same hand. They frown.

Frames written to assets/enemies/<Look>/: idle_0..3, run_0..5 (walking),
jump_0..1 (hopping), dead_0..2 (hit, falling, down)."""
from roster import make_char

ENEMIES = {
    # a thorny sprout: green dino head, leafy spikes
    "Spring": make_char(skin="#8fd14f", head="dino", eye_c="#b03a2e", shirt="#5e9e2f", torso="fur",
                        sleeves="none", pants="#5e9e2f", pants_len="none", shoes="#4d7f27", shoe="paw",
                        belly_c="#e6f5a8", details=("belly",), spike="#e8423f", tail="dino",
                        mouth="grin", mouth_x=36, mouth_y=22, eye_x=(6, 28), eye_y=2, angry=True),
    # a snow imp: white fur, blue cap
    "Winter": make_char(skin="#f2f7ff", head="cat", muzzle="#ffffff", eye_c="#2f6fd0", shirt="#dfeaf8",
                        torso="fur", sleeves="none", pants="#dfeaf8", pants_len="none", shoes="#b9cde6",
                        shoe="paw", hand="#ffffff", details=("belly", "collar"), collar="scarf",
                        collar_c="#3f8fe8", tail="cat", mouth="cat", angry=True),
    # a sand mummy: wrapped in strips
    "Desert": make_char(skin="#e9dcb8", head="zombie", hair=None, eye_c="#e8a23f", odd_eye=False,
                        eyebags=True, shirt="#e9dcb8", details=("rags", "stitches"), pants="#d6c59a",
                        pants_len="long", shoes="#b8a57a", shoe="boot", mouth="zombie", arms="zombie",
                        blush=False, angry=True),
    # a ghoul: grey-green, torn coat
    "Graveyard": make_char(skin="#9fc7a2", head="zombie", hair="messy", hair_c="#2e3b36", eye_c="#e8423f",
                           odd_eye=True, eyebags=True, shirt="#5a4a7a", details=("rags", "patch"),
                           patch_c="#8f7fb0", pants="#3e3550", shoes="#2e2a3a", mouth="zombie",
                           arms="zombie", blush=False, angry=True),
    # a red sentry robot
    "Factory": make_char(skin="#d9534f", head="robot", glow="#ffd23f", shirt="#b8403c", torso="robot",
                         sleeves="long", sleeve="#8f3532", pants="#6f7f99", pants_len="long",
                         shoes="#4f5a70", shoe="boot", hand="#e6eef8", details=("chestlight",),
                         blush=False, angry=True),
}

FRAMES = ("idle", "run", "jump", "dead")
