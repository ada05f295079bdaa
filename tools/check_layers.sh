#!/usr/bin/env bash
# Checks that static libraries depend in one direction: given the libraries
# from the lowest to the highest, no library may leave a symbol undefined
# that only a library above it defines. Prints each offending symbol.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: check_layers.sh LOWEST_LIBRARY ... HIGHEST_LIBRARY" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

libraries=("$@")
for index in "${!libraries[@]}"; do
  library=${libraries[$index]}
  # Strong definitions only: inline and template code is emitted weakly
  # wherever it is used and says nothing about the direction of a call.
  nm -g --defined-only "$library" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' | sort -u >"$work/defined.$index"
  nm -u "$library" 2>/dev/null | awk '{ print $NF }' | sort -u >"$work/undefined.$index"
done

status=0
count=${#libraries[@]}
for ((low = 0; low < count; low++)); do
  for ((high = low + 1; high < count; high++)); do
    comm -12 "$work/undefined.$low" "$work/defined.$high" >"$work/upward"
    if [[ -s "$work/upward" ]]; then
      status=1
      echo "$(basename "${libraries[$low]}") needs symbols that only $(basename "${libraries[$high]}") defines:"
      sed 's/^/  /' "$work/upward" | c++filt | head -20
    fi
  done
done
if [[ $status -eq 0 ]]; then
  echo "Libraries depend in one direction: $(for l in "${libraries[@]}"; do basename "$l"; done | paste -sd' ')"
fi
exit $status
