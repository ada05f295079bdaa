#!/usr/bin/env bash
# Makes the save of a century of the sample world that the program's chronicle test loads: every country played by
# the computer opponents for 36500 days from the start, written by the simulator in the binary form. A century takes a
# few seconds in an optimised build and minutes in the checked one, so the test reads this file instead of playing it.
# Run it again when the save format changes. Usage: tools/make-century-save.sh [path of an optimised rz5-sim]
# (default build-bench/rz5-sim, as `make bench` builds it).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
simulator="${1:-$root/build-bench/rz5-sim}"
out="$root/tests/programs/rz5/data/century.rz5"
mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Its own map caches, never the user's.
RZ5_CACHE_DIR="$work/cache" "$simulator" --data "$root/data" --ai --days 36500 --save "$work/century.rz5" | tail -n 3
mv "$work/century.rz5" "$out"
ls -l "$out"
