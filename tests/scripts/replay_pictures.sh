#!/bin/bash
# `marivo-tool replay RECORD --out DIR` draws a kept match's review headless: a picture
# before the first shot and one after each attack, both heat maps and, for a sealed match,
# the rival's fleet; pictures of different moments differ. A record that cannot be read
# or a folder that cannot be made is a clear error and a non-zero exit, drawing nothing.
# Usage: replay_pictures.sh BUILD_DIR
set -u
build="${1:?usage: replay_pictures.sh BUILD_DIR}"
marivo="$build/marivo"
tool="$build/marivo-tool"
[ -x "$marivo" ] && [ -x "$tool" ] || { echo "no marivo or marivo-tool in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

timeout 120 "$marivo" --headless --autoplay practice --seed 3 --matches "$work/matches" >/dev/null 2>&1 ||
  fail "the headless match did not end"
record=$(ls "$work/matches"/*.match | head -n 1)
[ -f "$record" ] || fail "no record kept"
grep -q '^seal rival ' "$record" || fail "the practice record is not sealed"
attacks=$(grep -E '^[0-9]+\.[0-9]+ ' "$record" | grep -vc ' leave ')

out=$("$tool" replay "$record" --out "$work/pictures" 2>&1) || fail "replay --out failed: $out"
steps=$(ls "$work/pictures"/step-*.png | wc -l)
[ "$steps" -eq $((attacks + 1)) ] || fail "$steps step pictures for $attacks attacks"
last=$(printf 'step-%03d.png' "$attacks")
for f in step-000.png step-001.png "$last" heat-you.png heat-rival.png fleet.png; do
  [ -s "$work/pictures/$f" ] || fail "$f missing"
  [ "$(head -c 4 "$work/pictures/$f" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "$f is not a PNG"
done
for pair in "step-000.png step-001.png" "step-001.png step-002.png" "step-000.png $last" \
            "heat-you.png heat-rival.png" "$last heat-you.png"; do
  set -- $pair
  ! cmp -s "$work/pictures/$1" "$work/pictures/$2" || fail "$1 and $2 are the same picture"
done

# Faults: nothing drawn, a message naming what is wrong, exit status 1.
printf 'marivo-match 2\nmode PRACTICE\nfleet player 12\n' >"$work/broken.match"
touch "$work/a-file"
check_fault() {  # RECORD DIR WORDS
  local err status
  err=$("$tool" replay "$1" --out "$2" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 1 ] || fail "replay $1 --out $2: exit status $status, not 1"
  grep -q "$3" <<<"$err" || fail "replay $1 --out $2 said '$err', not '$3'"
}
check_fault "$work/broken.match" "$work/none" "broken.match': line"
check_fault "$work/missing.match" "$work/none" "cannot read"
check_fault "$record" "$work/a-file/pictures" "cannot make the folder"
[ ! -e "$work/none" ] || fail "a folder was made for a record that cannot be read"
echo "OK: $steps step pictures, both heat maps and the fleet drawn; three faults refused"
