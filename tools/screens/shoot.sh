#!/bin/sh
# Screenshots of a level at every phone shape the game is laid out for, as a
# touch-screen player sees it: the level start, mid-level, the pause panel,
# the control-layout screen and the level-complete panel, at 20:9, 19.5:9,
# 16:9 (two sizes), 4:3 and a portrait phone. Headless: no display needed.
# Usage: tools/screens/shoot.sh BUILD_DIR OUT_DIR [SCENE]
set -e
BUILD="${1:-build}"
OUT="${2:-screens}"
SCENE="${3:-SpringEasy1}"
REPLAY="levels/$SCENE.replay"
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
printf '130 click PauseButton\n' > "$WORK/pause.input"
printf '130 click PauseButton\n136 click ControlsButton\n' > "$WORK/controls.input"
# The frame a replay wins in, and one well after it: the panel has slid in.
won=$("$BUILD/hopvault" --headless --scene "$SCENE" --input "$REPLAY" --frames 20000 --require-win \
      --data-dir "$WORK/data-win" | sed -n 's/.*won in frame \([0-9]*\).*/\1/p')
shot() {  # shot NAME SIZE FRAMES [ARGS...]
  name="$1"; size="$2"; frames="$3"; shift 3
  rm -rf "$WORK/data"
  SDL_AUDIODRIVER=dummy "$BUILD/hopvault" --headless --touch --scene "$SCENE" --window "$size" --frames "$frames" \
    --data-dir "$WORK/data" --screenshot "$OUT/$size-$name.png" "$@"
}
for size in 2400x1080 2340x1080 1920x1080 1280x720 1024x768 720x1280; do
  shot 1-start "$size" 130
  shot 2-mid "$size" $((won / 2)) --input "$REPLAY"
  shot 3-pause "$size" 150 --input "$WORK/pause.input"
  shot 4-controls "$size" 150 --input "$WORK/controls.input"
  shot 5-complete "$size" $((won + 420)) --input "$REPLAY"
done
echo "$(ls "$OUT" | wc -l) screenshots in $OUT"
