#!/usr/bin/env bash
# Measures every sound in assets/sound/ and fails on what a player would hear as a fault:
# a wrong format, clipping, a DC offset, a one-shot sound that starts or stops with a
# click, a loop whose end does not join its start, a folder grown past its budget.
# Usage: tools/sound/check_sounds.sh [DIR]      Needs: sox.
set -euo pipefail
DIR=${1:-$(cd "$(dirname "$0")/../.." && pwd)/assets/sound}
BUDGET_KB=8192
declare -A MUSIC_BARS=([music_game]=16 [music_menu]=8)
fail=0
db() { awk -v a="$1" 'BEGIN { if (a <= 0) print "-inf"; else printf "%.1f", 20 * log(a) / log(10) }'; }
# peak FILE [EFFECT...], rms FILE [EFFECT...]: of the whole file or of a trimmed part
peak() { local f=$1; shift; sox "$f" -n "$@" stat 2>&1 | awk '/Maximum amplitude/ { mx = $3 } /Minimum amplitude/ { mn = -$3 } END { print (mx > mn ? mx : mn) }'; }
rms() { local f=$1; shift; sox "$f" -n "$@" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }

printf '%-20s %3s %6s %7s %7s %7s %7s  %s\n' file ch secs peak rms start end notes
echo '(dBFS; start/end: first two samples and last millisecond of a sound, or the 0.2 s on each side of a loop'"'"'s join)'
for f in "$DIR"/*.wav; do
  name=$(basename "$f" .wav)
  ch=$(soxi -c "$f"); rate=$(soxi -r "$f"); bits=$(soxi -b "$f"); enc=$(soxi -e "$f")
  secs=$(soxi -D "$f"); notes=""
  [ "$rate" = 22050 ] && [ "$bits" = 16 ] && [ "$enc" = "Signed Integer PCM" ] || { notes+=" FORMAT($rate/$bits/$enc)"; fail=1; }
  case $name in music_*) ;; *) [ "$ch" = 1 ] || { notes+=" NOT-MONO"; fail=1; } ;; esac
  p=$(peak "$f"); r=$(rms "$f")
  if awk -v p="$p" 'BEGIN { exit !(p >= 0.999) }'; then notes+=" CLIPPED"; fail=1; fi
  # a DC offset wastes headroom and thumps when the sound starts and stops
  mean=$(sox "$f" -n stat 2>&1 | awk '/Mean +amplitude/ { print ($3 < 0 ? -$3 : $3) }')
  if awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }'; then notes+=" DC-OFFSET($mean)"; fail=1; fi
  n=$(soxi -s "$f")
  case $name in
    *_loop | music_*)
      # A loop joins up when its last moment flows into its first: the step from the last
      # sample to the first is no bigger than the biggest step inside the file, and the
      # loudness just before and just after the join is about the same.
      s=$(rms "$f" trim 0 0.2); e=$(rms "$f" trim "$((n - 4410))s")
      ratio=$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.2f", (s > e ? s / e : e / s) }')
      step=$(sox "$f" -t dat - trim "$((n - 1))s" | awk 'NF && $1 !~ /^;/ { for (i = 2; i <= NF; i++) print $i }' | paste -sd' ')
      first=$(sox "$f" -t dat - trim 0 1s | awk 'NF && $1 !~ /^;/ { for (i = 2; i <= NF; i++) print $i }' | paste -sd' ')
      maxd=$(sox "$f" -n stat 2>&1 | awk '/Maximum delta/ { print $3 }')
      jump=$(awk -v a="$step" -v b="$first" 'BEGIN { na = split(a, x, " "); split(b, y, " ");
        for (i = 1; i <= na; i++) { d = x[i] - y[i]; if (d < 0) d = -d; if (d > m) m = d } printf "%.4f", m }')
      st=$(db "$s"); en=$(db "$e")
      # music changes loudness at its bar lines anyway (a downbeat after a quiet last beat):
      # its join may differ as much as the most different bar line inside the piece
      limit=2
      bars=${MUSIC_BARS[$name]:-}
      if [ -n "$bars" ]; then
        for ((k = 1; k < bars; k++)); do
          at=$((n * k / bars))
          a=$(rms "$f" trim "$((at - 4410))s" 4410s); b=$(rms "$f" trim "${at}s" 4410s)
          limit=$(awk -v a="$a" -v b="$b" -v l="$limit" 'BEGIN { x = (a > b ? a / b : b / a); print (x > l ? x : l) }')
        done
      fi
      notes+=" loop: join step $jump (largest step $maxd), level ratio across it $ratio (limit $limit)"
      if awk -v x="$ratio" -v l="$limit" -v j="$jump" -v m="$maxd" 'BEGIN { exit !(x > l || j > m) }'; then
        notes+=" BAD-LOOP-JOIN"; fail=1
      fi
      ;;
    *)
      # a one-shot sound starts and ends in silence: its first two samples and its last
      # millisecond are at least 30 dB down
      st=$(db "$(peak "$f" trim 0 2s)"); en=$(db "$(peak "$f" trim "$((n - 22))s")")
      if awk -v a="$st" -v b="$en" 'BEGIN { exit !((a != "-inf" && a > -30) || (b != "-inf" && b > -30)) }'; then
        notes+=" CLICK-AT-EDGE"; fail=1
      fi
      ;;
  esac
  printf '%-20s %3s %6.2f %7s %7s %7s %7s %s\n' "$name" "$ch" "$secs" "$(db "$p")" "$(db "$r")" "$st" "$en" "$notes"
done
kb=$(du -sk "$DIR" | cut -f1)
echo "total: $(ls "$DIR"/*.wav | wc -l) files, $kb KB (budget $BUDGET_KB KB)"
[ "$kb" -le "$BUDGET_KB" ] || { echo "OVER BUDGET"; fail=1; }
exit $fail
