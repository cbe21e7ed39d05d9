#!/usr/bin/env python3
"""Writes a Tiled map (JSON) from a small ASCII sketch: a quick way to lay out
a new level's ground, which is then finished in the Tiled editor.

    python3 tools/levels/asciimap.py sketch.txt levels/NewLevel.tmj
    python3 tools/levels/asciimap.py --all     # every levels/<Name>.tmj from its sketch

The sketch: first the map properties as `key = value` lines (numbers, true/
false, or text), then a line `---`, then the rows of the map, top row first:
    #  ground (tiles are picked by their neighbours: tools/levels/terrain.py)
    =  a floating platform, one tile high
    ,  flowers   *  bush   o  rock   m  mushroom   t  tuft   s  signpost
    u  tulips    f  fence  [  fence left end   ]  fence right end
    k  stump     p  pebbles   w  plant   l  lamp post   q  pot
    n  notice board   (each world's tiles.md names its own pictures)
    G  the GameManager point (at the centre of the bottom edge of its cell)
    .  or space: empty
A property `tileset = winter` draws the map with levels/tilesets/winter.tsj
(default: spring); it is not written into the map's properties. A property
`props = false` leaves out the props placed on open ground (the Props layer:
one every few columns, away from the sketch's decorations and objects).
Further object lines after the rows, `@ type name x y [w h] [key=value ...]`
in world units (the map's bottom-left corner at originX, originY), add
objects of any type.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terrain  # noqa: E402

TILE = 64
DECOR = {",": 19, "*": 20, "o": 21, "m": 22, "t": 24, "s": 29, "u": 25, "f": 23, "[": 26, "]": 27, "k": 28, "p": 30,
         "w": 52, "l": 53, "q": 54, "n": 55}


def value_of(text):
    text = text.strip()
    if text in ("true", "false"):
        return "bool", text == "true"
    try:
        return "int", int(text)
    except ValueError:
        pass
    try:
        return "float", float(text)
    except ValueError:
        return "string", text


def props(pairs):
    out = []
    for key, text in pairs:
        kind, value = value_of(text)
        out.append({"name": key, "type": kind, "value": value})
    return out


def cell_of(obj):
    """The map cell an object's point (or its box's centre) lies in."""
    px = obj["x"] + obj.get("width", 0) / 2
    py = obj["y"] + obj.get("height", 0) / 2
    return int(px // TILE), int(py // TILE)


def main(src, dst):
    lines = open(src).read().split("\n")
    split = lines.index("---")
    map_props = []
    for line in lines[:split]:
        if "=" in line and not line.strip().startswith("#"):
            k, v = line.split("=", 1)
            map_props.append((k.strip(), v.strip()))
    rows, extra = [], []
    for line in lines[split + 1:]:
        (extra if line.startswith("@") else rows).append(line)
    while rows and not rows[-1].strip():
        rows.pop()
    width = max(len(r) for r in rows)
    height = len(rows)
    rows = [r.ljust(width) for r in rows]
    tileset = next((v for k, v in map_props if k == "tileset"), "spring")
    with_props = next((v for k, v in map_props if k == "props"), "true") != "false"
    map_props = [(k, v) for k, v in map_props if k not in ("tileset", "props")]
    rock = {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"}
    painted = terrain.ground_tiles(rock, width, height, tileset)
    ground = [0] * (width * height)
    decor = [0] * (width * height)
    objects = []
    next_id = 1
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            i = y * width + x
            if c == "#":
                ground[i] = painted[(x, y)] + 1
            elif c == "=":
                left = x > 0 and row[x - 1] == "="
                right = x + 1 < width and row[x + 1] == "="
                ground[i] = (6 if left and right else 5 if right else 7 if left else 13) + 1
            elif c in DECOR:
                decor[i] = DECOR[c] + 1
            elif c == "G":
                objects.append({"id": next_id, "name": "GameManager", "type": "GameManager", "point": True,
                                "x": x * TILE + TILE / 2, "y": (y + 1) * TILE, "width": 0, "height": 0,
                                "rotation": 0, "visible": True})
                next_id += 1
    origin_x = next((float(v) for k, v in map_props if k == "originX"), 0.0)
    origin_y = next((float(v) for k, v in map_props if k == "originY"), 0.0)
    for line in extra:
        parts = line[1:].split()
        kind, name, wx, wy = parts[0], parts[1], float(parts[2]), float(parts[3])
        rest = parts[4:]
        w = h = 0.0
        if len(rest) >= 2 and "=" not in rest[0]:
            w, h, rest = float(rest[0]), float(rest[1]), rest[2:]
        px = (wx - origin_x) * TILE
        py = (height - (wy - origin_y)) * TILE
        obj = {"id": next_id, "name": name if name != "-" else "", "type": kind, "rotation": 0, "visible": True,
               "properties": props([kv.split("=", 1) for kv in rest])}
        if w > 0:
            obj.update({"x": px - w * TILE / 2, "y": py - h * TILE / 2, "width": w * TILE, "height": h * TILE})
        else:
            obj.update({"x": px, "y": py, "width": 0, "height": 0, "point": True})
        if not obj["properties"]:
            del obj["properties"]
        objects.append(obj)
        next_id += 1
    props_layer = [0] * (width * height)
    if with_props:
        taken = {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c in DECOR or c == "G"}
        taken |= {cell_of(o) for o in objects if o["type"] != "CameraBoundary"}
        solid_cells = {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c in "#="}
        for (x, y), t in terrain.place_props(solid_cells, width, height, taken, tileset).items():
            props_layer[y * width + x] = t + 1
    layer = lambda lid, name, data, p: {"id": lid, "name": name, "type": "tilelayer", "width": width,
                                        "height": height, "x": 0, "y": 0, "opacity": 1, "visible": True,
                                        "data": data, "properties": p}
    tmj = {
        "type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
        "renderorder": "right-down", "infinite": False, "compressionlevel": -1,
        "width": width, "height": height, "tilewidth": TILE, "tileheight": TILE,
        "nextlayerid": 5, "nextobjectid": next_id,
        "properties": props(map_props),
        "tilesets": [{"firstgid": 1, "source": "tilesets/" + tileset + ".tsj"}],
        "layers": [
            layer(1, "Ground", ground, []),
            layer(2, "Decoration", decor, props([("solid", "false")])),
            {"id": 3, "name": "Objects", "type": "objectgroup", "draworder": "topdown", "x": 0, "y": 0,
             "opacity": 1, "visible": True, "objects": objects},
            # after the objects in the file (older maps and tools find those
            # third); tile layers still draw in file order, so over Decoration
            layer(4, "Props", props_layer, props([("solid", "false")])),
        ],
    }
    with open(dst, "w") as f:
        json.dump(tmj, f, indent=1)
        f.write("\n")


def regenerate_all(levels):
    """Rewrites every map that has a sketch in levels/sketches/."""
    sketches = os.path.join(levels, "sketches")
    count = 0
    for name in sorted(os.listdir(sketches)):
        target = os.path.join(levels, name[:-4] + ".tmj")
        if name.endswith(".txt") and os.path.exists(target):
            main(os.path.join(sketches, name), target)
            count += 1
    print("%d maps written from their sketches" % count)


if __name__ == "__main__":
    if sys.argv[1:] == ["--all"]:
        regenerate_all(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "levels"))
    elif len(sys.argv) == 3:
        try:
            main(sys.argv[1], sys.argv[2])
        except (OSError, ValueError) as e:
            sys.exit("asciimap: %s: %s" % (sys.argv[1], e))
    else:
        sys.exit(__doc__)
