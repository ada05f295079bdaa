#!/usr/bin/env bash
# Makes the small Ogg Vorbis song that the shell's sound tests play: ten
# seconds of quiet 8 kHz mono, made here from a generated WAV. Needs python3
# and oggenc (Debian package vorbis-tools); run it from anywhere.
set -euo pipefail

out_dir="$(cd "$(dirname "$0")/.." && pwd)/tests/shell/desktop/data"
mkdir -p "$out_dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/quiet.wav" <<'PY'
import math, struct, sys, wave
rate = 8000
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(rate)
    # A faint 440 Hz tone, so that the file is not pure silence.
    frames = b"".join(struct.pack("<h", int(200 * math.sin(2 * math.pi * 440 * i / rate)))
                      for i in range(rate * 10))
    out.writeframes(frames)
PY

oggenc --quiet -q -1 --discard-comments -o "$out_dir/quiet.ogg" "$work/quiet.wav"
ls -l "$out_dir/quiet.ogg"
