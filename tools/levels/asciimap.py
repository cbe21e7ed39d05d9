#!/usr/bin/env python3
"""Writes a Tiled map (JSON) from a small ASCII sketch: a quick way to lay out
a new level's ground, which is then finished in the Tiled editor.

    python3 tools/levels/asciimap.py sketch.txt levels/NewLevel.tmj

The sketch: first the map properties as `key = value` lines (numbers, true/
false, or text), then a line `---`, then the rows of the map, top row first:
    #  ground (tiles are picked by their neighbours)
    =  a floating platform, one tile high
    ,  flowers   *  bush   o  rock   m  mushroom   t  tuft   s  signpost
    u  tulips    f  fence  [  fence left end   ]  fence right end
    k  stump     p  pebbles   (each world's tiles.md names its own pictures)
    G  the GameManager point (at the centre of the bottom edge of its cell)
    .  or space: empty
A property `tileset = winter` draws the map with levels/tilesets/winter.tsj
(default: spring); it is not written into the map's properties.
Further object lines after the rows, `@ type name x y [w h] [key=value ...]`
in world units (the map's bottom-left corner at originX, originY), add
objects of any type.
"""
import json
import sys

TILE = 64
DECOR = {",": 19, "*": 20, "o": 21, "m": 22, "t": 24, "s": 29, "u": 25, "f": 23, "[": 26, "]": 27, "k": 28, "p": 30}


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


def ground_tile(solid, x, y):
    def s(dx, dy):
        yy, xx = y + dy, x + dx
        return 0 <= yy < len(solid) and 0 <= xx < len(solid[0]) and solid[yy][xx]
    up, down, left, right = s(0, -1), s(0, 1), s(-1, 0), s(1, 0)
    if not up and not down:
        if not left and not right:
            return 13
        return 5 if not left else 7 if not right else 6
    if not up:
        return 0 if not left else 2 if not right else 1
    if not down:
        return 16 if not left else 18 if not right else 17
    if not left:
        return 8
    if not right:
        return 10
    return 14 if (x * 7 + y * 3) % 11 == 0 else 9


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
    solid = [[c == "#" for c in r] for r in rows]
    ground = [0] * (width * height)
    decor = [0] * (width * height)
    objects = []
    next_id = 1
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            i = y * width + x
            if c == "#":
                ground[i] = ground_tile(solid, x, y) + 1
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
    tileset = next((v for k, v in map_props if k == "tileset"), "spring")
    map_props = [(k, v) for k, v in map_props if k != "tileset"]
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
    layer = lambda lid, name, data, p: {"id": lid, "name": name, "type": "tilelayer", "width": width,
                                        "height": height, "x": 0, "y": 0, "opacity": 1, "visible": True,
                                        "data": data, "properties": p}
    tmj = {
        "type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
        "renderorder": "right-down", "infinite": False, "compressionlevel": -1,
        "width": width, "height": height, "tilewidth": TILE, "tileheight": TILE,
        "nextlayerid": 4, "nextobjectid": next_id,
        "properties": props(map_props),
        "tilesets": [{"firstgid": 1, "source": "tilesets/" + tileset + ".tsj"}],
        "layers": [
            layer(1, "Ground", ground, []),
            layer(2, "Decoration", decor, props([("solid", "false")])),
            {"id": 3, "name": "Objects", "type": "objectgroup", "draworder": "topdown", "x": 0, "y": 0,
             "opacity": 1, "visible": True, "objects": objects},
        ],
    }
    with open(dst, "w") as f:
        json.dump(tmj, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
