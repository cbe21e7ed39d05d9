#!/usr/bin/env python3
"""Measures rendered clips the way an ear would be asked to check them.

For each 16-bit mono WAV: length, peak and RMS in dBFS, DC offset, and the
step at the loop point against the clip's usual steps (the 99th percentile
of sample-to-sample steps); a loop point stepping harder than that clicks.

    measure.py DIR [DIR...]
"""
import math
import struct
import sys
import wave
from pathlib import Path


def db(x):
    return 20 * math.log10(x) if x > 0 else float("-inf")


def measure(path):
    with wave.open(str(path)) as w:
        n = w.getnframes()
        rate = w.getframerate()
        data = struct.unpack("<%dh" % n, w.readframes(n))
    s = [x / 32768 for x in data]
    peak = max(abs(x) for x in s)
    rms = math.sqrt(sum(x * x for x in s) / n)
    dc = sum(s) / n
    steps = sorted(abs(s[i] - s[i - 1]) for i in range(1, n))
    usual = steps[len(steps) * 99 // 100]
    seam = abs(s[0] - s[-1])
    return n / rate, db(peak), db(rms), dc, seam, usual


def main(dirs):
    print(f"{'clip':24} {'s':>6} {'peak dB':>8} {'rms dB':>7} {'dc':>9} {'seam':>7} {'p99 step':>8}")
    for d in dirs:
        for path in sorted(Path(d).glob("*.wav")):
            length, peak, rms, dc, seam, usual = measure(path)
            flag = "  seam clicks" if seam > usual and path.stem.startswith(("music", "run", "loading")) else ""
            flag += "  clipped" if peak > -0.1 else ""
            print(f"{path.stem:24} {length:6.2f} {peak:8.1f} {rms:7.1f} {dc:9.5f} {seam:7.4f} {usual:8.4f}{flag}")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
