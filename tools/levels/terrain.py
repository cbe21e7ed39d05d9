"""Auto-tiling: which tile of a world's tileset (assets/worlds/<world>/tiles.md)
each solid cell of a level shows, and where props stand. asciimap.py paints
new maps with it, retile.py repaints shipped ones, and the tilesets' terrain
set (written by write_tilesets below) gives Tiled's terrain brush the same
rules, so a designer painting in the editor gets the same ground.

The rules, for a solid cell (a cell beyond the map counts as empty):
- by the four sides open to empty space: tops (0-2), edges (8, 10),
  undersides (16-18), one-high runs (5-7, 13);
- a cell closed on all four sides but open at a corner is an inner corner
  (3, 4, 11, 12);
- fill one cell from open space is fill, fill further in is deep fill, with
  features set into deep rock here and there (windows, machinery...);
- a top corner with ground a step below beside it looks like a slope (48, 49),
  and so does an underside corner now and then (50, 51);
- each kind picks among its variants by a hash of the cell, never the same
  tile as its left neighbour: the same map always gets the same tiles."""

# 0-based tile indices, as in tiles.md.
TOP = [1, 15, 32, 33]
LEFT = [8, 34]
RIGHT = [10, 35]
BOTTOM = [17, 36, 37]
FILL = [9, 14, 38, 39, 40, 41]
DEEP = [42, 43, 44, 45, 46, 47]
TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT = 0, 2, 16, 18
SHOULDER_LEFT, SHOULDER_RIGHT, UNDER_LEFT, UNDER_RIGHT = 48, 49, 50, 51
INNER_UP_LEFT, INNER_UP_RIGHT, INNER_DOWN_LEFT, INNER_DOWN_RIGHT = 3, 4, 11, 12
RUN_LEFT, RUN_MIDDLE, RUN_RIGHT, SINGLE = 5, 6, 7, 13

# The deep-rock features each world sets into its walls.
FEATURES = {
    "spring": [60, 61, 62],
    "winter": [56, 57, 60, 61],
    "desert": [56, 61, 62, 60],
    "graveyard": [56, 62, 61, 60],
    "factory": [56, 57, 58, 59, 63],
}
FEATURE_EVERY = 12        # about one deep cell in this many holds a feature...
FEATURE_EVERY_TALL = 6   # ...or in this many in a level taller than wide

# Props placed on open ground: each world's decorations (tiles.md) that
# stand alone, and the props every world has (52-55). Fences and the
# signpost stay hand-placed: they mean something.
PROPS = [19, 20, 21, 22, 24, 25, 28, 30, 52, 53, 54, 55]
# Graveyard's tombstones would pass for the graves that raise the zombie.
NOT_PLACED = {"graveyard": {21, 30}}
PROP_GAP = (3, 7)        # columns between props on one surface, at least and at most
GROUND_TILES = set(TOP + LEFT + RIGHT + BOTTOM + FILL + DEEP) | {
    TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, SHOULDER_LEFT, SHOULDER_RIGHT, UNDER_LEFT, UNDER_RIGHT,
    INNER_UP_LEFT, INNER_UP_RIGHT, INNER_DOWN_LEFT, INNER_DOWN_RIGHT, RUN_LEFT, RUN_MIDDLE, RUN_RIGHT, SINGLE,
} | {i for f in FEATURES.values() for i in f}
WORLDS = list(FEATURES)


def cell_hash(x, y, salt=0):
    """A well-mixed 32-bit hash of a cell (and what it is picked for)."""
    h = (x * 0x8DA6B343 + y * 0xD8163841 + salt * 0xCB1AB31F + 0x9E3779B9) & 0xFFFFFFFF
    h ^= h >> 16
    h = (h * 0x7FEB352D) & 0xFFFFFFFF
    h ^= h >> 15
    h = (h * 0x846CA68B) & 0xFFFFFFFF
    return h ^ (h >> 16)


