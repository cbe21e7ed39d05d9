#!/bin/sh
# Prints the benchmark figures: headless speed and windowed frame times.
# Usage: tools/bench.sh BUILD_DIR
set -e
BUILD="${1:-build}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export XDG_CACHE_HOME="${TMPDIR:-/tmp}/hopvault-bench-cache"
DATA="$(mktemp -d)"
trap 'rm -rf "$DATA"' EXIT
for b in "$BUILD"/HeadlessSpeed "$BUILD"/*Bench; do
  [ -x "$b" ] && "$b"
done
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "$BUILD/hopvault" --scene SpringEasy1 --window 1280x720 \
    --frames 900 --frame-stats --data-dir "$DATA" --input bench/run-right.txt
else
  echo "windowed frame times: no xvfb-run (apt-get install xvfb)"
fi
