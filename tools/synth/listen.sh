#!/usr/bin/env bash
# Renders every clip of the game to WAV files, measures them, and draws a
# spectrogram of each with sox (if installed), for checking the sound by eye.
#
#   tools/synth/listen.sh [BUILD_DIR] [OUT_DIR]
#
# The clips themselves are made by the game's code (level/SoundManager*.cpp
# on the engine's synthesiser) when a level needs them; nothing here is
# needed to build or play.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
out="${2:-/tmp/hopvault-clips}"
cmake --build "$build" --target audio_bank >/dev/null
mkdir -p "$out"
"$build/audio_bank" --write "$out"
echo
python3 "$here/measure.py" "$out"
if command -v sox >/dev/null; then
    for f in "$out"/*.wav; do sox "$f" -n spectrogram -x 1000 -y 300 -o "${f%.wav}.png"; done
    echo "spectrograms: $out/*.png"
fi
