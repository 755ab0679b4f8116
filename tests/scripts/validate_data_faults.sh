#!/usr/bin/env bash
# `marivo-tool validate-data` on a copy of the shipped assets with three broken data
# files, two broken pictures and a missing sound prints every fault with its file (and
# line), and exits with 1; usage errors exit with 2, --help with 0.
set -euo pipefail

build="${1:?usage: validate_data_faults.sh BUILD_DIR}"
source_dir="${MARIVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
tool="$build/marivo-tool"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/assets/data" "$work/data"
cp -r "$source_dir/assets/art" "$work/art"
cp -r "$source_dir/assets/sound" "$work/sound"
sed -i '3s/,0$/,free/' "$work/data/AvatarsInfo.txt"             # line 3: a price that is no number
sed -i '5s/^\([^,]*\),2,/\1,7,/' "$work/data/ShipsInfo.txt"      # line 5: tier 7
sed -i 's/^rate_text,/rate_txt,/' "$work/data/Texts.csv"          # a key the game asks for
: >"$work/art/fire_0.svg"                                           # an empty picture
echo '<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60"></svg>' >"$work/art/cell.svg"  # draws nothing
rm "$work/sound/sink.wav"                                           # a missing sound

set +e
out="$("$tool" validate-data "$work/data")"
status=$?
set -e
echo "$out"
[ "$status" -eq 1 ] || { echo "expected exit 1, got $status"; exit 1; }
grep -qF "AvatarsInfo.txt:3: field 1 (price) is 'free', not a whole number" <<<"$out"
grep -qF "ShipsInfo.txt:5: tier 7 is not 1, 2 or 3" <<<"$out"
grep -qF "Texts.csv: lacks the key 'rate_text', which the game asks for" <<<"$out"
grep -qF "art/fire_0.svg is empty" <<<"$out"
grep -qF "art/cell.svg draws nothing" <<<"$out"
grep -qF "sound/sink.wav is missing from $work/sound" <<<"$out"
grep -qF "6 faults in $work" <<<"$out"

# The assets folder itself is accepted.
set +e
"$tool" validate-data "$work" >/dev/null
status=$?
"$tool" validate-data "$work/nowhere" 2>/dev/null
missing=$?
"$tool" validate-data a b 2>/dev/null
usage=$?
"$tool" validate-data --help | grep -q "usage: marivo-tool validate-data" || { echo "no help"; exit 1; }
set -e
[ "$status" -eq 1 ] && [ "$missing" -eq 2 ] && [ "$usage" -eq 2 ] || {
  echo "exit codes: assets folder $status, missing folder $missing, usage $usage"
  exit 1
}
echo "validate-data reports every fault"
