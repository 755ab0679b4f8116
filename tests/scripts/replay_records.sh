#!/bin/bash
# Every automatic match leaves a record that replays: the headless game plays seeds 1..200
# (each one or two matches) with its records kept in a folder of its own, and
# `marivo-tool replay` must reproduce every result of every record and agree with the
# match summary on the winner and on each side's shots; every record with a sealed rival
# must pass `marivo-tool verify`. A copy of one record with one
# result changed must be refused, naming the command.
# Usage: replay_records.sh BUILD_DIR [LAST_SEED]   (default: 200)
set -u
build="${1:?usage: replay_records.sh BUILD_DIR [LAST_SEED]}"
last="${2:-200}"
marivo="$build/marivo"
tool="$build/marivo-tool"
[ -x "$marivo" ] && [ -x "$tool" ] || { echo "no marivo or marivo-tool in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() {
  local seed=$1
  timeout 120 "$marivo" --headless --autoplay practice --seed "$seed" --matches "$work/$seed" \
    >"$work/$seed.out" 2>/dev/null || echo "seed $seed: exit status $?" >>"$work/failures"
}
export -f play
export marivo work
seq 1 "$last" | xargs -P 4 -I{} bash -c 'play {}'

records=0
for seed in $(seq 1 "$last"); do
  mapfile -t files < <(ls "$work/$seed"/*.match 2>/dev/null | sort)
  mapfile -t lines < <(grep '^{"result"' "$work/$seed.out")
  if [ ${#files[@]} -ne ${#lines[@]} ] || [ ${#files[@]} -eq 0 ]; then
    echo "seed $seed: ${#lines[@]} matches played, ${#files[@]} records" >>"$work/failures"
    continue
  fi
  for i in "${!files[@]}"; do
    records=$((records + 1))
    if ! replay=$("$tool" replay "${files[$i]}" 2>&1); then
      echo "seed $seed: ${files[$i]##*/} does not replay: $replay" >>"$work/failures"
      continue
    fi
    # A match whose rival's fleet was sealed checks against its seal.
    if grep -q '^seal rival ' "${files[$i]}" && ! verify=$("$tool" verify "${files[$i]}" 2>&1); then
      echo "seed $seed: ${files[$i]##*/} does not verify: $verify" >>"$work/failures"
    fi
    # The summary's winner and shots, as the record's replay ends.
    summary="${lines[$i]}"
    result=$(sed -n 's/.*"result":"\([a-z]*\)".*/\1/p' <<<"$summary")
    shotsPlayer=$(sed -n 's/.*"shots":{"player":\([0-9]*\),.*/\1/p' <<<"$summary")
    shotsRival=$(sed -n 's/.*"shots":{"player":[0-9]*,"computer":\([0-9]*\)}.*/\1/p' <<<"$summary")
    winner=$([ "$result" = win ] && echo player || echo rival)
    grep -q "^result: $winner won$" <<<"$replay" &&
      grep -q "^player: $shotsPlayer shots," <<<"$replay" &&
      grep -q "^rival: $shotsRival shots," <<<"$replay" ||
      echo "seed $seed: the replay of ${files[$i]##*/} does not end as the summary ($summary): $replay" >>"$work/failures"
  done
done

# One result changed: the first plain-shot miss becomes a hit.
first=$(ls "$work/1"/*.match | head -n 1)
line=$(grep -n ' = m' "$first" | head -n 1 | cut -d: -f1)
sed "${line}s/ = m/ = h/" "$first" >"$work/forged.match"
# Commands are numbered from the first command line (the header's length depends on the
# record: a sealed match has its seal and salt lines).
header=$(grep -n -m 1 -E '^[0-9]+\.[0-9]+ ' "$first" | cut -d: -f1)
command=$((line - header + 1))
if out=$("$tool" replay "$work/forged.match" 2>&1); then
  echo "a record with one result changed replayed: $out" >>"$work/failures"
elif ! grep -q "command $command " <<<"$out"; then
  echo "the changed record was refused without naming command $command: $out" >>"$work/failures"
fi

if [ -s "$work/failures" ]; then
  cat "$work/failures"
  exit 1
fi
echo "OK: $records records of seeds 1..$last replayed as recorded; a changed one was refused"
