#!/bin/sh
# `make play`: builds the game alone (no tests, no benchmarks) and starts it
# in a window. With no display it says so first, in one line naming the
# headless run that shows the game as a picture, builds, and ends without
# an error: there is nothing wrong to report.
# Usage: tools/play.sh BUILD_DIR JOBS WERROR [GAME ARGUMENTS...]
BUILD="$1"; JOBS="$2"; WERROR="$3"; shift 3
BIN="$BUILD/hopvault"
DISPLAYED=yes
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  DISPLAYED=
  echo "No display found, so the game is built but not started; see it headless with: $BIN --headless --scene SpringEasy1 --frames 600 --screenshot out.png"
fi
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOPVAULT_WERROR="$WERROR" >/dev/null || exit 1
cmake --build "$BUILD" -j "$JOBS" --target hopvault || exit 1
[ -n "$DISPLAYED" ] || exit 0
exec "$BIN" "$@"
