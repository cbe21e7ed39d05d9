"""Reads what the level tools measure from a shipped Tiled map: its solid
cells, the tiles of its layers and the levels the game offers.

A cell is solid when a tile layer that collides (every tile layer whose
`solid` property is not false, as the game builds colliders) has a tile in
it. Cells are (column, row) on the map's own grid, row 0 at the top."""
import json
import os


class MapError(Exception):
    """A map or scene list the tools cannot read, with the file and the reason."""


def load_json(path):
    try:
        with open(path) as fh:
            return json.load(fh)
    except OSError as e:
        raise MapError("%s: cannot be read (%s)" % (path, e.strerror or e))
    except ValueError as e:
        raise MapError("%s: not JSON (%s)" % (path, e))


def _layer_solid(layer):
    for p in layer.get("properties") or []:
        if isinstance(p, dict) and p.get("name") == "solid":
            return p.get("value") is not False
    return True


class LevelGrid:
    def __init__(self, path):
        self.path = path
        self.name = os.path.splitext(os.path.basename(path))[0]
        m = load_json(path)
        if not isinstance(m, dict):
            raise MapError("%s: not a Tiled map (no JSON object)" % path)
        w, h = m.get("width"), m.get("height")
        if not isinstance(w, int) or not isinstance(h, int) or w <= 0 or h <= 0:
            raise MapError("%s: needs a positive whole width and height" % path)
        self.width, self.height = w, h
        self.layers = {}   # name -> list of gids, row by row
        self.solid = set()
        self.solid_layers = set()
        for layer in m.get("layers") or []:
            if not isinstance(layer, dict) or layer.get("type") != "tilelayer":
                continue
            data = layer.get("data")
            name = layer.get("name", "")
            if not isinstance(data, list) or len(data) != w * h:
                raise MapError("%s: layer \"%s\" needs %d tiles (width x height) as a list" % (path, name, w * h))
            if not all(isinstance(g, int) and g >= 0 for g in data):
                raise MapError("%s: layer \"%s\" holds a tile that is not a whole number >= 0" % (path, name))
            self.layers[name] = data
            if _layer_solid(layer):
                self.solid_layers.add(name)
                self.solid.update((i % w, i // w) for i, g in enumerate(data) if g)

    def walkable(self):
        """Solid cells with open space above them (above the top row is open)."""
        return {(x, y) for (x, y) in self.solid if (x, y - 1) not in self.solid}


def offered_levels(levels_dir):
    """The scene names of the levels the menu offers, from levels/scenes.json."""
    path = os.path.join(levels_dir, "scenes.json")
    scenes = load_json(path)
    if not isinstance(scenes, list):
        raise MapError("%s: needs a list of scenes" % path)
    out = []
    for s in scenes:
        if isinstance(s, dict) and s.get("kind") == "level" and s.get("offered", True):
            out.append((s.get("name", ""), os.path.join(levels_dir, s.get("file", s.get("name", "") + ".tmj"))))
    return out


def load_offered(levels_dir, names=None):
    """LevelGrids of the offered levels (or of the named ones among them)."""
    grids = []
    for name, path in offered_levels(levels_dir):
        if names and name not in names:
            continue
        grid = LevelGrid(path)
        grid.name = name
        grids.append(grid)
    if names:
        missing = sorted(set(names) - {g.name for g in grids})
        if missing:
            raise MapError("not offered in %s/scenes.json: %s" % (levels_dir, ", ".join(missing)))
    return grids
