#!/bin/sh
# Writes the sample world's bitmap fonts into data/gfx/fonts with rz5-fontgen
# (built in build-test unless FONTGEN names it), rendered from DejaVu
# (fonts-dejavu-core); run from the repository root.
set -e
FONTGEN=${FONTGEN:-build-test/rz5-fontgen}
DEJAVU=/usr/share/fonts/truetype/dejavu
OUT=data/gfx/fonts
mkdir -p "$OUT"
"$FONTGEN" "$DEJAVU/DejaVuSans.ttf" 60 "$OUT/tahoma_60"
"$FONTGEN" "$DEJAVU/DejaVuSans-Bold.ttf" 24 "$OUT/animatedmaptext"
"$FONTGEN" "$DEJAVU/DejaVuSansMono.ttf" 12 "$OUT/fps" ascii
"$FONTGEN" "$DEJAVU/DejaVuSans.ttf" 12 "$OUT/interface_small"
"$FONTGEN" "$DEJAVU/DejaVuSans.ttf" 16 "$OUT/interface_normal"
"$FONTGEN" "$DEJAVU/DejaVuSerif.ttf" 22 "$OUT/interface_title"
cp /usr/share/doc/fonts-dejavu-core/copyright "$OUT/LICENSE-DejaVu.txt"
