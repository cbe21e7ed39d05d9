#!/usr/bin/env python3
"""How much walkable surface the levels share, pair by pair.

    python3 tools/levels/overlap.py [--levels DIR] [--limit 0.4] [--table]
    python3 tools/levels/overlap.py --check PENDING [--levels DIR]
    python3 tools/levels/overlap.py --write-pending PENDING [--levels DIR]

The walkable surface of a level is its solid cells with open space above, on
the map grid as placed (column and row as the map has them; no shifting to
line two levels up). The overlap of two levels is the cells in both over the
cells in either. Without --check it prints the pairs over the limit (worst
first) and, with --table, each level's surface and its closest partner.

--check fails (exit 1) for a pair over the limit that PENDING does not list,
and for a listed pair that is no longer over: the list of copies still to be
redesigned only ever shrinks. --write-pending rewrites it from the levels."""
import argparse
import itertools
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from levelgrid import MapError, load_offered  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def overlaps(grids):
    """{(a, b): share} for every pair of levels, a before b in the given order."""
    surfaces = [(g.name, g.walkable()) for g in grids]
    out = {}
    for (a, sa), (b, sb) in itertools.combinations(surfaces, 2):
        either = len(sa | sb)
        out[(a, b)] = len(sa & sb) / either if either else 0.0
    return out


def pair_key(a, b):
    return tuple(sorted((a, b)))


def over_limit(shares, limit):
    return {pair_key(*p): s for p, s in shares.items() if s > limit}


def read_pending(path):
    pairs = set()
    try:
        with open(path) as fh:
            lines = fh.read().splitlines()
    except OSError as e:
        raise MapError("%s: cannot be read (%s)" % (path, e.strerror or e))
    for number, line in enumerate(lines, 1):
        text = line.split("#", 1)[0].split()
        if not text:
            continue
        if len(text) != 2:
            raise MapError("%s:%d: a line names two levels, not \"%s\"" % (path, number, line.strip()))
        pairs.add(pair_key(*text))
    return pairs


def write_pending(path, over):
    with open(path, "w") as fh:
        fh.write("# Pairs of levels that still share more than 40% of their walkable surface\n"
                 "# (tools/levels/overlap.py). The list may only shrink: the check fails for a new\n"
                 "# pair over the limit and for a pair here that is no longer over it.\n")
        for a, b in sorted(over):
            fh.write("%s %s\n" % (a, b))


def check(over, pending, limit):
    """The check's complaints: new pairs over the limit, listed pairs no longer over."""
    problems = []
    for p in sorted(set(over) - pending):
        problems.append("%s and %s share %.0f%% of their walkable surface (more than %.0f%%)"
                        % (p[0], p[1], 100 * over[p], 100 * limit))
    for p in sorted(pending - set(over)):
        problems.append("%s and %s are no longer over %.0f%%: take them off the pending list"
                        % (p[0], p[1], 100 * limit))
    return problems


def print_report(grids, shares, limit, table):
    over = sorted(over_limit(shares, limit).items(), key=lambda kv: (-kv[1], kv[0]))
    print("%d levels, %d pairs; %d pairs over %.0f%%, %d over 60%%"
          % (len(grids), len(shares), len(over), 100 * limit, sum(1 for _, s in over if s > 0.6)))
    for (a, b), s in over:
        print("  %5.1f%%  %s  %s" % (100 * s, a, b))
    if table:
        print("%-20s %7s %6s  %s" % ("level", "surface", "worst", "closest level"))
        for g in grids:
            partners = [(s, b if a == g.name else a) for (a, b), s in shares.items() if g.name in (a, b)]
            s, b = max(partners) if partners else (0.0, "-")
            print("%-20s %7d %5.1f%%  %s" % (g.name, len(g.walkable()), 100 * s, b))


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--levels", default=os.path.join(ROOT, "levels"), help="the folder with scenes.json and the maps")
    ap.add_argument("--limit", type=float, default=0.4, help="the largest share allowed (0.4)")
    ap.add_argument("--table", action="store_true", help="print each level's surface and closest partner")
    ap.add_argument("--check", metavar="PENDING", help="fail for new pairs over the limit or stale entries")
    ap.add_argument("--write-pending", metavar="PENDING", help="write the pairs over the limit to PENDING")
    args = ap.parse_args(argv)
    try:
        grids = load_offered(args.levels)
        shares = overlaps(grids)
        over = over_limit(shares, args.limit)
        if args.write_pending:
            write_pending(args.write_pending, over)
            print("%s: %d pairs over %.0f%%" % (args.write_pending, len(over), 100 * args.limit))
            return 0
        if args.check:
            problems = check(over, read_pending(args.check), args.limit)
            for p in problems:
                print(p)
            print("%d levels: %d pairs over %.0f%%, %d problems" % (len(grids), len(over), 100 * args.limit,
                                                                     len(problems)))
            return 1 if problems else 0
        print_report(grids, shares, args.limit, args.table)
        return 0
    except MapError as e:
        print("overlap: %s" % e, file=sys.stderr)
        return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except BrokenPipeError:  # the reader (head, a pager) stopped reading
        sys.stderr.close()
        sys.exit(0)
