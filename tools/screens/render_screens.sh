#!/usr/bin/env bash
# Renders every screen of the game to OUT/<screen>_<lang>.png with marivo-tool, headless.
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
done
echo "rendered $(echo $screens | wc -w) screens in ${#langs[@]} languages to $out"
