#!/usr/bin/env bash
# Makes every sound of Marivo from nothing but synthesis and speech, and writes them into
# assets/sound/ as WAV, 16-bit PCM, 22050 Hz (mono effects, stereo music).
#
# Needs these Debian packages (not part of scripts/setup: the generated files are committed
# and the build never runs this script):
#   sox        synthesis, filters, mixing, measuring
#   espeak-ng  the announcer and confirmation voices
#
# Usage: tools/sound/make_sounds.sh [GROUP...]   (no groups: all; the groups are listed in ALL
# at the end, e.g. explosion, voice_confirm)
# The output is the same bytes on every run: sox runs with -R (fixed seeds) and every random
# choice below comes from our own seeded generator, never from the clock.

# $(dec ...) is meant to split into sox's words:
# shellcheck disable=SC2046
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
# Helpers. sox works in fixed point inside one command, so every step keeps its peak
# below full scale: mixes are scaled down and then brought to -3 dBFS, and any clipping
# that still happens is printed as a sox warning (a clean run prints none). Work files are
# 32-bit float; only the final write turns them into 16-bit PCM.

# (the null input -n needs the rate too, or it runs at sox's default rate and every length
# given in samples is wrong)
W=(-r "$RATE" -c 1 -e floating-point -b 32)
W2=(-r "$RATE" -c 2 -e floating-point -b 32)
sx() { sox -R -V2 "$@"; }
# gen OUT EFFECT...        synthesise a mono work file
gen() { local out=$1; shift; sx -r "$RATE" -c 1 -n "${W[@]}" "$out" "$@"; }
# fx IN OUT EFFECT...      process a work file
fx() { local in=$1 out=$2; shift 2; sx "$in" "${W[@]}" "$out" "$@"; }
# mix OUT -v V IN ...      sum files weighted by V (shorter ones are padded with silence at
#                          the end); the weights are scaled to add up to at most 1 and
#                          the sum is brought to a peak of -3 dBFS
mix() {
  local out=$1 sum args=()
  shift
  sum=$(printf '%s\n' "$@" | awk 'prev == "-v" { s += ($1 < 0 ? -$1 : $1) } { prev = $1 } END { print (s > 1 ? s : 1) }')
  while [ $# -gt 0 ]; do
    if [ "$1" = -v ]; then args+=(-v "$(calc "$2 / $sum")"); shift 2; else args+=("$1"); shift; fi
  done
  sx -m "${args[@]}" "${W[@]}" "$out" gain -n -3
}
# mixraw OUT -v V IN ...   sum files as they are (for callers that keep levels in check)
mixraw() { local out=$1; shift; sx -m "$@" "${W[@]}" "$out"; }
# cat OUT IN ...           play files one after the other
cat_() { local out=$1; shift; sx "$@" "${W[@]}" "$out"; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
# dec LEN DB: an amplitude envelope falling exponentially by DB decibels over LEN seconds
# (the "exp" wave of synth, one period long, used as an amplitude modulator), for audio
# LEN seconds long.
# The last 15 % (at most 20 ms) fade to silence, so a clip never stops with a click.
dec() {
  echo "synth $1 exp amod $(calc "1 / ($1 * 1.0005)") 0 0 0 $(calc "$2 / 2")" \
    "fade t 0 0 $(calc "($1 * 0.15 < 0.02) ? $1 * 0.15 : 0.02")"
}
# noise OUT KIND LEN SEED EFFECT...: sox's noise is the same sequence on every run (-R), so
# a different seed starts reading it at a different place.
noise() {
  local out=$1 kind=$2 len=$3 seed=$4; shift 4
  sx -r "$RATE" -c 1 -n "${W[@]}" "$out" synth "$(calc "$len + $seed * 0.173 + 0.01")" "$kind" trim "$(calc "$seed * 0.173")" "$len" \
    vol 0.5 "$@"
}
# silence OUT SECONDS
silence() { sx -r "$RATE" -c 1 -n "${W[@]}" "$1" trim 0 "$2"; }
# delay IN OUT SECONDS: start later by SECONDS
delay() { fx "$1" "$2" pad "$3" 0; }

# tones OUT LEN "WAVE:FREQ:WEIGHT ..." EFFECT...: several oscillators summed into one
# mono file (each is a channel of one synth, then weighted down to mono).
tones() {
  local out=$1 len=$2 list=$3 spec=() weights=() n=0 w f v
  shift 3
  for item in $list; do
    IFS=: read -r w f v <<<"$item"
    spec+=("$w" "$f"); n=$((n + 1)); weights+=("${n}v${v:-1}")
  done
  # weights scaled to add up to at most 0.7, leaving room for filters to ring
  local sum
  sum=$(printf '%s\n' "${weights[@]}" | awk -F v '{ s += $2 } END { print (s > 0.7 ? s / 0.7 : 1) }')
  for ((i = 0; i < n; i++)); do
    weights[i]="$((i + 1))v$(calc "${weights[i]#*v} / $sum")"
  done
  local IFS=,
  sx -r "$RATE" -c "$n" -n "${W[@]}" "$out" synth "$len" "${spec[@]}" remix "${weights[*]}" "$@"
}
# bell OUT FREQ LEN DB: a struck metal bar: inharmonic partials, the higher ones dying sooner
bell() {
  local out=$1 f=$2 len=$3 db=$4
  gen "$out.p0.wav" synth "$len" sine "$f" $(dec "$len" "$db") fade t 0.002
  gen "$out.p1.wav" synth "$(calc "$len * 0.5")" sine "$(calc "$f * 2.756")" $(dec "$(calc "$len * 0.5")" "$db") fade t 0.002
  gen "$out.p2.wav" synth "$(calc "$len * 0.25")" sine "$(calc "$f * 5.404")" $(dec "$(calc "$len * 0.25")" "$db") fade t 0.001
  mix "$out" -v 1 "$out.p0.wav" -v 0.35 "$out.p1.wav" -v 0.12 "$out.p2.wav"
}
# loopify IN OUT LEN X: makes a seamless loop of LEN seconds out of IN (at least LEN + X
# long): the audio just past LEN is cross-faded into the first X seconds, so the last
# sample of the loop flows into its first.
loopify() {
  local in=$1 out=$2 len=$3 x=$4
  fx "$in" "$in.head.wav" trim 0 "$x" fade q "$x"
  fx "$in" "$in.wrap.wav" trim "$len" "$x" fade q 0 "$x" "$x"
  fx "$in" "$in.body.wav" trim "$x" "$(calc "$len - $x")"
  mixraw "$in.join.wav" -v 1 "$in.head.wav" -v 1 "$in.wrap.wav"
  cat_ "$out" "$in.join.wav" "$in.body.wav"
}


# rand_events SEED COUNT T0 T1 CLIPS GMIN GMAX [SHAPE]: COUNT lines "time clip gain",
# sorted by time, times in [T0, T1] (SHAPE > 1 crowds them towards T0), clip an index in
# [0, CLIPS), gain in [GMIN, GMAX] and smaller for later events when SHAPE > 1.
rand_events() {
  awk -v seed="$1" -v n="$2" -v t0="$3" -v t1="$4" -v clips="$5" -v g0="$6" -v g1="$7" \
      -v shape="${8:-1}" '
    function u() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 }
    BEGIN {
      for (i = 0; i < n; i++) {
        a = u() ^ shape; t = t0 + (t1 - t0) * a
        c = int(u() * clips); g = g0 + (g1 - g0) * u()
        if (shape > 1) g *= (1 - 0.7 * a)
        printf "%.5f %d %.4f\n", t, c, g
      }
    }' | sort -n
}
# place OUT SAMPLES LANES < events: each event line "START_SAMPLE FILE GAIN" puts FILE at
# that sample with that gain; OUT is SAMPLES long. Events go round-robin into LANES lanes;
# each lane is one sequence of slots (a clip, then silence up to the lane's next event), so
# a clip that would overlap its lane's next event is cut there with a short fade. Building
# lanes by joining slots keeps every event on its exact sample. The lanes are summed at
# 1/LANES each, so that they can never clip.
place() {
  local out=$1 total=$2 lanes=$3 i k lane
  local -a t files gains
  local -A cliplen
  while read -r ti file gi; do t+=("$ti"); files+=("$file"); gains+=("$gi"); done
  local -a lanefiles=()
  for ((lane = 0; lane < lanes; lane++)); do
    local -a parts=() idx=()
    for ((i = lane; i < ${#t[@]}; i += lanes)); do idx+=("$i"); done
    local first=$total
    [ ${#idx[@]} -gt 0 ] && first=${t[${idx[0]}]}
    if [ "$first" -gt 0 ]; then
      sx -r "$RATE" -c 1 -n "${W[@]}" "${out%.wav}_l${lane}_s.wav" trim 0 "${first}s"
      parts+=("${out%.wav}_l${lane}_s.wav")
    fi
    for ((k = 0; k < ${#idx[@]}; k++)); do
      i=${idx[$k]}
      local end=$total
      [ $((k + 1)) -lt ${#idx[@]} ] && end=${t[${idx[$((k + 1))]}]}
      local slot=$((end - t[i])) clip=${files[$i]} fit
      [ "$slot" -le 0 ] && continue
      [ -n "${cliplen[$clip]:-}" ] || cliplen[$clip]=$(soxi -s "$clip")
      if [ "${cliplen[$clip]}" -gt "$slot" ]; then
        fit=(trim 0 "${slot}s" fade t 0 "${slot}s" 64s)
      else
        fit=(pad 0 "$((slot - cliplen[$clip]))s")
      fi
      fx "$clip" "${out%.wav}_l${lane}_$k.wav" vol "${gains[$i]}" "${fit[@]}"
      parts+=("${out%.wav}_l${lane}_$k.wav")
    done
    cat_ "${out%.wav}_l${lane}.wav" "${parts[@]}"
    lanefiles+=(-v "$(calc "1 / $lanes")" "${out%.wav}_l${lane}.wav")
  done
  if [ "$lanes" -gt 1 ]; then mixraw "$out" "${lanefiles[@]}"; else mv "${lanefiles[2]}" "$out"; fi
}
# scatter OUT LEN LANES CLIP_PREFIX < events: place() for rand_events' lines "TIME CLIP
# GAIN", with TIME in seconds and CLIP the index of CLIP_PREFIX<index>.wav
scatter() {
  local out=$1 len=$2 lanes=$3 prefix=$4
  awk -v r="$RATE" -v p="$prefix" '{ printf "%d %s%d.wav %s\n", $1 * r + 0.5, p, $2, $3 }' |
    place "$out" "$(awk -v l="$len" -v r="$RATE" 'BEGIN { printf "%d", l * r + 0.5 }')" "$lanes"
}

# loudness FILE: how loud a sound is where it is loudest, as a phone speaker plays it: the
# RMS (dBFS) of its loudest 0.3 s above 300 Hz. Levels between sounds are set by this,
# not by their peaks, so that a boom full of bass is not quieter than a click.
loudness() {
  sox "$1" -t dat - remix - gain -6 highpass 300 highpass 300 | awk -v w="$((RATE * 3 / 10))" '
    NF && $1 !~ /^;/ { n++; i = n % w; x = $2 * $2; acc += x - (n > w ? e[i] : 0); e[i] = x
      if (acc > m) m = acc }
    END { if (n < w) w = n; printf "%.1f", 6 + 10 * log(m / w + 1e-12) / log(10) }'
}
# finish IN NAME LOUDNESS [loop|limit]: the shipped file, brought to LOUDNESS (see
# loudness()) but never past a peak of -0.5 dBFS. One-shot sounds get 3 ms / 10 ms fades so
# that they never start or stop with a click; loops are left untouched at their ends (they
# were made to join up). "limit" first squeezes the sharpest peaks (a fast compressor with
# a little look-ahead), for sounds whose first instant would otherwise hold them quiet.
finish() {
  local in=$1 name=$2 target=$3 mode=${4:-} ch edge=() squeeze=() loud gain
  ch=$(soxi -c "$in")
  [ "$mode" = loop ] || edge=(fade t 0.003 0 0.01)
  # shellcheck disable=SC2054 # the commas belong to compand's arguments
  [ "$mode" = limit ] && squeeze=(gain -n -6 compand 0.001,0.08 3:-60,-60,-18,-18,0,-9 0 -90 0.003 trim 0.003)
  sox -R -V2 "$in" -r "$RATE" -c "$ch" -e floating-point -b 32 "$in.norm.wav" "${squeeze[@]}" "${edge[@]}" \
    gain -n -0.5
  loud=$(loudness "$in.norm.wav")
  gain=$(awk -v t="$target" -v l="$loud" 'BEGIN { g = t - l; printf "%.2f", (g > 0 ? 0 : g) }')
  sox -R -V2 "$in.norm.wav" -e signed-integer -b 16 "$OUT/$name.wav" gain "$gain"
  printf '  %-20s %6.2f s  loudness %6s dB%s\n' "$name" "$(soxi -D "$OUT/$name.wav")" \
    "$(awk -v l="$loud" -v g="$gain" 'BEGIN { printf "%.1f", l + g }')" \
    "$(awk -v t="$target" -v l="$loud" 'BEGIN { if (l < t - 0.05) printf " (wanted %s: held by its peak)", t }')"
}

# ---------------------------------------------------------------------------------------
# Sounds. Each make_<name> function writes one or more shipped files. Work files live in $TMP and
# are prefixed by the sound's name, so the functions never see each other's files.

# An explosion: a bright crack, a mid-range blast, a dark body, a falling sub-bass thump,
# and bits of debris crackling down.
explosion() {
  local name=$1 s=$2 len=$3 lp=$4 sub=$5 p=$1
  for k in 0 1 2 3; do
    noise "$p.deb$k.wav" whitenoise 0.03 $((s * 7 + k)) bandpass $((1500 + k * 900)) 2q $(dec 0.03 30)
  done
  rand_events $((s * 1000 + 11)) 36 0.12 "$len" 4 0.3 1 1.8 | scatter "$p.debris.wav" "$len" 2 "$p.deb"
  noise "$p.crack.wav" whitenoise 0.15 "$s" highpass 900 $(dec 0.15 45)
  noise "$p.blast.wav" pinknoise 1.6 $((s + 5)) lowpass 3000 equalizer 700 1q 4 $(dec 1.6 52) fade t 0.002
  noise "$p.body.wav" brownnoise "$len" $((s + 1)) highpass 50 lowpass "$lp" lowpass "$lp" \
    $(dec "$len" 40) fade t 0.006
  gen "$p.sub.wav" synth 1.0 sine "$sub/26" $(dec 1.0 36) fade t 0.003
  fx "$p.debris.wav" "$p.debris2.wav" $(dec "$len" 24)
  # the mid-range blast carries the explosion on small speakers; the body and the thump
  # give it weight where there is bass
  mix "$p.mix.wav" -v 0.45 "$p.crack.wav" -v 1.0 "$p.blast.wav" -v 0.5 "$p.body.wav" \
    -v 0.35 "$p.sub.wav" -v 0.35 "$p.debris2.wav"
  fx "$p.mix.wav" "$p.out.wav" overdrive 8 gain -4 highpass 35 bass -6 150 reverb 45 55 80 0 8 lowpass 7500
  finish "$p.out.wav" "$name" -19 limit
}
make_explosion() {
  explosion explosion_0 3 1.9 900 85
  explosion explosion_1 5 1.7 1300 100
  explosion explosion_2 8 2.1 700 70
}

# The atomic bomb: a flash, a long deep blast rolling away, a falling roar, wind and a
# rain of debris, all in a big space.
make_explosion_atomic() {
  local p=atomic len=4.8
  for k in 0 1 2 3 4 5; do
    noise "$p.deb$k.wav" whitenoise 0.04 $((60 + k)) bandpass $((900 + k * 700)) 2q $(dec 0.04 30)
  done
  rand_events 4242 90 0.25 4.3 6 0.25 1 1.5 | scatter "$p.debris.wav" "$len" 3 "$p.deb"
  noise "$p.flash.wav" whitenoise 0.35 20 highpass 600 $(dec 0.35 40)
  noise "$p.blast.wav" pinknoise 2.4 21 lowpass 2600 equalizer 600 1q 4 $(dec 2.4 50) fade t 0.004
  gen "$p.sub.wav" synth 3.2 sine 62/17 $(dec 3.2 40) fade t 0.004 overdrive 6
  noise "$p.rumble.wav" brownnoise "$len" 22 lowpass 320 lowpass 320 tremolo 2.3 35 \
    $(dec "$len" 38) fade t 0.05
  noise "$p.roar.wav" pinknoise 4.2 23 bandpass 700 1q bend 0.3,-900,3.4 fade q 0.35 0 3.6
  noise "$p.wind.wav" whitenoise 4.4 24 highpass 2200 lowpass 6000 fade q 1.2 0 3.0
  fx "$p.debris.wav" "$p.debris2.wav" $(dec "$len" 20)
  mix "$p.mix.wav" -v 0.5 "$p.flash.wav" -v 1.0 "$p.blast.wav" -v 0.5 "$p.sub.wav" \
    -v 0.6 "$p.rumble.wav" -v 0.7 "$p.roar.wav" -v 0.1 "$p.wind.wav" -v 0.3 "$p.debris2.wav"
  fx "$p.mix.wav" "$p.out.wav" overdrive 8 gain -4 highpass 30 bass -9 150 reverb 75 50 100 0 20 \
    lowpass 8000 fade t 0 0 1.2
  finish "$p.out.wav" explosion_atomic -18 limit
}

# A ship going down: a long explosion, then water rushing in and bubbles rising, fewer
# and fewer. Plays once for each sunk ship.
make_sink() {
  local p=sink len=3.2
  for k in 0 1 2 3 4 5; do
    local f=$((240 + k * 70)) d
    d=$(calc "0.03 + $k * 0.008")
    gen "$p.bub$k.wav" synth "$d" sine "$f/$((f * 21 / 10))" $(dec "$d" 26) fade t 0.003
  done
  rand_events 777 70 0.35 3.1 6 0.3 1 1.35 | scatter "$p.bubbles.wav" "$len" 3 "$p.bub"
  noise "$p.crack.wav" whitenoise 0.12 30 highpass 900 $(dec 0.12 45)
  noise "$p.blast.wav" pinknoise 1.0 31 lowpass 2600 $(dec 1.0 50) fade t 0.003
  noise "$p.body.wav" brownnoise 2.4 32 lowpass 600 lowpass 600 $(dec 2.4 40) fade t 0.006
  gen "$p.sub.wav" synth 1.4 sine 75/24 $(dec 1.4 36) fade t 0.003
  noise "$p.rush.wav" pinknoise 2.9 33 lowpass 1100 highpass 120 tremolo 3.1 40 fade q 0.5 0 2.0
  fx "$p.bubbles.wav" "$p.bubbles2.wav" lowpass 2600 fade t 0.2
  mix "$p.mix.wav" -v 0.4 "$p.crack.wav" -v 0.8 "$p.blast.wav" -v 0.6 "$p.body.wav" \
    -v 0.4 "$p.sub.wav" -v 0.4 "$p.rush.wav" -v 0.6 "$p.bubbles2.wav"
  fx "$p.mix.wav" "$p.out.wav" overdrive 5 gain -4 highpass 35 bass -5 150 reverb 40 60 70 0 6 \
    lowpass 7000 fade t 0 0 0.6
  finish "$p.out.wav" sink -19 limit
}

# A miss: a plop, the spray of water, a few drops falling back.
splash() {
  local name=$1 s=$2 len=$3 plop=$4 drops=$5 p=$1
  for k in 0 1 2 3; do
    local f=$((900 + k * 350)) d
    d=$(calc "0.018 + $k * 0.006")
    gen "$p.drop$k.wav" synth "$d" sine "$f/$((f * 2))" $(dec "$d" 24) fade t 0.002
  done
  rand_events $((s * 31)) "$drops" 0.12 "$(calc "$len - 0.08")" 4 0.2 1 1.4 |
    scatter "$p.drops.wav" "$len" 2 "$p.drop"
  gen "$p.plop.wav" synth 0.09 sine "$plop/$((plop / 4))" $(dec 0.09 30) fade t 0.002
  noise "$p.spray.wav" whitenoise "$(calc "$len * 0.7")" "$s" highpass 600 lowpass 5000 lowpass 6500 \
    equalizer 2000 1q 4 fade t 0.01 $(dec "$(calc "$len * 0.7")" 48)
  noise "$p.wash.wav" pinknoise 0.5 $((s + 1)) lowpass 1400 fade t 0.02 $(dec 0.5 36)
  mix "$p.mix.wav" -v 0.7 "$p.plop.wav" -v 0.6 "$p.spray.wav" -v 0.9 "$p.wash.wav" -v 0.16 "$p.drops.wav"
  fx "$p.mix.wav" "$p.out.wav" gain -3 echo 0.8 0.9 45 0.15
  finish "$p.out.wav" "$name" -20
}
make_splash() {
  splash splash_0 41 1.0 720 18
  splash splash_1 43 1.25 520 26
}

# A propeller plane passing overhead: the engine drone chopped by the blades, a wind
# rush, the pitch falling as it goes by.
make_plane() {
  local p=plane len=2.2
  gen "$p.engine.wav" synth "$len" sawtooth 104 synth "$len" sawtooth mix 105.3 \
    synth "$len" square mix 52 vol 0.4 highpass 80 tremolo 27 55 lowpass 2600 overdrive 6 gain -3
  noise "$p.wind.wav" pinknoise "$len" 50 bandpass 1100 0.7q
  mix "$p.mix.wav" -v 1 "$p.engine.wav" -v 0.35 "$p.wind.wav"
  fx "$p.mix.wav" "$p.out.wav" gain -4 bend 0.75,-280,0.7 fade q 1.0 0 1.15 highpass 50 bass -6 180 \
    reverb 25 50 60 0 5
  finish "$p.out.wav" plane -21
}

# A drone: four small motors beating against each other, a whine above them.
make_drone() {
  local p=drone len=2.2
  tones "$p.motors.wav" "$len" "sawtooth:211 sawtooth:217 sawtooth:224 sawtooth:231" \
    vol 0.6 highpass 160 lowpass 3800 tremolo 43 30
  gen "$p.whine.wav" synth "$len" sine 1690 synth "$len" sine mix 1712
  noise "$p.air.wav" pinknoise "$len" 51 bandpass 2200 1q
  mix "$p.mix.wav" -v 1 "$p.motors.wav" -v 0.12 "$p.whine.wav" -v 0.3 "$p.air.wav"
  fx "$p.mix.wav" "$p.out.wav" gain -4 bend 0.8,-230,0.6 fade q 0.9 0 1.1 reverb 20 50 50 0 4
  finish "$p.out.wav" drone -21
}

# A seagull: three raspy cries, the pitch leaping up and sliding down.
seagull_cry() {
  local out=$1 len=$2 f=$3 up=$4 down=$5 s=$6
  gen "$out.raw.wav" synth "$len" sawtooth "$f" synth "$len" sine amod 63 vol 0.4 \
    bend 0,"$up",0.05 0.02,"$down","$(calc "$len - 0.1")" \
    bandpass 2300 1.1q lowpass 5500 overdrive 6 fade q 0.02 0 "$(calc "$len * 0.45")"
  noise "$out.breath.wav" pinknoise "$len" "$s" bandpass 3000 2q fade q 0.02 0 "$(calc "$len * 0.6")"
  mix "$out" -v 1 "$out.raw.wav" -v 0.05 "$out.breath.wav"
}
make_seagull() {
  local p=seagull
  seagull_cry "$p.c0.wav" 0.36 980 650 -900 70
  seagull_cry "$p.c1.wav" 0.32 1050 600 -800 71
  seagull_cry "$p.c2.wav" 0.52 930 700 -1100 72
  delay "$p.c1.wav" "$p.c1d.wav" 0.46
  delay "$p.c2.wav" "$p.c2d.wav" 0.92
  mix "$p.mix.wav" -v 1 "$p.c0.wav" -v 0.85 "$p.c1d.wav" -v 1 "$p.c2d.wav"
  fx "$p.mix.wav" "$p.out.wav" gain -4 reverb 35 50 70 0 10 pad 0 0.15
  finish "$p.out.wav" seagull -21
}

# The burst's machine gun: a dozen rounds, each a crack, a punch and a thump, with the
# slap of the sound coming back off the water.
make_machine_gun() {
  local p=mg len=1.1
  for k in 0 1 2; do
    noise "$p.crack$k.wav" whitenoise 0.045 $((80 + k)) highpass 1500 $(dec 0.045 40)
    noise "$p.punch$k.wav" pinknoise 0.1 $((83 + k)) lowpass 2500 equalizer 900 1q 5 $(dec 0.1 36)
    gen "$p.thump$k.wav" synth 0.09 sine "$((150 + k * 12))/55" $(dec 0.09 30) fade t 0.002
    mix "$p.shot$k.wav" -v 0.8 "$p.crack$k.wav" -v 1 "$p.punch$k.wav" -v 0.35 "$p.thump$k.wav"
  done
  awk 'BEGIN { seed = 99
    for (i = 0; i < 12; i++) {
      seed = (seed * 16807) % 2147483647; g = 0.75 + 0.25 * seed / 2147483647
      printf "%.4f %d %.3f\n", i * 0.082, i % 3, (i == 11 ? g * 0.8 : g) }
  }' | scatter "$p.shots.wav" "$len" 1 "$p.shot"
  fx "$p.shots.wav" "$p.out.wav" overdrive 6 gain -4 bass -6 150 echo 0.8 0.6 110 0.22 lowpass 8000
  finish "$p.out.wav" machine_gun -20 limit
}

# The rival's special-attack warning: three rising klaxon whoops.
make_alarm() {
  local p=alarm
  gen "$p.whoop.wav" synth 0.42 sawtooth 420/900 synth 0.42 square mix 210/450 vol 0.4 \
    lowpass 2600 overdrive 6 fade q 0.03 0 0.08
  silence "$p.gap.wav" 0.12
  cat_ "$p.seq.wav" "$p.whoop.wav" "$p.gap.wav" "$p.whoop.wav" "$p.gap.wav" "$p.whoop.wav"
  fx "$p.seq.wav" "$p.out.wav" gain -4 echo 0.8 0.5 70 0.2 pad 0 0.1
  finish "$p.out.wav" alarm -18
}

# Buttons: a short, soft tick with a little body.
make_click() {
  local p=click
  gen "$p.tick.wav" synth 0.035 sine 1650 $(dec 0.035 40) fade t 0.001
  gen "$p.body.wav" synth 0.05 triangle 440 $(dec 0.05 40) fade t 0.002 lowpass 2000
  noise "$p.snap.wav" whitenoise 0.008 90 highpass 3000 $(dec 0.008 30)
  mix "$p.out.wav" -v 0.5 "$p.tick.wav" -v 0.8 "$p.body.wav" -v 0.3 "$p.snap.wav"
  finish "$p.out.wav" click -22
}

# A popup opening (a soft blip sliding up) and closing (sliding down).
popup() {
  local name=$1 from=$2 to=$3 p=$1
  # (sox's exponential sweep "/" breaks for falling non-sine waves; "-" is its stepped twin)
  gen "$p.tone.wav" synth 0.17 sine "$from/$to" synth 0.17 triangle mix "$((from * 2))-$((to * 2))" \
    vol 0.5 fade t 0.01 $(dec 0.17 30)
  noise "$p.air.wav" pinknoise 0.15 91 bandpass 2500 1q fade q 0.05 0 0.1
  mix "$p.mix.wav" -v 1 "$p.tone.wav" -v 0.25 "$p.air.wav"
  fx "$p.mix.wav" "$p.out.wav" gain -3 echo 0.8 0.5 60 0.2
  finish "$p.out.wav" "$name" -24
}
make_popup() {
  popup popup_open 380 760
  popup popup_close 720 360
}

# Leave-the-match dialogs: a two-note "ding-dong" that asks for attention.
make_alert() {
  local p=alert
  bell "$p.b0.wav" 659.26 0.5 30
  bell "$p.b1.wav" 523.25 0.6 32
  delay "$p.b1.wav" "$p.b1d.wav" 0.18
  mix "$p.mix.wav" -v 1 "$p.b0.wav" -v 1 "$p.b1d.wav"
  fx "$p.mix.wav" "$p.out.wav" gain -4 echo 0.8 0.5 80 0.2
  finish "$p.out.wav" alert -19
}

# Choosing an avatar or a ship skin: a round "pop".
make_select() {
  local p=select
  gen "$p.pop.wav" synth 0.12 sine 520/1100 synth 0.12 sine mix 1040/2200 vol 0.5 \
    fade t 0.004 $(dec 0.12 36)
  gen "$p.tick.wav" synth 0.02 sine 2400 $(dec 0.02 30)
  mix "$p.out.wav" -v 1 "$p.pop.wav" -v 0.25 "$p.tick.wav"
  finish "$p.out.wav" select -22
}

# Spending or earning coins: coins tinkling into a pile, then a bright "ching".
make_coins() {
  local p=coins
  for k in 0 1 2 3; do
    local f=$((2100 + k * 330))
    tones "$p.t$k.wav" 0.18 "sine:$f:1 sine:$((f * 241 / 100)):0.5 sine:$((f * 393 / 100)):0.25" \
      fade t 0.001 $(dec 0.18 30)
  done
  tones "$p.t4.wav" 0.6 "square:1975.5:0.6 sine:2637:1 sine:3951:0.4 sine:5274:0.2" \
    lowpass 7000 fade t 0.001 $(dec 0.6 40)
  printf '%s\n' "0 0 0.7" "0.055 2 0.6" "0.1 1 0.8" "0.17 3 0.55" "0.23 0 0.5" "0.27 4 1" |
    scatter "$p.seq.wav" 0.95 2 "$p.t"
  fx "$p.seq.wav" "$p.out.wav" gain -3 echo 0.8 0.5 50 0.15
  finish "$p.out.wav" coins -19
}

# A power-up added to the loadout: a quick rising arpeggio.
make_powerup_add() {
  local p=pup_add notes=(523.25 659.26 783.99 1046.5) k parts=()
  for k in 0 1 2 3; do
    gen "$p.n$k.wav" synth 0.065 square "${notes[$k]}" synth 0.065 sine mix "$(calc "${notes[$k]} * 2")" \
      vol 0.35 lowpass 4000 fade t 0.003 0 0.015
    parts+=("$p.n$k.wav")
  done
  fx "$p.n3.wav" "$p.last.wav" pad 0 0.1 $(dec 0.165 30)
  cat_ "$p.seq.wav" "${parts[@]:0:3}" "$p.last.wav"
  fx "$p.seq.wav" "$p.out.wav" gain -3 echo 0.8 0.5 75 0.25
  finish "$p.out.wav" powerup_add -21
}

# The placement board: a ship lifted off the water (a soft rising "tock" with a drip of
# water), set down (a lower wooden knock and a little slosh), turned (a quick ratchet
# with a swish) and dropped where it may not lie (a dull two-note "bonk" falling).
make_placement() {
  local p=place
  gen "$p.up.wav" synth 0.09 sine 330/620 synth 0.09 triangle mix 660/1240 vol 0.5 fade t 0.002 $(dec 0.09 32)
  noise "$p.drip.wav" whitenoise 0.05 120 bandpass 2400 2q bend 0,600,0.04 $(dec 0.05 30)
  delay "$p.drip.wav" "$p.dripd.wav" 0.03
  mix "$p.pick.wav" -v 1 "$p.up.wav" -v 0.3 "$p.dripd.wav"
  fx "$p.pick.wav" "$p.pick2.wav" gain -3 echo 0.8 0.4 45 0.2
  finish "$p.pick2.wav" ship_pickup -23

  gen "$p.knock.wav" synth 0.12 sine 420/240 synth 0.12 triangle mix 840/480 vol 0.6 fade t 0.001 $(dec 0.12 34)
  noise "$p.slosh.wav" pinknoise 0.22 121 bandpass 900 1q fade q 0.02 0 0.18
  delay "$p.slosh.wav" "$p.sloshd.wav" 0.02
  mix "$p.drop.wav" -v 1 "$p.knock.wav" -v 0.35 "$p.sloshd.wav"
  fx "$p.drop.wav" "$p.drop2.wav" highpass 80 highpass 80 gain -3 echo 0.8 0.4 55 0.2
  finish "$p.drop2.wav" ship_drop -22 limit

  local k parts=()
  for k in 0 1 2; do
    noise "$p.r$k.wav" whitenoise 0.012 $((122 + k)) bandpass $((2600 + k * 400)) 2q $(dec 0.012 30)
    silence "$p.g$k.wav" 0.028
    parts+=("$p.r$k.wav" "$p.g$k.wav")
  done
  cat_ "$p.ratchet.wav" "${parts[@]}"
  noise "$p.swish.wav" pinknoise 0.14 125 bandpass 1400 1q bend 0,500,0.12 fade q 0.04 0 0.1
  mix "$p.turn.wav" -v 1 "$p.ratchet.wav" -v 0.4 "$p.swish.wav"
  fx "$p.turn.wav" "$p.turn2.wav" gain -3 echo 0.8 0.3 35 0.15
  finish "$p.turn2.wav" ship_rotate -23

  gen "$p.b0.wav" synth 0.11 square 233 synth 0.11 sine mix 116.5 vol 0.4 lowpass 1400 fade t 0.003 0 0.03
  gen "$p.b1.wav" synth 0.18 square 185 synth 0.18 sine mix 92.5 vol 0.4 lowpass 1200 fade t 0.003 $(dec 0.18 30)
  silence "$p.bg.wav" 0.03
  cat_ "$p.bonk.wav" "$p.b0.wav" "$p.bg.wav" "$p.b1.wav"
  fx "$p.bonk.wav" "$p.bonk2.wav" gain -3 echo 0.8 0.3 40 0.15
  finish "$p.bonk2.wav" ship_illegal -22
}

# Coins given back when the power-up window is left: the tinkle of coins, falling.
make_coins_refund() {
  local p=refund k
  for k in 0 1 2 3; do
    local f=$((3100 - k * 330))
    tones "$p.t$k.wav" 0.16 "sine:$f:1 sine:$((f * 241 / 100)):0.45 sine:$((f * 393 / 100)):0.2" \
      fade t 0.001 $(dec 0.16 30)
  done
  printf '%s\n' "0 0 0.8" "0.06 1 0.7" "0.12 2 0.65" "0.19 3 0.6" "0.27 3 0.35" |
    scatter "$p.seq.wav" 0.7 2 "$p.t"
  fx "$p.seq.wav" "$p.out.wav" gain -3 echo 0.8 0.5 50 0.15
  finish "$p.out.wav" coins_refund -21
}

# A square chosen for a triple or special attack: two fast digital beeps.
make_target_mark() {
  local p=mark
  gen "$p.beep.wav" synth 0.05 square 1318.5 synth 0.05 sine mix 2637 vol 0.3 lowpass 5000 \
    fade t 0.003 0 0.012
  silence "$p.gap.wav" 0.045
  cat_ "$p.seq.wav" "$p.beep.wav" "$p.gap.wav" "$p.beep.wav"
  fx "$p.seq.wav" "$p.out.wav" gain -3 echo 0.8 0.4 60 0.2
  finish "$p.out.wav" target_mark -22
}

# The radar's sweep: a sonar ping with its echo.
make_radar_beep() {
  local p=radar
  tones "$p.ping.wav" 0.5 "sine:1180:1 sine:2360:0.12 sine:1187:0.5" fade t 0.004 $(dec 0.5 42)
  fx "$p.ping.wav" "$p.out.wav" gain -4 echo 0.8 0.7 160 0.25 320 0.1 pad 0 0.1
  finish "$p.out.wav" radar_beep -17
}

# A power-up ready again after its cooldown: two rising chimes and a sparkle.
make_powerup_restored() {
  local p=restored
  bell "$p.b0.wav" 783.99 0.4 30
  bell "$p.b1.wav" 1174.66 0.65 34
  bell "$p.b2.wav" 2349.32 0.3 30
  delay "$p.b1.wav" "$p.b1d.wav" 0.11
  delay "$p.b2.wav" "$p.b2d.wav" 0.2
  mix "$p.mix.wav" -v 0.8 "$p.b0.wav" -v 1 "$p.b1d.wav" -v 0.3 "$p.b2d.wav"
  fx "$p.mix.wav" "$p.out.wav" gain -4 echo 0.8 0.5 90 0.2
  finish "$p.out.wav" powerup_restored -19
}

# The camera zooming onto the board: a rising whoosh.
make_zoom() {
  local p=zoom len=0.65
  noise "$p.air.wav" pinknoise "$len" 100 bandpass 500 1.2q bend 0.05,1700,0.5 \
    fade q 0.35 0 0.28
  gen "$p.tone.wav" synth "$len" sine 220/640 vol 0.5 fade q 0.3 0 0.3
  mix "$p.out.wav" -v 1 "$p.air.wav" -v 0.12 "$p.tone.wav"
  finish "$p.out.wav" zoom -21
}

# The reticle locking on: a light catch, then a heavy "ka-chunk" that rings briefly.
make_zoom_lock() {
  local p=lock
  noise "$p.c0.wav" whitenoise 0.012 101 bandpass 3500 1.5q $(dec 0.012 30)
  tones "$p.ring0.wav" 0.06 "sine:2900:1 sine:4130:0.6" $(dec 0.06 36)
  mix "$p.catch.wav" -v 1 "$p.c0.wav" -v 0.4 "$p.ring0.wav"
  noise "$p.c1.wav" whitenoise 0.02 102 bandpass 2200 1q $(dec 0.02 30)
  gen "$p.thunk.wav" synth 0.16 sine 170/85 $(dec 0.16 32) fade t 0.002
  tones "$p.ring1.wav" 0.25 "sine:1810:1 sine:2655:0.7 sine:3990:0.3" $(dec 0.25 38)
  mix "$p.chunk.wav" -v 0.9 "$p.c1.wav" -v 0.45 "$p.thunk.wav" -v 0.4 "$p.ring1.wav"
  delay "$p.chunk.wav" "$p.chunkd.wav" 0.075
  mix "$p.mix.wav" -v 0.6 "$p.catch.wav" -v 1 "$p.chunkd.wav"
  fx "$p.mix.wav" "$p.out.wav" gain -4 echo 0.8 0.4 40 0.2
  finish "$p.out.wav" zoom_lock -22 limit
}

# The power-up store's gate: the motor winding it, the clank of the bolts, the hiss of air.
make_gate() {
  local p=gate
  gen "$p.motor.wav" synth 1.2 sawtooth 72 synth 1.2 sawtooth mix 144.5 vol 0.4 \
    bend 0,200,0.3 tremolo 11 60 bandpass 600 0.8q fade q 0.12 0 0.25
  noise "$p.tooth0.wav" whitenoise 0.008 110 bandpass 2600 2q $(dec 0.008 30)
  awk 'BEGIN { for (t = 0.1; t < 1.0; t += 0.071) printf "%.3f 0 %.2f\n", t, 0.5 + 0.3 * (t < 0.3 ? t / 0.3 : 1) }' |
    scatter "$p.teeth.wav" 1.2 1 "$p.tooth"
  mix "$p.mech.wav" -v 1 "$p.motor.wav" -v 0.35 "$p.teeth.wav"
  finish "$p.mech.wav" gate_mechanic -23

  gen "$p.p0.wav" synth 0.7 sine 181 $(dec 0.7 34)
  gen "$p.p1.wav" synth 0.5 sine 437 $(dec 0.5 36)
  gen "$p.p2.wav" synth 0.35 sine 913 $(dec 0.35 38)
  gen "$p.p3.wav" synth 0.25 sine 1506 $(dec 0.25 40)
  gen "$p.p4.wav" synth 0.15 sine 2243 $(dec 0.15 40)
  noise "$p.hit.wav" whitenoise 0.03 111 highpass 1000 $(dec 0.03 36)
  gen "$p.thump.wav" synth 0.2 sine 95/48 $(dec 0.2 30) fade t 0.002
  mix "$p.clank.wav" -v 0.5 "$p.p0.wav" -v 0.45 "$p.p1.wav" -v 0.35 "$p.p2.wav" -v 0.25 "$p.p3.wav" \
    -v 0.18 "$p.p4.wav" -v 0.7 "$p.hit.wav" -v 0.8 "$p.thump.wav"
  fx "$p.clank.wav" "$p.clank2.wav" gain -4 echo 0.8 0.5 55 0.2 pad 0 0.05
  finish "$p.clank2.wav" gate_clank -20 limit

  noise "$p.hiss.wav" whitenoise 0.85 112 highpass 2500 lowpass 9000 fade t 0.01 $(dec 0.85 36)
  noise "$p.puff.wav" pinknoise 0.4 113 bandpass 1200 1q fade t 0.005 $(dec 0.4 30)
  mix "$p.air.wav" -v 1 "$p.hiss.wav" -v 0.5 "$p.puff.wav"
  finish "$p.air.wav" gate_air -23
}

# The rating window: the medal rising (a sweep and a bright chord) and each star (a sparkle).
make_rate() {
  local p=rate
  gen "$p.sweep.wav" synth 0.4 sine 400/1600 synth 0.4 triangle mix 800/3200 vol 0.4 \
    fade q 0.2 0 0.15
  bell "$p.c0.wav" 1046.5 0.7 34
  bell "$p.c1.wav" 1318.5 0.7 34
  bell "$p.c2.wav" 1568 0.7 34
  mix "$p.chord.wav" -v 1 "$p.c0.wav" -v 0.8 "$p.c1.wav" -v 0.8 "$p.c2.wav"
  delay "$p.chord.wav" "$p.chordd.wav" 0.32
  mix "$p.medal.wav" -v 0.5 "$p.sweep.wav" -v 1 "$p.chordd.wav"
  fx "$p.medal.wav" "$p.medal2.wav" gain -4 echo 0.8 0.5 90 0.2
  finish "$p.medal2.wav" medal_up -19

  for k in 0 1 2 3; do bell "$p.s$k.wav" "$((2600 + k * 450))" 0.18 30; done
  bell "$p.s4.wav" 1975.5 0.45 34
  printf '%s\n' "0 4 1" "0.03 0 0.5" "0.07 2 0.4" "0.1 1 0.35" "0.14 3 0.3" "0.19 2 0.2" |
    scatter "$p.star.wav" 0.6 3 "$p.s"
  fx "$p.star.wav" "$p.star2.wav" gain -3 echo 0.8 0.5 70 0.2
  finish "$p.star2.wav" star -20
}

# The HUD's fire, looping for as long as a ship burns: a low roar that breathes, a hiss,
# and crackles and pops. Every layer joins up at the loop point.
make_fire_loop() {
  local p=fire len=4 x=0.5
  noise "$p.roar.wav" brownnoise "$(calc "$len + $x")" 120 highpass 70 lowpass 420 lowpass 420 \
    tremolo 0.75 25
  noise "$p.hiss.wav" pinknoise "$(calc "$len + $x")" 121 bandpass 1600 0.6q tremolo 1.25 30
  loopify "$p.roar.wav" "$p.roar_l.wav" "$len" "$x"
  loopify "$p.hiss.wav" "$p.hiss_l.wav" "$len" "$x"
  for k in 0 1 2 3 4 5; do
    local d
    d=$(calc "0.004 + $k * 0.002")
    noise "$p.cr$k.wav" whitenoise "$d" $((122 + k)) bandpass $((1400 + k * 650)) 1.5q $(dec "$d" 24)
  done
  for k in 0 1; do
    noise "$p.pop$k.wav" whitenoise 0.03 $((130 + k)) lowpass $((900 + k * 500)) $(dec 0.03 30)
  done
  # crackles keep clear of the loop point, so that they need no cross-fade
  rand_events 31337 70 0.01 "$(calc "$len - 0.03")" 6 0.15 1 | scatter "$p.crackle.wav" "$len" 2 "$p.cr"
  rand_events 4711 12 0.05 "$(calc "$len - 0.06")" 2 0.4 1 | scatter "$p.pops.wav" "$len" 1 "$p.pop"
  mix "$p.mix.wav" -v 0.8 "$p.roar_l.wav" -v 0.45 "$p.hiss_l.wav" -v 0.9 "$p.crackle.wav" -v 0.5 "$p.pops.wav"
  finish "$p.mix.wav" fire_loop -30 loop
}

# ---------------------------------------------------------------------------------------
# Instruments for the jingles and the music. Each renders one note (or chord) of LEN
# seconds into OUT; FREQS are in Hz.

inst_bass() { # soft round bass with a little bite at the start
  local out=$1 len=$2 f=$3
  gen "$out" synth "$len" triangle "$f" synth "$len" square mix "$f" vol 0.45 lowpass 650 lowpass 900 \
    fade t 0.004 $(dec "$len" 14)
}
inst_pluck() { # harp-like plucked string
  local out=$1 len=$2 f=$3
  # sox plucks only at 44.1-48 kHz; the output side brings it down to our rate
  sx -r 44100 -c 1 -n "${W[@]}" "$out" synth "$len" pluck "$f" 0 0 55 25 85 vol 0.6 lowpass 4200 \
    fade t 0.002 0 0.03
}
inst_keys() { # electric-piano chord: sine tones with a bell-like tine that fades first
  local out=$1 len=$2 list="" f
  shift 2
  for f in "$@"; do list+="sine:$f:1 sine:$(calc "$f * 2.001"):0.25 sine:$(calc "$f * 3.98"):0.06 "; done
  tones "$out" "$len" "$list" tremolo 4.5 12 fade t 0.005 $(dec "$len" 22)
}
inst_pad() { # warm pad: detuned saws, filtered dark, slow to rise and fall
  local out=$1 len=$2 list="" f
  shift 2
  for f in "$@"; do list+="sawtooth:$f:1 sawtooth:$(calc "$f * 1.006"):0.8 sawtooth:$(calc "$f * 0.995"):0.6 "; done
  tones "$out" "$len" "$list" lowpass 1100 lowpass 1400 fade q 0.18 0 0.35
}
inst_lead() { # breathy whistle-like lead with a gentle vibrato
  local out=$1 len=$2 f=$3
  gen "$out" synth "$len" sine "$f" synth "$len" triangle mix "$f" vol 0.5 bend -f 50 0.12,18,0.08 \
    tremolo 5.5 10 lowpass 3000 fade t 0.025 0 0.06 $(dec "$len" 8)
}
inst_brass() { # bright brass for fanfares
  local out=$1 len=$2 f=$3
  gen "$out" synth "$len" sawtooth "$f" synth "$len" sawtooth mix "$(calc "$f * 1.004")" vol 0.4 \
    lowpass 2400 lowpass 3200 tremolo 5.5 8 fade t 0.02 0 0.08 $(dec "$len" 10)
}
inst_bell() { # glockenspiel
  bell "$1" "$3" "$2" 32
}
inst_kick() {
  local out=$1
  gen "$out.b.wav" synth 0.32 sine 125/44 $(dec 0.32 30) fade t 0.001
  noise "$out.c.wav" whitenoise 0.006 140 lowpass 3000 $(dec 0.006 20)
  mix "$out" -v 1 "$out.b.wav" -v 0.25 "$out.c.wav"
}
inst_snare() { # a soft snare, closer to a rim and clap than a crack
  local out=$1
  noise "$out.n.wav" whitenoise 0.17 141 bandpass 2300 0.8q $(dec 0.17 32)
  gen "$out.b.wav" synth 0.08 sine 190/160 $(dec 0.08 30) fade t 0.001
  mix "$out" -v 1 "$out.n.wav" -v 0.6 "$out.b.wav"
}
inst_hat() {
  noise "$1" whitenoise 0.045 142 highpass 7000 $(dec 0.045 30)
}
inst_openhat() {
  noise "$1" whitenoise 0.3 143 highpass 6500 $(dec 0.3 30)
}
inst_shaker() {
  noise "$1" whitenoise 0.07 144 bandpass 6000 1q fade q 0.025 0 0.045
}
inst_crash() {
  noise "$1" whitenoise 1.8 145 highpass 3500 lowpass 9000 fade t 0.002 $(dec 1.8 34)
}
inst_tom() { # low tom / timpani
  local out=$1 len=${2:-0.5} f=${3:-110}
  gen "$out.b.wav" synth "$len" sine "$f/$(calc "$f * 0.66")" $(dec "$len" 28) fade t 0.002
  noise "$out.n.wav" pinknoise 0.08 146 lowpass 1500 $(dec 0.08 30)
  mix "$out" -v 1 "$out.b.wav" -v 0.4 "$out.n.wav"
}

# perform NAME TOTAL_SAMPLES < score: renders a score into one mono track per instrument,
# NAME.<instrument>.wav, each TOTAL_SAMPLES long. Score lines: "INSTRUMENT START_SAMPLE
# LEN_SAMPLES GAIN FREQ...". Notes are rendered once per (instrument, length, pitches)
# and reused. Instruments listed in LANES below may ring into each other.
declare -A LANES=([pad]=2 [pluck]=2 [keys]=2 [bell]=2 [crash]=1 [brass]=2)
perform() {
  local name=$1 total=$2 inst start len gain key file
  local -A events=()
  while read -r inst start len gain freqs; do
    [ -n "$inst" ] || continue
    key="$inst-$len-${freqs// /_}"
    file="note.$key.wav"
    if [ ! -f "$file" ]; then
      # shellcheck disable=SC2086
      "inst_$inst" "$file" "$(calc "$len / $RATE")" $freqs
    fi
    events[$inst]+="$start $file $gain"$'\n'
  done
  for inst in "${!events[@]}"; do
    printf '%s' "${events[$inst]}" | sort -n | place "$name.$inst.wav" "$total" "${LANES[$inst]:-1}"
  done
}
# mixdown OUT TRACKS...: TRACK is "FILE GAIN PAN" with PAN from -1 (left) to 1 (right);
# the stereo sum keeps the balance and stays under full scale
mixdown() {
  local out=$1 l=() r=() sum t f g pan
  shift
  sum=$(printf '%s\n' "$@" | awk '{ p = $3; gl = $2 * (p > 0 ? 1 - p : 1); gr = $2 * (p < 0 ? 1 + p : 1)
    sl += gl; sr += gr } END { m = (sl > sr ? sl : sr); print (m > 0.9 ? m / 0.9 : 1) }')
  for t in "$@"; do
    read -r f g pan <<<"$t"
    l+=(-v "$(awk -v g="$g" -v p="$pan" -v s="$sum" 'BEGIN { print g * (p > 0 ? 1 - p : 1) / s }')" "$f")
    r+=(-v "$(awk -v g="$g" -v p="$pan" -v s="$sum" 'BEGIN { print g * (p < 0 ? 1 + p : 1) / s }')" "$f")
  done
  mixraw "$out.L.wav" "${l[@]}"
  mixraw "$out.R.wav" "${r[@]}"
  sx -M "$out.L.wav" "$out.R.wav" "${W2[@]}" "$out"
}
# wrap IN OUT SAMPLES: a seamless loop of SAMPLES out of IN (longer, ending in the decay of
# the last notes): what rings on past the end is laid over the start, so the loop sounds
# the same as the piece going round
wrap() {
  local in=$1 out=$2 n=$3
  sx "$in" "${W2[@]}" "$in.a.wav" trim 0 "${n}s"
  sx "$in" "${W2[@]}" "$in.b.wav" trim "${n}s"
  sx -m -v 1 "$in.a.wav" -v 1 "$in.b.wav" "${W2[@]}" "$out" trim 0 "${n}s"
}

# Shared by the scores: note names to Hz and one event line per note.
SCORE_LIB='
function hz(n,   l, i, s, o) {
  l = substr(n, 1, 1); i = 2; s = 0
  if (substr(n, 2, 1) == "#") { s = 1; i = 3 } else if (substr(n, 2, 1) == "b") { s = -1; i = 3 }
  o = substr(n, i) + 0
  s += (l == "C" ? -9 : l == "D" ? -7 : l == "E" ? -5 : l == "F" ? -4 : l == "G" ? -2 : l == "A" ? 0 : 2)
  return sprintf("%.3f", 440 * 2 ^ ((s + 12 * (o - 4)) / 12))
}
function semis(f, k) { return sprintf("%.3f", f * 2 ^ (k / 12)) }
# ev(instrument, bar, sixteenth, length in sixteenths, gain, pitches as Hz separated by spaces)
function ev(inst, bar, step, len, gain, freqs) {
  printf "%s %d %d %.3f %s\n", inst, bar * BAR + step * S16, len * S16, gain, freqs
}
'

# The match music: a calm, light loop in A minor, 16 bars at 110 beats a minute (34.8 s).
# Bars 1-4 pad, bass and a soft beat; 5-8 add the harp arpeggio and the full beat; 9-16
# bring the melody over a second progression that turns back to the start.
make_music_game() {
  local p=mg_music s16=3000 bars=16
  local bar=$((s16 * 16)) total=$((s16 * 16 * bars))
  awk -v S16="$s16" -v BAR="$bar" "$SCORE_LIB"'
  BEGIN {
    split("A2 F2 C3 G2 A2 F2 C3 G2 F2 G2 E2 A2 D3 F2 G2 E2", root, " ")
    split("A3,C4,E4 F3,A3,C4 G3,C4,E4 G3,B3,D4 A3,C4,E4 F3,A3,C4 G3,C4,E4 G3,B3,D4 " \
          "F3,A3,C4 G3,B3,D4 G3,B3,E4 A3,C4,E4 F3,A3,D4 F3,A3,C4 G3,B3,D4 G#3,B3,E4", chord, " ")
    # melody of bars 9-16: note:start:length in sixteenths
    split("C5:0:6,A4:6:2,C5:8:4,D5:12:4 E5:0:6,D5:6:2,B4:8:8 G4:0:4,B4:4:4,E5:8:6,D5:14:2 " \
          "C5:0:8,B4:8:4,A4:12:4 F5:0:6,E5:6:2,D5:8:4,A4:12:4 C5:0:6,D5:6:2,C5:8:4,A4:12:4 " \
          "B4:0:6,C5:6:2,D5:8:8 E5:0:6,D5:6:2,B4:8:4,G#4:12:4", mel, " ")
    split("0 6 8 11 12 14", bstep, " "); split("5 2 3 1 2 2", blen, " "); split("0 0 7 0 12 7", bint, " ")
    split("1 2 3 4 3 2 1 2", arp, " ")
    for (b = 0; b < 16; b++) {
      n = split(chord[b + 1], c, ","); f = ""
      for (i = 1; i <= n; i++) { c[i] = hz(c[i]); f = f " " c[i] }
      c[4] = semis(c[1], 12)
      ev("pad", b, 0, 20, (b < 4 ? 0.55 : 0.45), f)
      r = hz(root[b + 1])
      for (i = 1; i <= 6; i++) ev("bass", b, bstep[i], blen[i], (i == 1 ? 1 : 0.8), semis(r, bint[i]))
      if (b >= 4) for (i = 0; i < 8; i++) ev("pluck", b, i * 2, 4, (i % 2 ? 0.6 : 0.8), semis(c[arp[i + 1]], 12))
      if (b >= 8) {
        n = split(mel[b - 7], m, ",")
        for (i = 1; i <= n; i++) { split(m[i], x, ":"); ev("lead", b, x[2], x[3], 0.9, hz(x[1])) }
      }
      # the beat
      ev("kick", b, 0, 4, 1, ""); ev("kick", b, 8, 4, 0.9, "")
      if (b >= 4 && b % 2 == 1) ev("kick", b, 10, 2, 0.6, "")
      for (i = 0; i < 8; i++) {
        if (b < 4) ev("shaker", b, i * 2, 2, (i % 2 ? 0.7 : 0.4), "")
        else if (!(i == 7 && b % 4 == 3)) ev("hat", b, i * 2, 2, (i % 2 ? 0.75 : 0.45), "")
      }
      if (b >= 4 && b % 4 == 3) ev("openhat", b, 14, 2, 0.6, "")
      if (b >= 4) { ev("snare", b, 4, 4, 0.9, ""); ev("snare", b, 12, 4, 0.9, "") }
      if (b == 15) for (i = 13; i < 16; i++) ev("snare", b, i, 1, 0.35 + 0.15 * (i - 13), "")
      if (b == 7) { ev("tom", b, 13, 1, 0.7, ""); ev("tom", b, 14, 2, 0.8, "") }
      if (b == 8) ev("crash", b, 0, 16, 0.7, "")
    }
  }' > "$p.score"
  perform "$p" $((total + bar)) < "$p.score"
  mixdown "$p.dry.wav" "$p.pad.wav 1.4 0" "$p.bass.wav 0.75 0" "$p.pluck.wav 0.6 0.35" \
    "$p.lead.wav 0.42 -0.2" "$p.kick.wav 0.55 0" "$p.snare.wav 0.7 0.1" "$p.hat.wav 0.6 -0.4" \
    "$p.openhat.wav 0.4 -0.4" "$p.shaker.wav 0.6 0.3" "$p.tom.wav 0.5 0.2" "$p.crash.wav 0.5 0.3"
  sx "$p.dry.wav" "${W2[@]}" "$p.wet.wav" gain -n -6 reverb 40 50 80 100 8 -4
  wrap "$p.wet.wav" "$p.loop.wav" "$total"
  finish "$p.loop.wav" music_game -18 loop
}

# The menu music: an easy-going loop in F major, 8 bars at 88 beats a minute (21.8 s):
# electric piano chords, a walking bass, a glockenspiel tune and brushed percussion.
make_music_menu() {
  local p=mm_music s16=3750 bars=8
  local bar=$((s16 * 16)) total=$((s16 * 16 * bars))
  awk -v S16="$s16" -v BAR="$bar" "$SCORE_LIB"'
  BEGIN {
    split("F2 A2 Bb2 C3 F2 D3 Bb2 C3", root, " ")
    split("A3,C4,F4 A3,C4,E4 Bb3,D4,F4 Bb3,C4,E4 A3,C4,F4 A3,D4,F4 Bb3,D4,F4 G3,C4,E4", chord, " ")
    split("A5:0:6,G5:6:2,F5:8:4,C5:12:4 E5:0:8,A5:8:4,G5:12:4 F5:0:6,D5:6:2,Bb4:8:8 " \
          "C5:0:4,E5:4:4,G5:8:8 A5:0:6,G5:6:2,F5:8:4,A5:12:4 D6:0:8,C6:8:4,A5:12:4 " \
          "Bb5:0:6,A5:6:2,F5:8:8 G5:0:8,E5:8:8", mel, " ")
    for (b = 0; b < 8; b++) {
      n = split(chord[b + 1], c, ","); f = ""
      for (i = 1; i <= n; i++) f = f " " hz(c[i])
      ev("keys", b, 0, 6, 0.9, f); ev("keys", b, 6, 3, 0.6, f); ev("keys", b, 12, 4, 0.7, f)
      r = hz(root[b + 1])
      ev("bass", b, 0, 6, 1, r); ev("bass", b, 6, 2, 0.7, r); ev("bass", b, 8, 6, 0.9, semis(r, 7))
      ev("bass", b, 14, 2, 0.7, semis(r, (b % 2 ? 10 : 12)))
      n = split(mel[b + 1], m, ",")
      for (i = 1; i <= n; i++) { split(m[i], x, ":"); ev("bell", b, x[2], x[3] + 4, 0.8, hz(x[1])) }
      ev("kick", b, 0, 4, 0.9, ""); ev("kick", b, 10, 2, 0.5, ""); ev("kick", b, 8, 2, 0.7, "")
      ev("snare", b, 12, 4, 0.5, "")
      for (i = 0; i < 8; i++) ev("shaker", b, i * 2, 2, (i % 2 ? 0.8 : 0.45), "")
    }
  }' > "$p.score"
  perform "$p" $((total + bar)) < "$p.score"
  mixdown "$p.dry.wav" "$p.keys.wav 0.9 -0.25" "$p.bass.wav 0.7 0" "$p.bell.wav 0.7 0.25" \
    "$p.kick.wav 0.45 0" "$p.snare.wav 0.45 0.15" "$p.shaker.wav 0.6 -0.3"
  sx "$p.dry.wav" "${W2[@]}" "$p.wet.wav" gain -n -6 reverb 50 50 90 100 10 -3
  wrap "$p.wet.wav" "$p.loop.wav" "$total"
  finish "$p.loop.wav" music_menu -21 loop
}

inst_horn() { # a soft, muted horn for the sad ending
  local out=$1 len=$2 f=$3
  gen "$out" synth "$len" sawtooth "$f" synth "$len" triangle mix "$f" vol 0.45 lowpass 1100 \
    lowpass 1500 tremolo 5 14 fade t 0.05 0 0.12 $(dec "$len" 8)
}
inst_strings() { # tremolo strings: detuned saws, bowed quickly
  local out=$1 len=$2 list="" f
  shift 2
  for f in "$@"; do list+="sawtooth:$f:1 sawtooth:$(calc "$f * 1.005"):0.8 "; done
  tones "$out" "$len" "$list" lowpass 2200 tremolo 8 35 fade q 0.5 0 0.4
}
inst_bigtom() { inst_tom "$1" 0.9 82; }

# jingle NAME SECONDS LOUDNESS "TRACK GAIN" ... < score: a short mono piece
jingle() {
  local name=$1 len=$2 loud=$3 p=$1 total
  shift 3
  total=$(awk -v l="$len" -v r="$RATE" 'BEGIN { printf "%d", l * r }')
  perform "$p" "$total"
  local args=() t
  for t in "$@"; do read -r f g <<<"$t"; args+=(-v "$g" "$p.$f.wav"); done
  mix "$p.dry.wav" "${args[@]}"
  fx "$p.dry.wav" "$p.wet.wav" gain -4 reverb 50 50 80 0 10 -3 fade t 0 0 0.6
  finish "$p.wet.wav" "$name" "$loud"
}

# The win: a rising brass fanfare over timpani, a snare roll into the last chord, a crash.
make_win_jingle() {
  awk -v S16=2205 -v BAR=35280 "$SCORE_LIB"'
  BEGIN {
    split("C5:0:2 E5:2:2 G5:4:2 C6:6:4 A5:10:2 B5:12:2 C6:14:22", mel, " ")
    for (i = 1; i <= 7; i++) { split(mel[i], x, ":"); ev("brass", 0, x[2], x[3], 1, hz(x[1]))
      ev("bell", 0, x[2], x[3] + 4, 0.5, semis(hz(x[1]), 12)) }
    ev("brass", 0, 14, 22, 0.7, hz("G5")); ev("brass", 0, 14, 22, 0.7, hz("E5"))
    ev("pad", 0, 14, 24, 0.9, hz("C4") " " hz("E4") " " hz("G4") " " hz("C5"))
    ev("bass", 0, 0, 6, 1, hz("C3")); ev("bass", 0, 6, 4, 0.9, hz("G2")); ev("bass", 0, 10, 4, 0.9, hz("G2"))
    ev("bass", 0, 14, 22, 1, hz("C3"))
    ev("tom", 0, 0, 4, 0.9, ""); ev("tom", 0, 6, 4, 0.9, ""); ev("bigtom", 0, 14, 9, 1, "")
    for (s = 10; s < 14; s += 0.5) ev("snare", 0, s, 0.5, 0.3 + 0.1 * (s - 10), "")
    ev("crash", 0, 14, 20, 1, "")
  }' | jingle win_jingle 4.4 -18 "brass 2" "bell 0.6" "pad 0.7" "bass 0.6" "tom 0.7" \
    "bigtom 0.8" "snare 0.35" "crash 0.3"
}

# The loss: a muted horn sinking by semitones onto A minor, without mocking the player.
make_lose_jingle() {
  awk -v S16=3308 -v BAR=52920 "$SCORE_LIB"'
  BEGIN {
    split("C5:0:4 B4:4:4 Bb4:8:4 A4:12:14", mel, " ")
    for (i = 1; i <= 4; i++) { split(mel[i], x, ":"); ev("horn", 0, x[2], x[3], 1, hz(x[1])) }
    ev("pad", 0, 0, 12, 0.8, hz("F3") " " hz("A3") " " hz("C4"))
    ev("pad", 0, 12, 14, 0.9, hz("E3") " " hz("A3") " " hz("C4"))
    ev("bass", 0, 0, 12, 0.9, hz("F2")); ev("bass", 0, 12, 14, 1, hz("A2"))
    ev("bell", 0, 12, 10, 0.5, hz("E5"))
  }' | jingle lose_jingle 3.9 -18 "horn 1" "pad 0.9" "bass 0.6" "bell 0.3"
}

# The app's start: a harp sweeping up over a warm chord, a bell on top, the sea breathing.
make_splash_jingle() {
  local p=splash_jingle
  awk -v S16=2205 -v BAR=35280 "$SCORE_LIB"'
  BEGIN {
    split("D4 E4 F#4 A4 B4 D5 E5 F#5 A5 B5 D6", g, " ")
    for (i = 1; i <= 11; i++) ev("pluck", 0, (i - 1) * 0.45, 12, 0.55 + 0.04 * i, hz(g[i]))
    ev("pad", 0, 0, 26, 0.8, hz("D3") " " hz("A3") " " hz("D4") " " hz("F#4"))
    ev("bass", 0, 0, 24, 0.8, hz("D2"))
    ev("bell", 0, 5, 18, 1, hz("A5")); ev("bell", 0, 5.3, 18, 0.8, hz("D6")); ev("bell", 0, 5.6, 18, 0.7, hz("F#6"))
  }' > "$p.score"
  LANES[pluck]=11 # every string of the sweep rings on
  perform "$p" "$((RATE * 3))" < "$p.score"
  LANES[pluck]=2
  noise "$p.sea.wav" pinknoise 3 150 lowpass 700 highpass 80 fade q 1.2 0 1.6
  mix "$p.dry.wav" -v 6 "$p.pluck.wav" -v 1 "$p.pad.wav" -v 0.35 "$p.bass.wav" -v 0.9 "$p.bell.wav" \
    -v 0.3 "$p.sea.wav"
  fx "$p.dry.wav" "$p.wet.wav" gain -4 reverb 60 40 100 0 15 -2 fade t 0 0 0.8
  finish "$p.wet.wav" splash_jingle -17
}

# The power-up's theme, under the zoom and the announcer: "dum, dum, DUM", a brass stab
# and trembling strings.
make_powerup_music() {
  awk -v S16=2756 -v BAR=44100 "$SCORE_LIB"'
  BEGIN {
    ev("tom", 0, 0, 3, 0.8, ""); ev("tom", 0, 3, 3, 0.85, ""); ev("bigtom", 0, 6, 8, 1, "")
    ev("brass", 0, 6, 6, 1, hz("D4") " "); ev("brass", 0, 6, 6, 0.8, hz("F4")); ev("brass", 0, 6, 6, 0.8, hz("A4"))
    ev("bass", 0, 6, 14, 1, hz("D2"))
    ev("strings", 0, 6, 16, 1, hz("D3") " " hz("A3") " " hz("D4") " " hz("F4"))
    ev("crash", 0, 6, 16, 0.8, "")
  }' | jingle powerup_music 3.3 -22 "tom 0.8" "bigtom 1" "brass 1.4" "bass 0.5" "strings 0.45" \
    "crash 0.25"
}

# ---------------------------------------------------------------------------------------
# Voices. The lines are shuffled and played whatever the power-up is, so none of them
# names a particular one.

# speak OUT VOICE SPEED PITCH TEXT: espeak-ng's voice, trimmed of its leading and trailing
# silence
speak() {
  local out=$1 voice=$2 speed=$3 pitch=$4 text=$5
  espeak-ng -v "$voice" -s "$speed" -p "$pitch" -w "$out.raw.wav" "$text"
  sx "$out.raw.wav" "${W[@]}" "$out" silence 1 0.01 1% reverse silence 1 0.01 1% reverse
}

# The announcer of a power-up: a deep voice through a loudspeaker: band-limited, a little
# driven, with the ring of a big space.
announcer() {
  local name=$1 text=$2 p=$1
  speak "$p.v.wav" en-us+m3 135 28 "$text"
  fx "$p.v.wav" "$p.pa.wav" highpass 280 highpass 280 lowpass 3600 lowpass 3600 equalizer 1500 1q 5 \
    gain -n -6 overdrive 8 compand 0.005,0.15 6:-50,-40,-25,-12,0,-4 -7 gain -n -6 \
    reverb 35 60 70 0 20 -6 pad 0.03 0.1
  finish "$p.pa.wav" "$name" -15
}
make_voice_powerup() {
  announcer voice_powerup_0 "Special attack!"
  announcer voice_powerup_1 "Weapon armed!"
  announcer voice_powerup_2 "Choose your target!"
}

# A pilot's confirmation over the radio: narrow and crunchy, with a hiss under the words,
# the squelch opening before and closing after, and the radio's short beep at the end.
radio() {
  local name=$1 text=$2 s=$3 p=$1 len
  speak "$p.v.wav" en-us+m1 160 42 "$text"
  fx "$p.v.wav" "$p.r.wav" highpass 450 highpass 450 lowpass 2900 lowpass 2900 equalizer 1800 1q 6 \
    gain -n -6 overdrive 14 compand 0.003,0.1 6:-50,-40,-25,-10,0,-3 -7 gain -n -4
  len=$(soxi -D "$p.r.wav")
  noise "$p.hiss.wav" whitenoise "$(calc "$len + 0.16")" "$s" bandpass 2000 0.7q
  noise "$p.sq0.wav" whitenoise 0.07 $((s + 1)) bandpass 2500 0.8q fade t 0.002 0 0.03
  noise "$p.sq1.wav" whitenoise 0.13 $((s + 2)) bandpass 2200 0.8q fade t 0.002 0 0.09
  gen "$p.beep.wav" synth 0.07 sine 1250 vol 0.5 fade t 0.004 0 0.01
  delay "$p.r.wav" "$p.rd.wav" 0.07
  delay "$p.sq1.wav" "$p.sq1d.wav" "$(calc "$len + 0.07")"
  delay "$p.beep.wav" "$p.beepd.wav" "$(calc "$len + 0.1")"
  mix "$p.mix.wav" -v 1 "$p.rd.wav" -v 0.05 "$p.hiss.wav" -v 0.25 "$p.sq0.wav" -v 0.25 "$p.sq1d.wav" \
    -v 0.2 "$p.beepd.wav"
  finish "$p.mix.wav" "$name" -15
}
make_voice_confirm() {
  radio voice_confirm_0 "Target locked!" 160
  radio voice_confirm_1 "Fire!" 163
  radio voice_confirm_2 "Confirmed!" 166
}

# ---------------------------------------------------------------------------------------
ALL=(explosion explosion_atomic sink splash plane drone seagull machine_gun alarm click popup
  alert select coins coins_refund powerup_add placement target_mark radar_beep powerup_restored zoom zoom_lock gate rate
  fire_loop win_jingle lose_jingle splash_jingle powerup_music music_game music_menu
  voice_powerup voice_confirm)
if [ $# -eq 0 ]; then set -- "${ALL[@]}"; fi
for name in "$@"; do
  if ! declare -F "make_$name" >/dev/null; then
    echo "make_sounds: no sound group '$name'; groups: ${ALL[*]}" >&2
    exit 2
  fi
done
echo "Writing into $OUT:"
for name in "$@"; do "make_$name"; done
