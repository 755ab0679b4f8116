#!/usr/bin/env bash
# Makes every sound of Marivo from nothing but synthesis and speech, and writes them into
# assets/sound/ as WAV, 16-bit PCM, 22050 Hz (mono effects, stereo music).
#
# Needs these Debian packages (not part of scripts/setup: the generated files are committed
# and the build never runs this script):
#   sox        synthesis, filters, mixing, measuring
#   espeak-ng  the announcer and confirmation voices
#
# Usage: tools/sound/make_sounds.sh [NAME...]   (no names: make all of them)
# The output is the same bytes on every run: sox runs with -R (fixed seeds) and every random
# choice below comes from our own seeded generator, never from the clock.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${MARIVO_SOUND_OUT:-$ROOT/assets/sound}
RATE=22050
for tool in sox espeak-ng awk; do
  command -v "$tool" >/dev/null || { echo "make_sounds: '$tool' is missing (apt-get install sox espeak-ng)" >&2; exit 1; }
done
mkdir -p "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"

# ---------------------------------------------------------------------------------------
# Helpers. Work files are 32-bit float so that layers can sum past full scale before the
# final gain step; only the final write turns them into 16-bit PCM.

W=(-r "$RATE" -c 1 -e floating-point -b 32)
W2=(-r "$RATE" -c 2 -e floating-point -b 32)
sx() { sox -R -V1 "$@"; }
# gen OUT EFFECT...        synthesise a mono work file
gen() { local out=$1; shift; sx -n "${W[@]}" "$out" "$@"; }
# fx IN OUT EFFECT...      process a work file
fx() { local in=$1 out=$2; shift 2; sx "$in" "${W[@]}" "$out" "$@"; }
# mix OUT [-v V] IN ...    sum files (shorter ones are padded with silence at the end)
mix() { local out=$1; shift; sx -m "$@" "${W[@]}" "$out"; }
# cat OUT IN ...           play files one after the other
cat_() { local out=$1; shift; sx "$@" "${W[@]}" "$out"; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
# dec LEN DB: an amplitude envelope falling exponentially by DB decibels over LEN seconds
# (the "exp" wave of synth, one period long, used as an amplitude modulator).
dec() { echo "synth $1 exp amod $(calc "1 / ($1 * 1.0005)") 0 0 0 $(calc "$2 / 2")"; }
# noise OUT KIND LEN SEED EFFECT...: sox's noise is the same sequence on every run (-R), so
# a different seed starts reading it at a different place.
noise() {
  local out=$1 kind=$2 len=$3 seed=$4; shift 4
  sx -n "${W[@]}" "$out" synth "$(calc "$len + $seed * 0.173")" "$kind" trim "$(calc "$seed * 0.173")" "$@"
}
# silence OUT SECONDS
silence() { sx -n "${W[@]}" "$1" trim 0 "$2"; }
# delay IN OUT SECONDS: start later by SECONDS
delay() { fx "$1" "$2" pad "$2" 0; }

# Our own random numbers (Park-Miller), so no tool's generator decides the output.
SEED=1
rnd_seed() { SEED=$1; }
# rnd A B: sets R to a real drawn from [A, B]
rnd() {
  SEED=$(( SEED * 16807 % 2147483647 ))
  R=$(awk -v s="$SEED" -v a="$1" -v b="$2" 'BEGIN { printf "%.5f", a + (b - a) * s / 2147483646 }')
}

# finish IN NAME PEAK_DB [loop]: the shipped file. Normalised to PEAK_DB dBFS; one-shot
# sounds get 3 ms / 10 ms fades so that they never start or stop with a click; loops are
# left untouched at their ends (they were made to join up).
finish() {
  local in=$1 name=$2 peak=$3 mode=${4:-} ch
  ch=$(soxi -c "$in")
  if [ "$mode" = loop ]; then
    sox -R -V2 "$in" -r "$RATE" -c "$ch" -e signed-integer -b 16 "$OUT/$name.wav" gain -n "$peak"
  else
    sox -R -V2 "$in" -r "$RATE" -c "$ch" -e signed-integer -b 16 "$OUT/$name.wav" \
      gain -n "$peak" fade t 0.003 0 0.01
  fi
  printf '  %-20s %6.2f s\n' "$name" "$(soxi -D "$OUT/$name.wav")"
}

