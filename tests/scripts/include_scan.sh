#!/usr/bin/env bash
# scripts/include-scan: the folders of a small tree with one loop are reported as that
# loop, a folder outside it passes the guard and one inside fails it; and in the game
# neither the match nor a folder below it takes part in a loop.
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
scan="$source_dir/scripts/include-scan"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

mkdir -p "$dir/game/a" "$dir/game/b" "$dir/game/c"
printf '#include "game/b/b.h"\n' >"$dir/game/a/a.h"
printf '#include "game/a/a.h"\n#include "game/c/c.h"\n' >"$dir/game/b/b.cpp"
printf '#pragma once\n' >"$dir/game/c/c.h"
printf '#include "game/a/a.h"\n' >"$dir/game/top.cpp"

out="$("$scan" "$dir/game")"
echo "$out"
grep -qx 'folders: 4' <<<"$out"
grep -qx '  (top)        -> a(1)' <<<"$out"
grep -qx '  b            -> a(1), c(1)' <<<"$out"
grep -qx 'loop: a, b' <<<"$out"
[ "$(grep -c '^loop:' <<<"$out")" = 1 ]

"$scan" "$dir/game" --no-loop-through c,'(top)' >/dev/null
if "$scan" "$dir/game" --no-loop-through c,b >/dev/null 2>"$dir/err"; then
  echo "a loop through b passed the guard" >&2
  exit 1
fi
grep -q 'the loop takes in b' "$dir/err"

rm "$dir/game/b/b.cpp"
grep -qx 'loops: none' <<<"$("$scan" "$dir/game")"

"$scan" "$source_dir/src/game" --no-loop-through board,diagnostics,fairness,text,economy,analytics,audio,ui,ads,model,match