def _pick(pool, x, y, salt, avoid):
    i = cell_hash(x, y, salt) % len(pool)
    if pool[i] == avoid and len(pool) > 1:
        i = (i + 1) % len(pool)
    return pool[i]


def depths(solid, width, height):
    """Steps (8-neighbour) from each solid cell to the nearest empty cell in
    the map (a map with no empty cell: all very deep)."""
    far = width + height
    depth = {}
    frontier = []
    for y in range(height):
        for x in range(width):
            if not solid(x, y):
                frontier.append((x, y))
    seen = set(frontier)
    d = 0
    while frontier:
        d += 1
        nxt = []
        for (x, y) in frontier:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    c = (x + dx, y + dy)
                    if c in seen or not (0 <= c[0] < width and 0 <= c[1] < height):
                        continue
                    seen.add(c)
                    depth[c] = d
                    nxt.append(c)
        frontier = nxt
    return lambda x, y: depth.get((x, y), far)


def ground_tiles(cells, width, height, world="spring"):
    """{(x, y): tile} for the solid cells (a set of (x, y), row 0 at the top)."""
    if world not in FEATURES:
        raise ValueError("unknown world \"%s\" (known: %s)" % (world, ", ".join(WORLDS)))

    def s(x, y):
        return (x, y) in cells

    deep = depths(s, width, height)
    features = FEATURES[world]
    every = FEATURE_EVERY_TALL if height > width else FEATURE_EVERY
    out = {}
    for y in range(height):
        for x in range(width):
            if not s(x, y):
                continue
            up, down, left, right = s(x, y - 1), s(x, y + 1), s(x - 1, y), s(x + 1, y)
            before = out.get((x - 1, y))
            if not up and not down:
                t = SINGLE if not left and not right else RUN_LEFT if not left else RUN_RIGHT if not right \
                    else RUN_MIDDLE
            elif not up:
                if not left:
                    t = SHOULDER_LEFT if s(x - 1, y + 1) and right else TOP_LEFT
                elif not right:
                    t = SHOULDER_RIGHT if s(x + 1, y + 1) and left else TOP_RIGHT
                else:
                    t = _pick(TOP, x, y, 1, before)
            elif not down:
                if not left:
                    t = UNDER_LEFT if right and cell_hash(x, y, 2) % 2 else BOTTOM_LEFT
                elif not right:
                    t = UNDER_RIGHT if left and cell_hash(x, y, 2) % 2 else BOTTOM_RIGHT
                else:
                    t = _pick(BOTTOM, x, y, 3, before)
            elif not left:
                t = _pick(LEFT, x, y, 4, out.get((x, y - 1)))
            elif not right:
                t = _pick(RIGHT, x, y, 5, out.get((x, y - 1)))
            elif not s(x - 1, y - 1):
                t = INNER_UP_LEFT
            elif not s(x + 1, y - 1):
                t = INNER_UP_RIGHT
            elif not s(x - 1, y + 1):
                t = INNER_DOWN_LEFT
            elif not s(x + 1, y + 1):
                t = INNER_DOWN_RIGHT
            elif deep(x, y) >= 2:
                near = {out.get((x - 1, y)), out.get((x, y - 1)), out.get((x - 1, y - 1)), out.get((x + 1, y - 1))}
                if cell_hash(x, y, 6) % every == 0 and not near & set(features):
                    t = features[cell_hash(x, y, 7) % len(features)]
                else:
                    t = _pick(DEEP, x, y, 8, before)
            else:
                t = _pick(FILL, x, y, 9, before)
            out[(x, y)] = t
    return out


