#!/bin/sh
# clang-tidy (16) over the engine's, the game's and the program's sources,
# with the checks of .clang-tidy, every finding an error. It reads the
# compile commands of a configured build folder.
# Usage: tools/clang-tidy.sh BUILD_DIR [JOBS]
set -e
BUILD="${1:?usage: tools/clang-tidy.sh BUILD_DIR [JOBS]}"
JOBS="${2:-${JOBS:-$(nproc)}}"
HERE="$(cd "$(dirname "$0")/.." && pwd)"
[ -f "$BUILD/compile_commands.json" ] || { echo "clang-tidy: no $BUILD/compile_commands.json (configure the build first)"; exit 1; }
run-clang-tidy-16 -quiet -p "$BUILD" -j "$JOBS" \
  "^$HERE/(engine|progress|level|player|hazards|enemies|menu|ads|online|app)/.*\.cpp\$" > "$BUILD/clang-tidy.log" 2>&1 || {
  grep -E "error:|warning:" "$BUILD/clang-tidy.log" | sort -u | head -100
  echo "clang-tidy: findings above (all of it in $BUILD/clang-tidy.log)"
  exit 1
}
echo "clang-tidy: no findings"
