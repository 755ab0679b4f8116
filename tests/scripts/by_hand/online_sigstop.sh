#!/bin/bash
# A client stopped mid-match, as a phone put away or a process stopped: three pairs of
# automatic players on one marivo-server (its heartbeat as given, 20 s by default), each
# with irregular frame times and the boards checked after every frame; in each pair one
# client is stopped with SIGSTOP for 10 s, 25 s and 40 s after its third turn, then
# resumed. Every match must end (a result, the opponent-left win, or the lost
# connection told) within the clients' time limit, boards in step. Prints, per client,
# how the match ended and how long it took.
# Run by hand (not by ctest: at speed 1 it lasts as long as three real matches). With
# KEEP=1 the players' logs stay in the folder it names at the end.
# Usage: online_sigstop.sh BUILD_DIR [SPEED] [HEARTBEAT_MS]
set -u
build="${1:?usage: online_sigstop.sh BUILD_DIR [SPEED] [HEARTBEAT_MS]}"
speed="${2:-1}"
heartbeat="${3:-20000}"
marivo="$build/marivo"
server="$build/server/marivo-server"
. "$(dirname "$0")/../lib/local_server.sh"
for program in "$marivo" "$server"; do [ -x "$program" ] || { echo "missing $program" >&2; exit 1; }; done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  if [ "${KEEP:-0}" = 1 ]; then echo "logs in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do echo "--- $f (last lines)"; tail -n 8 "$f"; done; exit 1; }

start_server 1500 "$work/server.log" --db "$work/server.db" --heartbeat-ms "$heartbeat"

client() {
  mkdir -p "$work/$1"
  XDG_DATA_HOME="$work/$1" timeout 1200 "$marivo" --headless --autoplay online --server "$url" --variant "$3" \
    --speed "$speed" --seed "$2" --name "$1" --frame-times irregular --check-boards --log \
    < /dev/null > "$work/$1.out" 2> "$work/$1.err" &
}
summary() { grep '^{"result"' "$work/$1.out" | tail -n 1; }
field() { printf '%s' "$1" | grep -oE "\"$2\":(\"[^\"]*\"|[^,}]*)" | head -n 1 | cut -d: -f2- | tr -d '"'; }

# One pair: the first client is stopped for $3 s after its third turn.
pair() {
  local stopped=$1 other=$2 seconds=$3 variant=$4
  local start; start=$(date +%s)
  client "$stopped" $((variant * 2)) "$variant"; local s=$!
  client "$other" $((variant * 2 + 1)) "$variant"; local o=$!
  pids+=($s $o)
  for _ in $(seq 1 3000); do
    [ "$(grep -c 'MATCH STATUS: MY_TURN' "$work/$stopped.err" 2>/dev/null)" -ge 3 ] && break
    sleep 0.1
  done
  local game; game=$(pgrep -P $s)
  [ -n "$game" ] || { echo "$stopped: never ran" > "$work/$stopped.pair"; return; }
  kill -STOP "$game"
  local at=$(( $(date +%s) - start ))
  sleep "$seconds"
  kill -CONT "$game"
  wait $o; local oc=$?
  wait $s; local sc=$?
  local end=$(( $(date +%s) - start ))
  {
    echo "stop ${seconds}s (at ${at}s, wall ${end}s in all): $stopped exit $sc, $other exit $oc"
    for who in "$stopped" "$other"; do
      local line; line=$(summary "$who")
      echo "  $who: result $(field "$line" result), game seconds $(field "$line" seconds)," \
           "opponentLeft $(field "$line" opponentLeft), connectionLost $(field "$line" connectionLost)," \
           "matchVoid $(field "$line" matchVoid), shots $(field "$line" player)/$(field "$line" computer)"
    done
  } > "$work/$stopped.pair"
}

pair Stop10 Peer10 10 31 &
p1=$!
pair Stop25 Peer25 25 32 &
p2=$!
pair Stop40 Peer40 40 33 &
p3=$!
wait $p1 $p2 $p3
status=0
for who in Stop10 Stop25 Stop40; do
  cat "$work/$who.pair"
  grep -q 'exit 0, .* exit 0' "$work/$who.pair" || status=1
done
grep -h 'board check failed' "$work"/*.err && status=1
for who in Stop10 Peer10 Stop25 Peer25 Stop40 Peer40; do
  r=$(field "$(summary $who)" result)
  [ -n "$r" ] || { echo "$who: no summary"; status=1; }
done
[ $status -eq 0 ] && echo "every match ended" || fail "a match did not end as it should"
