#!/bin/sh
# Plays every shipped replay (the levels' and the arena's) headless to 600
# frames past its last input, writing a snapshot every 50 frames, so that
# whatever the snapshot writer reads on the way is read (CI runs it under
# AddressSanitizer and UndefinedBehaviorSanitizer). Fails naming every
# replay whose run failed; its output is in OUT_DIR/<scene>.log.
# Usage: tools/replay-sweep.sh BUILD_DIR [JOBS]
set -e
BUILD="${1:?usage: tools/replay-sweep.sh BUILD_DIR [JOBS]}"
JOBS="${2:-${JOBS:-$(nproc)}}"
HERE="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$BUILD/replay-sweep"
rm -rf "$OUT"
mkdir -p "$OUT"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# One run: the frame count and the snapshot frames come from the replay.
cat > "$OUT/run-one.sh" <<'EOF'
#!/bin/sh
bin="$1"; out="$2"; replay="$3"
scene="$(basename "$replay" .replay)"
last="$(awk '$1 ~ /^[0-9]+$/ && $1 > m { m = $1 } END { print m + 0 }' "$replay")"
frames=$((last + 600))
at="$(seq -s, 50 50 "$frames")"
if "$bin" --headless --scene "$scene" --input "$replay" --frames "$frames" --data-dir "$out/$scene.data" \
     --snapshot "$out/$scene.snapshots" --snapshot-at "$at" >"$out/$scene.log" 2>&1; then
  rm -rf "$out/$scene.data" "$out/$scene.snapshots"
else
  echo "$scene: failed (frames $frames), see $out/$scene.log"
  tail -n 20 "$out/$scene.log" | sed 's/^/  /'
  exit 1
fi
EOF
chmod +x "$OUT/run-one.sh"

if ls "$HERE"/levels/*.replay "$HERE"/levels/arena/*.replay |
   xargs -P "$JOBS" -n 1 "$OUT/run-one.sh" "$BUILD/hopvault" "$OUT" > "$OUT/failures.txt"; then
  echo "replay sweep: $(ls "$HERE"/levels/*.replay "$HERE"/levels/arena/*.replay | wc -l) replays played to 600 frames past their last input"
else
  cat "$OUT/failures.txt"
  exit 1
fi
