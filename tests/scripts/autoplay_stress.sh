#!/usr/bin/env bash
# Automatic practice matches on irregular frame times (short and long frames, stalls of
# up to 12 s) and varied thinking times, with both boards checked after every frame: each
# must finish with a valid summary and no board fault.
# Usage: autoplay_stress.sh BUILD_DIR [FIRST LAST]   (default: seeds 1-200; by hand: 1 2000)
set -uo pipefail
build="${1:?usage: autoplay_stress.sh BUILD_DIR [FIRST LAST]}"
first="${2:-1}"
last="${3:-200}"
marivo="$build/marivo"
[ -x "$marivo" ] || { echo "no marivo at $marivo" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

one() {
  local seed="$1" out status
  out=$(timeout 120 "$MARIVO" --headless --autoplay practice --seed "$seed" --frame-times irregular \
    --check-boards 2>&1)
  status=$?
  if [ $status -ne 0 ] || ! grep -q '"loserShipsSunk":10,"powerUps".*"coinsConsistent":true}$' <<<"$out"; then
    echo "seed $seed: exit $status: $(tail -n 2 <<<"$out")"
  fi
}
export -f one
export MARIVO="$marivo"
seq "$first" "$last" | xargs -P 4 -I{} bash -c 'one {}' >"$work/failures"
if [ -s "$work/failures" ]; then
  cat "$work/failures"
  echo "$(wc -l <"$work/failures") of $((last - first + 1)) stressed matches failed"
  exit 1
fi
echo "all $((last - first + 1)) stressed matches (seeds $first-$last) finished with both boards consistent"
