#!/usr/bin/env python3
"""How each level's ground and props measure up.

    python3 tools/levels/measures.py [--levels DIR]
    python3 tools/levels/measures.py --check PENDING [--levels DIR]
    python3 tools/levels/measures.py --write-pending PENDING [--levels DIR]

Per level: the different ground tiles in use (in the layers that collide; at
least 20), the share of the solid cells the commonest of them fills (at most
35%), and the props (tiles of the layers that do not collide) per 10 columns
(at least 1). --check fails (exit 1) for a level that misses one unless
PENDING lists it, and for a listed level that no longer misses any: the
list only shrinks. --write-pending rewrites it."""
import argparse
import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levelgrid import MapError, load_offered  # noqa: E402
from overlap import ROOT  # noqa: E402

MIN_GROUND_TILES = 20
MAX_TILE_SHARE = 0.35
MIN_PROPS_PER_10 = 1.0


def measure(grid):
    """(ground tiles in use, commonest tile's share of solid cells, props per 10 columns)."""
    counts = collections.Counter()
    props = 0
    for name, data in grid.layers.items():
        if name in grid.solid_layers:
            counts.update(g for g in data if g)
        else:
            props += sum(1 for g in data if g)
    solid = sum(counts.values())
    share = max(counts.values()) / solid if solid else 0.0
    return len(counts), share, props * 10.0 / grid.width


def misses(figures):
    tiles, share, props = figures
    out = []
    if tiles < MIN_GROUND_TILES:
        out.append("%d ground tiles (at least %d)" % (tiles, MIN_GROUND_TILES))
    if share > MAX_TILE_SHARE:
        out.append("one tile on %.0f%% of the ground (at most %.0f%%)" % (100 * share, 100 * MAX_TILE_SHARE))
    if props < MIN_PROPS_PER_10:
        out.append("%.2f props per 10 columns (at least %g)" % (props, MIN_PROPS_PER_10))
    return out


def read_pending(path):
    try:
        with open(path) as fh:
            return {w for line in fh for w in line.split("#", 1)[0].split()}
    except OSError as e:
        raise MapError("%s: cannot be read (%s)" % (path, e.strerror or e))


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--levels", default=os.path.join(ROOT, "levels"))
    ap.add_argument("--check", metavar="PENDING")
    ap.add_argument("--write-pending", metavar="PENDING")
    args = ap.parse_args(argv)
    try:
        grids = load_offered(args.levels)
        results = [(g.name, measure(g)) for g in grids]
        failing = {name for name, f in results if misses(f)}
        if args.write_pending:
            with open(args.write_pending, "w") as fh:
                fh.write("# Levels whose ground or props still miss a measure (tools/levels/measures.py).\n"
                         "# The list may only shrink.\n")
                fh.writelines(name + "\n" for name in sorted(failing))
            print("%s: %d levels" % (args.write_pending, len(failing)))
            return 0
        if args.check:
            pending = read_pending(args.check)
            problems = ["%s: %s" % (name, "; ".join(misses(f))) for name, f in results
                        if misses(f) and name not in pending]
            problems += ["%s meets every measure now: take it off the pending list" % name
                         for name in sorted(pending - failing)]
            for p in problems:
                print(p)
            print("%d levels, %d missing a measure, %d problems" % (len(results), len(failing), len(problems)))
            return 1 if problems else 0
        print("%-20s %6s %6s %8s" % ("level", "tiles", "top", "props/10"))
        for name, f in results:
            print("%-20s %6d %5.1f%% %8.2f%s" % (name, f[0], 100 * f[1], f[2], "  " + "; ".join(misses(f))
                                                   if misses(f) else ""))
        if results:
            tiles = sorted(f[0] for _, f in results)
            shares = sorted(f[1] for _, f in results)
            props = sorted(f[2] for _, f in results)
            mid = len(results) // 2
            print("%d levels: ground tiles %d to %d (median %d); commonest tile %.0f%% to %.0f%% (median %.0f%%); "
                  "props per 10 columns %.1f to %.1f (median %.1f); %d miss a measure"
                  % (len(results), tiles[0], tiles[-1], tiles[mid], 100 * shares[0], 100 * shares[-1],
                     100 * shares[mid], props[0], props[-1], props[mid], len(failing)))
        return 0
    except MapError as e:
        print("measures: %s" % e, file=sys.stderr)
        return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except BrokenPipeError:  # the reader (head, a pager) stopped reading
        sys.stderr.close()
        sys.exit(0)
