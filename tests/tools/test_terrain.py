"""Auto-tiling (tools/levels/terrain.py), the maps asciimap.py writes with it,
the tilesets' terrain sets and the per-level measures."""
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools", "levels")
sys.path.insert(0, TOOLS)
import measures  # noqa: E402
import terrain  # noqa: E402
from levelgrid import LevelGrid  # noqa: E402


def cells_of(rows):
    return {(x, y) for y, r in enumerate(rows) for x, c in enumerate(r) if c == "#"}


def paint(rows, world="spring"):
    return terrain.ground_tiles(cells_of(rows), len(rows[0]), len(rows), world)


class GroundRules(unittest.TestCase):
    def test_each_shape_gets_its_kind_of_tile(self):
        # (rows, cell, the tiles it may get)
        block = ["....", ".##.", ".##.", "...."]
        step = ["......", "...###", ".#####", ".#####"]
        cases = [
            ("top-left corner", block, (1, 1), {terrain.TOP_LEFT}),
            ("top-right corner", block, (2, 1), {terrain.TOP_RIGHT}),
            ("underside corners", block, (1, 2), {terrain.BOTTOM_LEFT, terrain.UNDER_LEFT}),
            ("a step looks like a slope", step, (3, 1), {terrain.SHOULDER_LEFT}),
            ("top of the lower ground", step, (2, 2), set(terrain.TOP)),
            ("inner corner under the step", step, (3, 2), {terrain.INNER_UP_LEFT}),
            ("a lone block", ["...", ".#.", "..."], (1, 1), {terrain.SINGLE}),
            ("a one-high run", [".###."], (2, 0), {terrain.RUN_MIDDLE}),
        ]
        for label, rows, cell, allowed in cases:
            with self.subTest(label):
                self.assertIn(paint(rows)[cell], allowed)

    def test_deep_fill_varies_and_holds_features(self):
        rows = ["#" * 40] * 30
        tiles = paint(rows, "factory")
        deep = [t for (x, y), t in tiles.items() if 2 <= x < 38 and 2 <= y < 28]
        self.assertTrue(set(deep) <= set(terrain.DEEP) | set(terrain.FEATURES["factory"]))
        self.assertGreaterEqual(len(set(deep)), 8)
        common = max(deep.count(t) for t in set(deep))
        self.assertLess(common / len(deep), 0.35)
        # never the same tile twice in a row along the fill
        for (x, y), t in tiles.items():
            if t in terrain.DEEP and (x + 1, y) in tiles:
                self.assertNotEqual(t, tiles[(x + 1, y)], (x, y))

    def test_same_map_same_tiles(self):
        rows = ["..........", "...####...", "##########", "##########"]
        self.assertEqual(paint(rows), paint(rows))

    def test_unknown_world_is_refused(self):
        with self.assertRaisesRegex(ValueError, "unknown world \"moon\""):
            paint(["#"], "moon")


class PropsOnOpenGround(unittest.TestCase):
    def test_props_stand_on_ground_away_from_taken_cells(self):
        rows = ["." * 30, "." * 30, "#" * 30]
        cells = cells_of(rows)
        taken = {(10, 1)}
        props = terrain.place_props(cells, 30, 3, taken)
        self.assertGreaterEqual(len(props), 30 // 10)
        for (x, y) in props:
            self.assertEqual(y, 1)
            self.assertGreater(abs(x - 10), 1)
        xs = sorted(x for x, _ in props)
        self.assertTrue(all(b - a >= terrain.PROP_GAP[0] for a, b in zip(xs, xs[1:])))


class TilesetsAndMaps(unittest.TestCase):
    def test_terrain_set_gives_each_tile_of_the_rules_one_shape(self):
        for world in terrain.WORLDS:
            with self.subTest(world):
                ts = terrain.tileset_json(world)
                wang = ts["wangsets"][0]["wangtiles"]
                ids = [w["tileid"] for w in wang]
                self.assertEqual(len(ids), len(set(ids)))
                self.assertTrue(all(0 <= i < ts["tilecount"] for i in ids))
                fill = [w["wangid"] for w in wang if w["tileid"] == terrain.FILL[0]][0]
                self.assertEqual(fill, [1] * 8)
                corner = [w["wangid"] for w in wang if w["tileid"] == terrain.INNER_UP_LEFT][0]
                self.assertEqual(corner, [1, 1, 1, 1, 1, 1, 1, 0])

    def test_sketch_to_map_keeps_collision_and_measures(self):
        sketch = "\n".join(["tileset = desert", "timeLeft = 60", "---"] +
                           ["." * 60] * 3 + ["...t" + "." * 56, "#" * 20 + "....." + "#" * 35] + ["#" * 60] * 6 +
                           ["@ Coin Coin0 3 7"])
        with tempfile.TemporaryDirectory() as d:
            src, dst = os.path.join(d, "S.txt"), os.path.join(d, "S.tmj")
            with open(src, "w") as fh:
                fh.write(sketch)
            subprocess.run([sys.executable, os.path.join(TOOLS, "asciimap.py"), src, dst], check=True)
            with open(dst) as fh:
                m = json.load(fh)
            self.assertEqual(m["tilesets"][0]["source"], "tilesets/desert.tsj")
            grid = LevelGrid(dst)
            expected = {(x, y) for y in range(4, 11) for x in range(60) if y > 4 or not 20 <= x < 25}
            self.assertEqual(grid.solid, expected)
            self.assertEqual(sorted(grid.layers), ["Decoration", "Ground", "Props"])
            tiles, share, props = measures.measure(grid)
            self.assertGreaterEqual(tiles, 15)
            self.assertLessEqual(share, 0.35)
            self.assertGreaterEqual(props, 1.0)

    def test_bad_sketch_gets_a_message(self):
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(d, "S.txt")
            with open(src, "w") as fh:
                fh.write("tileset = moon\n---\n###\n")
            r = subprocess.run([sys.executable, os.path.join(TOOLS, "asciimap.py"), src, os.path.join(d, "S.tmj")],
                               capture_output=True, text=True)
            self.assertNotEqual(r.returncode, 0)
            self.assertIn("unknown world \"moon\"", r.stderr)
            self.assertNotIn("Traceback", r.stderr)


class MeasuresList(unittest.TestCase):
    def test_misses_are_named(self):
        self.assertEqual(measures.misses((25, 0.2, 1.5)), [])
        self.assertEqual(len(measures.misses((12, 0.5, 0.5))), 3)
        self.assertIn("12 ground tiles", measures.misses((12, 0.2, 1.5))[0])

    def test_check_against_pending(self):
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "A.tmj"), "w") as fh:
                json.dump({"width": 4, "height": 2, "layers": [
                    {"type": "tilelayer", "name": "Ground", "data": [0] * 4 + [1] * 4}]}, fh)
            with open(os.path.join(d, "scenes.json"), "w") as fh:
                json.dump([{"name": "A", "kind": "level", "file": "A.tmj"}], fh)
            pending = os.path.join(d, "pending.txt")
            for text, rc in (("A\n", 0), ("", 1), ("A\nB\n", 1)):
                with self.subTest(text=text):
                    with open(pending, "w") as fh:
                        fh.write(text)
                    with redirect_stdout(io.StringIO()):
                        self.assertEqual(measures.main(["--levels", d, "--check", pending]), rc)


if __name__ == "__main__":
    unittest.main()