def place_props(cells, width, height, taken, world="spring"):
    """{(x, y): prop tile} on empty cells above open ground: one every
    PROP_GAP columns along each surface, never on a cell in `taken` (hand-
    placed decorations, objects' places) nor beside one."""
    pool = [p for p in PROPS if p not in NOT_PLACED.get(world, ())]
    out = {}
    for y in range(height):
        last = -100
        gap = PROP_GAP[0]
        for x in range(width):
            if (x, y) in cells or (x, y + 1) not in cells or y + 1 >= height:
                continue
            if any((x + dx, y + dy) in taken for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                continue
            if x - last < gap:
                continue
            out[(x, y)] = pool[cell_hash(x, y, 10) % len(pool)]
            last = x
            gap = PROP_GAP[0] + cell_hash(x, y, 11) % (PROP_GAP[1] - PROP_GAP[0] + 1)
    return out


# ----------------------------------------------------------------- Tiled's terrain set
def _wang(sides_open, corners_open=()):
    """Tiled's wang id for a tile of the ground terrain (colour 1) against
    empty (0): top, top-right, right, bottom-right, bottom, bottom-left, left,
    top-left. A corner is ground when both its sides are and it is not open."""
    order = ["t", "tr", "r", "br", "b", "bl", "l", "tl"]
    out = []
    for key in order:
        if len(key) == 1:
            out.append(0 if key in sides_open else 1)
        else:
            ground = key[0] not in sides_open and key[1] not in sides_open and key not in corners_open
            out.append(1 if ground else 0)
    return out


def wang_tiles(world):
    """(tile, wang id, probability) for every ground tile of the rules."""
    rows = []

    def add(tiles, sides, corners=(), prob=1.0):
        for t in tiles:
            rows.append((t, _wang(sides, corners), prob / len(tiles)))
    add([TOP_LEFT], "tl")
    add(TOP, "t")
    add([TOP_RIGHT], "tr")
    add(LEFT, "l")
    add(FILL, "", prob=1.0)
    add(DEEP, "", prob=0.6)
    add(FEATURES[world], "", prob=0.08)
    add(RIGHT, "r")
    add([BOTTOM_LEFT, UNDER_LEFT], "lb")
    add(BOTTOM, "b")
    add([BOTTOM_RIGHT, UNDER_RIGHT], "rb")
    add([INNER_UP_LEFT], "", ("tl",))
    add([INNER_UP_RIGHT], "", ("tr",))
    add([INNER_DOWN_LEFT], "", ("bl",))
    add([INNER_DOWN_RIGHT], "", ("br",))
    add([RUN_LEFT], "tlb")
    add([RUN_MIDDLE], "tb")
    add([RUN_RIGHT], "trb")
    add([SINGLE], "tlrb")
    return rows


def tileset_json(world, image_dir="../../assets/worlds"):
    """The tileset file of a world: its 512 x 512 image of 64 tiles and the
    terrain set Tiled's terrain brush paints with."""
    wangtiles = [{"tileid": t, "wangid": w} for t, w, _ in wang_tiles(world)]
    probabilities = {t: p for t, _, p in wang_tiles(world)}
    return {
        "type": "tileset", "version": "1.8", "tiledversion": "1.8.2", "name": world,
        "image": "%s/%s/tiles.png" % (image_dir, world), "imagewidth": 512, "imageheight": 512,
        "tilewidth": 64, "tileheight": 64, "columns": 8, "tilecount": 64, "margin": 0, "spacing": 0,
        "tiles": [{"id": t, "probability": round(p, 4)} for t, p in sorted(probabilities.items()) if p != 1.0],
        "wangsets": [{
            "name": "Ground", "type": "mixed", "tile": FILL[0],
            "colors": [{"name": "Ground", "color": "#c98445", "tile": FILL[0], "probability": 1}],
            "wangtiles": wangtiles,
        }],
    }


def write_tilesets(folder):
    import json
    import os
    for world in WORLDS:
        with open(os.path.join(folder, world + ".tsj"), "w") as fh:
            json.dump(tileset_json(world), fh, indent=1)
            fh.write("\n")


if __name__ == "__main__":
    import os
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    write_tilesets(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "levels", "tilesets"))
