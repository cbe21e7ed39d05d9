#!/bin/sh
# Runs the three fuzz targets side by side for SECONDS seconds each, seeded
# with the shipped files and every input that once failed. A new failing
# input is copied into tests/fuzz-regressions/<target>/ (the tests replay
# that folder) and the run fails.
# Usage: tools/fuzz/run.sh BUILD_DIR SECONDS
set -u
BUILD="$1"
SECONDS_EACH="$2"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
seeds() {
  case "$1" in
    LevelFile) echo "$ROOT/levels" ;;          # the levels and, under it, their tilesets
    SceneList) echo "$ROOT/levels/scenes.json" ;;
    InputScript) echo "$ROOT/levels/*.replay $ROOT/bench/run-right.txt" ;;
  esac
}
status=0
pids=""
for target in LevelFile SceneList InputScript; do
  corpus="$BUILD/fuzz-corpus/$target"
  artifacts="$BUILD/fuzz-artifacts/$target"
  regressions="$ROOT/tests/fuzz-regressions/$target"
  mkdir -p "$corpus" "$artifacts" "$regressions"
  seeddir="$BUILD/fuzz-seeds/$target"
  rm -rf "$seeddir"; mkdir -p "$seeddir"
  for s in $(seeds $target); do
    if [ -d "$s" ]; then find "$s" -type f \( -name '*.tmj' -o -name '*.tsj' \) -exec cp {} "$seeddir/" \; ; else cp $s "$seeddir/"; fi
  done
  "$BUILD/Fuzz$target" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "$seeddir" "$regressions" \
    >"$BUILD/fuzz-$target.log" 2>&1 &
  pids="$pids $!"
done
for pid in $pids; do wait "$pid" || status=1; done
for target in LevelFile SceneList InputScript; do
  found=$(find "$BUILD/fuzz-artifacts/$target" -type f | wc -l)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/fuzz-$target.log" | grep -o '[0-9]*$')
  echo "fuzz $target: ${runs:-?} inputs in ${SECONDS_EACH} s, $found failing (log: $BUILD/fuzz-$target.log)"
  if [ "$found" -gt 0 ]; then
    cp "$BUILD/fuzz-artifacts/$target"/* "$ROOT/tests/fuzz-regressions/$target/"
    status=1
  fi
done
exit $status
