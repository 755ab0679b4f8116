#!/usr/bin/env bash
# Renders every screen of the game to OUT/<screen>_<lang>.png with marivo-tool, headless,
# and the game screen and both result windows on a wide window (1920 x 1080) to
# OUT/<screen>-wide_<lang>.png.
# Usage: tools/screens/render_screens.sh BUILD_DIR OUT_DIR [LANG ...]   (default: EN RU)
set -euo pipefail
build="${1:?usage: render_screens.sh BUILD_DIR OUT_DIR [LANG ...]}"
out="${2:?usage: render_screens.sh BUILD_DIR OUT_DIR [LANG ...]}"
shift 2
langs=("$@")
[ ${#langs[@]} -gt 0 ] || langs=(EN RU)
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
screens=$( ("$build/marivo-tool" render 2>&1 || true) | sed -n "s/^  screens: //p")
for lang in "${langs[@]}"; do
  for screen in $screens; do
    "$build/marivo-tool" render "$screen" --lang "$lang" --out "$out/${screen}_${lang}.png"
  done
  for screen in game win lose; do
    "$build/marivo-tool" render "$screen" --lang "$lang" --size 1920x1080 --out "$out/${screen}-wide_${lang}.png"
  done
done
echo "rendered $(echo $screens | wc -w) screens in ${#langs[@]} languages to $out"
