#!/bin/bash
# Automatic matches from the splash, headless: the automatic player taps through the main
# menu, the pre-match screen and the power-up window into a match (and, for odd seeds, a
# second one through play-again) and back to the menu. Every match must end with a summary
# whose winner sank all ten ships of the loser, on two fleets that keep the no-touch rule,
# with the stored coin balance equal to what the run started with plus what its matches
# paid less what it spent on power-ups; over the sample both sides must have fired
# power-ups.
# Usage: autoplay_practice.sh BUILD_DIR [SEEDS...]   (default: a sample of 1..200)
set -u
build="${1:?usage: autoplay_practice.sh BUILD_DIR [SEEDS...]}"
shift
marivo="$build/marivo"
[ -x "$marivo" ] || { echo "no marivo at $marivo" >&2; exit 1; }
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 17 42 57 88 99 123 150 177 200)

failures=0
playerFired=0
computerFired=0
for seed in "${seeds[@]}"; do
  out=$(timeout 60 "$marivo" --headless --autoplay practice --seed "$seed" 2>/dev/null)
  status=$?
  line=$(printf '%s\n' "$out" | grep '^{"result"' | tail -n 1)
  count=$(printf '%s\n' "$out" | grep -c '^{"result"')
  expected=$((seed % 2 == 1 ? 2 : 1))
  problem=""
  if [ $status -ne 0 ]; then
    problem="exit status $status"
  elif [ -z "$line" ]; then
    problem="no summary line"
  elif [ "$count" -ne "$expected" ]; then
    problem="$count summaries, expected $expected"
  elif ! printf '%s' "$line" | grep -Eq '^\{"result":"(win|lose)","shots":\{"player":[0-9]+,"computer":[0-9]+\},"turns":[0-9]+,"coins":[0-9]+,"seconds":[0-9.]+,"fleetsValid":true,"loserShipsSunk":10,"powerUps":\{"player":\{"bought":\[("[A-Z]+"(,"[A-Z]+")*)?\],"fired":[0-9]+\},"computer":\{"fired":[0-9]+\}\},"balance":[0-9]+,"coinsConsistent":true\}$'; then
    problem="unexpected summary: $line"
  fi
  if [ -n "$problem" ]; then
    echo "seed $seed: $problem"
    failures=$((failures + 1))
  else
    echo "seed $seed: $line"
    p=$(printf '%s' "$line" | sed -E 's/.*"player":\{"bought":\[[^]]*\],"fired":([0-9]+).*/\1/')
    c=$(printf '%s' "$line" | sed -E 's/.*"computer":\{"fired":([0-9]+).*/\1/')
    playerFired=$((playerFired + p))
    computerFired=$((computerFired + c))
  fi
done
if [ $failures -eq 0 ] && { [ $playerFired -eq 0 ] || [ $computerFired -eq 0 ]; }; then
  echo "power-ups fired: player $playerFired, computer $computerFired; both sides should fire some"
  failures=1
fi
[ $failures -eq 0 ] || { echo "$failures of ${#seeds[@]} automatic matches failed"; exit 1; }
echo "all ${#seeds[@]} automatic matches finished"
