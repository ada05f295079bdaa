#!/usr/bin/env python3
"""Makes the game's sound samples: one short generated WAV (8-bit mono, 8 kHz) in data/sound for every file that
data/interface/sound.sfx names. Each sample is a few tones and a little noise, made from the sound's own name, so
that the same definitions always give the same bytes. Run it from anywhere; existing samples are replaced."""
import math
import pathlib
import re
import struct
import sys
import wave
import zlib

RATE = 8000
ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFINITIONS = ROOT / "data" / "interface" / "sound.sfx"
OUT = ROOT / "data" / "sound"

# Loops of the ambience last longer than the clicks and bells of the interface.
LOOP_NAMES = {"desert", "jungle", "mountainranges", "opensea", "plains", "shoresea", "forest", "cityambience",
              "battle_background", "battle_background_naval"}


def sample_files(text):
    """The file of every definition, in order, without repeats."""
    files = []
    for match in re.finditer(r'\bfile\s*=\s*"?([A-Za-z0-9_./-]+)"?', re.sub(r"#[^\n]*", "", text)):
        name = match.group(1)
        if name not in files:
            files.append(name)
    return files


class Noise:
    """A small linear congruential generator: the same noise on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF * 2.0 - 1.0


def make_samples(stem):
    seed = zlib.crc32(stem.encode("ascii"))
    noise = Noise(seed)
    loop = stem in LOOP_NAMES
    seconds = 1.0 if loop else 0.12 + (seed % 5) * 0.04
    count = int(RATE * seconds)
    base = 220.0 + (seed % 24) * 40.0
    second = base * (1.25 + ((seed >> 8) % 4) * 0.25)
    noisy = 0.5 if loop or "battle" in stem or "event" in stem else 0.08
    frames = bytearray()
    for i in range(count):
        t = i / RATE
        # Loops fade in and out at both ends so that they join without a click.
        if loop:
            envelope = min(1.0, i / 400.0, (count - i) / 400.0)
        else:
            envelope = math.exp(-6.0 * t / seconds)
        tone = 0.6 * math.sin(2 * math.pi * base * t) + 0.3 * math.sin(2 * math.pi * second * t)
        value = envelope * ((1.0 - noisy) * tone + noisy * noise.next())
        frames.append(max(0, min(255, int(128 + 100 * value))))
    return bytes(frames)


def main():
    files = sample_files(DEFINITIONS.read_text(encoding="latin-1"))
    OUT.mkdir(parents=True, exist_ok=True)
    for name in files:
        path = OUT / name
        path.parent.mkdir(parents=True, exist_ok=True)
        with wave.open(str(path), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(1)
            out.setframerate(RATE)
            out.writeframes(make_samples(pathlib.Path(name).stem))
    print("%d samples in %s" % (len(files), OUT), file=sys.stderr)


if __name__ == "__main__":
    main()
