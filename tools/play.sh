#!/bin/sh
# Starts the game in a window, or explains in one line how to run without one.
BIN="$1"; shift
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "No display found: run headless with  $BIN --headless --scene SpringEasy1 --frames 600 --snapshot out.json"
  exit 1
fi
exec "$BIN" "$@"
