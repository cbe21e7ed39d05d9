#!/bin/sh
# Prints the benchmark figures: headless speed of every shipped level, the
# physics and drawing micro-benchmarks, the start-up timeline with the
# memory by kind, and the frame work of a windowed run on the accelerated
# (GL) and the software renderer at 1280x720 and 2400x1080.
# Usage: tools/bench.sh BUILD_DIR [short]
# short (CI): every level for 60 frames and the micro-benchmarks, no window,
# so the benchmarks cannot rot unseen; the figures mean little.
set -e
BUILD="${1:-build}"
SHORT="${2:-}"
[ "$SHORT" = short ] && export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" HOPVAULT_BENCH_SHORT=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export XDG_CACHE_HOME="${TMPDIR:-/tmp}/hopvault-bench-cache"
DATA="$(mktemp -d)"
trap 'rm -rf "$DATA"' EXIT
if [ "$SHORT" = short ]; then
  "$BUILD"/HeadlessSpeed all 60
else
  "$BUILD"/HeadlessSpeed
fi
for b in "$BUILD"/*Bench; do
  [ -x "$b" ] && "$b"
done
[ "$SHORT" = short ] && exit 0
if ! command -v xvfb-run >/dev/null; then
  echo "windowed figures: no xvfb-run (apt-get install xvfb)"
  exit 0
fi
run() {  # run WIDTHxHEIGHT ARGS...: the first shipped level in a window
  size="$1"; shift
  xvfb-run -a -s "-screen 0 2400x1080x24" "$BUILD/hopvault" --scene SpringEasy1 --window "$size" \
    --data-dir "$DATA" "$@"
}
# Start-up with a sound device (SDL's disk driver, writing nowhere), so the
# sound the level plays is synthesised as on a phone: first with no
# pictures kept from an earlier run (a first start), then with them.
for driver in opengl software; do
  for start in first later; do
    [ "$start" = first ] && rm -rf "$XDG_CACHE_HOME/hopvault"
    echo "start-up and memory, $driver renderer, 1280x720, $start start:"
    SDL_RENDER_DRIVER=$driver SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null run 1280x720 --frames 600 \
      --profile-startup --input bench/run-right.txt 2>&1 | grep -v "^CRITICAL"
  done
done
for driver in opengl software; do
  for size in 1280x720 2400x1080; do
    printf '%s: ' "$driver"
    SDL_RENDER_DRIVER=$driver run "$size" --frames 900 --frame-stats --input bench/run-right.txt
  done
done
