"""The overlap measure and its pending list (tools/levels/overlap.py)."""
import io
import json
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "levels"))
import overlap  # noqa: E402
from levelgrid import LevelGrid, MapError  # noqa: E402


def write_map(folder, name, rows, extra_layers=()):
    """A map from rows of '#' (a solid tile) and '.', plus layers given as rows too."""
    w, h = len(rows[0]), len(rows)

    def layer(lid, lname, lrows, solid):
        return {"id": lid, "name": lname, "type": "tilelayer", "width": w, "height": h,
                "data": [1 if c == "#" else 0 for r in lrows for c in r],
                "properties": [] if solid else [{"name": "solid", "type": "bool", "value": False}]}
    layers = [layer(1, "Ground", rows, True)]
    for i, (lname, lrows, solid) in enumerate(extra_layers):
        layers.append(layer(i + 2, lname, lrows, solid))
    with open(os.path.join(folder, name + ".tmj"), "w") as fh:
        json.dump({"type": "map", "width": w, "height": h, "layers": layers}, fh)


def write_scenes(folder, names):
    with open(os.path.join(folder, "scenes.json"), "w") as fh:
        json.dump([{"name": "MainMenu", "kind": "menu"}] +
                  [{"name": n, "kind": "level", "file": n + ".tmj"} for n in names] +
                  [{"name": "Hidden", "kind": "level", "file": "Hidden.tmj", "offered": False}], fh)


class WalkableSurface(unittest.TestCase):
    def test_solid_cells_with_open_space_above(self):
        with tempfile.TemporaryDirectory() as d:
            # The top row counts as open above; a cell under another is buried;
            # a layer that does not collide neither adds surface nor buries.
            write_map(d, "A", ["#...",
                               "#.#.",
                               "####"],
                      [("Decoration", ["....", "...#", "...."], False)])
            self.assertEqual(LevelGrid(os.path.join(d, "A.tmj")).walkable(), {(0, 0), (2, 1), (1, 2), (3, 2)})

    def test_bad_maps_are_named_with_the_reason(self):
        cases = [("not json", "{", "not JSON"),
                 ("short layer", json.dumps({"width": 3, "height": 1, "layers": [
                     {"type": "tilelayer", "name": "Ground", "data": [1, 1]}]}), "needs 3 tiles"),
                 ("no size", json.dumps({"layers": []}), "positive whole width"),
                 ("negative tile", json.dumps({"width": 1, "height": 1, "layers": [
                     {"type": "tilelayer", "name": "Ground", "data": [-1]}]}), "not a whole number")]
        with tempfile.TemporaryDirectory() as d:
            for label, text, message in cases:
                with self.subTest(label):
                    path = os.path.join(d, "Bad.tmj")
                    with open(path, "w") as fh:
                        fh.write(text)
                    with self.assertRaises(MapError) as caught:
                        LevelGrid(path)
                    self.assertIn(message, str(caught.exception))
                    self.assertIn("Bad.tmj", str(caught.exception))


class PairsAndTheirList(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        # A and B share 3 of 4 surface cells; C shares 1 of 7 with A (on the
        # grid as placed: C's floor is a row lower, only its step lines up).
        write_map(d, "A", ["....", "####", "...."])
        write_map(d, "B", ["....", "###.", "...."])
        write_map(d, "C", ["....", ".#..", "####"])
        write_map(d, "Hidden", ["....", "####", "...."])
        write_scenes(d, ["A", "B", "C"])
        self.pending = os.path.join(d, "pending.txt")

    def tearDown(self):
        self.dir.cleanup()

    def run_tool(self, *args):
        out, err = io.StringIO(), io.StringIO()
        with redirect_stdout(out), redirect_stderr(err):
            rc = overlap.main(["--levels", self.dir.name] + list(args))
        return rc, out.getvalue() + err.getvalue()

    def test_shares_of_offered_levels_only(self):
        grids = overlap.load_offered(self.dir.name)
        shares = overlap.overlaps(grids)
        self.assertEqual(sorted(shares), [("A", "B"), ("A", "C"), ("B", "C")])
        self.assertAlmostEqual(shares[("A", "B")], 0.75)
        self.assertAlmostEqual(shares[("A", "C")], 1 / 7)

    def test_the_list_may_only_shrink(self):
        cases = [("listed and over", "A B\n", 0, "0 problems"),
                 ("a new pair over", "", 1, "A and B share 75%"),
                 ("a listed pair no longer over", "B A\nA C  # fixed\n", 1, "A and C are no longer over"),
                 ("a line that is not a pair", "A B C\n", 2, "pending.txt:1: a line names two levels")]
        for label, text, rc, message in cases:
            with self.subTest(label):
                with open(self.pending, "w") as fh:
                    fh.write(text)
                got, output = self.run_tool("--check", self.pending)
                self.assertEqual(got, rc, output)
                self.assertIn(message, output)

    def test_written_list_passes_its_check(self):
        self.assertEqual(self.run_tool("--write-pending", self.pending)[0], 0)
        self.assertEqual(overlap.read_pending(self.pending), {("A", "B")})
        self.assertEqual(self.run_tool("--check", self.pending)[0], 0)

    def test_report_lists_pairs_over_the_limit(self):
        rc, output = self.run_tool("--table")
        self.assertEqual(rc, 0)
        self.assertIn("3 levels, 3 pairs; 1 pairs over 40%", output)
        self.assertIn("75.0%  A  B", output)


if __name__ == "__main__":
    unittest.main()
