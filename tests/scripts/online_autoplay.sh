#!/bin/bash
# Online play end to end: marivo-server on a free loopback port and headless automatic
# players that sign in, search with one variant and play.
#  1. Two clients meet and play to the end: one wins and one loses, each saw the other's
#     shots in the same order, and each leaderboard total grew by the match's points.
#  2. One client is killed mid-match: the other gets the opponent-left dialog, is paid the
#     coins of a win and its total grows by the points of a win.
#  3. A client alone plays the emulated rival once the search time is over; the search it
#     waited out lets it report that match's points once.
#  4. A client stopped (SIGSTOP) past the server's heartbeat: its rival wins by the
#     opponent-left path, and the stopped one, resumed, says its connection was lost.
#  5. A client whose connection drops mid-match (the server sees the TCP connection end)
#     and comes back within the server's rejoin grace: the match goes on to its end, and
#     both saw the same shots in the same order (run beside 1).
#  6. The same connection down for longer than the grace: its rival wins by the
#     opponent-left path, and the client, back, says its connection was lost (beside 2).
# Usage: online_autoplay.sh BUILD_DIR
set -u
build="${1:?usage: online_autoplay.sh BUILD_DIR}"
marivo="$build/marivo"
server="$build/server/marivo-server"
. "$(dirname "$0")/lib/local_server.sh"
for program in "$marivo" "$server"; do [ -x "$program" ] || { echo "missing $program" >&2; exit 1; }; done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do echo "--- $f (last lines)"; tail -n 15 "$f"; done; exit 1; }

# Nothing started here writes to the test's own output, and everything has a time limit:
# a test killed by ctest leaves nothing behind that holds ctest's pipe or runs on.
# The clients run their clocks fast: a 15 s search waited out takes under a second here.
start_server 900 "$work/server.log" --db "$work/server.db" --search-credit-ms 500 --rejoin-grace-ms 3000

# client NAME SEED VARIANT SPEED [ARGS...]: one automatic player in the background; its pid in $!.
client() {
  mkdir -p "$work/$1"
  local name="$1" seed="$2" variant="$3" speed="$4"
  shift 4
  XDG_DATA_HOME="$work/$name" timeout 600 "$marivo" --headless --autoplay online --server "$url" --variant "$variant" \
    --speed "$speed" --seed "$seed" --name "$name" --log "$@" < /dev/null > "$work/$name.out" 2> "$work/$name.err" &
}
summary() { grep '^{"result"' "$work/$1.out" | tail -n 1; }
# The first value of key $2 in the summary $1, without quotes.
field() { printf '%s' "$1" | grep -oE "\"$2\":(\"[^\"]*\"|[^,}]*)" | head -n 1 | cut -d: -f2- | tr -d '"'; }

# Each saw the other's shots in the same order: the digests of summaries $1 and $2, crossed.
same_shots() {
  local x y
  x=$(printf '%s' "$1" | sed -nE 's/.*"attacks":\{"player":"([0-9a-f]+)","rival":"([0-9a-f]+)".*/\1 \2/p')
  y=$(printf '%s' "$2" | sed -nE 's/.*"attacks":\{"player":"([0-9a-f]+)","rival":"([0-9a-f]+)".*/\2 \1/p')
  [ -n "$x" ] && [ "$x" = "$y" ]
}

# Two clients that played one match to its end: both exited well and printed a summary,
# one won and one lost, and the shots each sent are the ones the other received. The
# summaries are left in s1 and s2; WHAT ends the failure messages.
finished_pair() {  # NAME1 PID1 NAME2 PID2 [WHAT]
  local what=${5:-}
  wait "$2" || fail "$1 exited with $?"
  wait "$4" || fail "$3 exited with $?"
  s1=$(summary "$1"); s2=$(summary "$3")
  echo "$1: $s1"
  echo "$3: $s2"
  [ -n "$s1" ] && [ -n "$s2" ] || fail "a summary is missing$what"
  local r1 r2
  r1=$(field "$s1" result); r2=$(field "$s2" result)
  { [ "$r1" = win ] && [ "$r2" = lose ]; } || { [ "$r1" = lose ] && [ "$r2" = win ]; } || fail "results$what: $r1 / $r2"
  same_shots "$s1" "$s2" || fail "the shots $1 and $3 sent and received differ$what"
}

# 1. A whole match between two players; beside it, 5: Hal's connection drops at its
# third turn and is back 1.5 s later, within the grace of 3 s.
client Ada 11 21 5; a=$!
client Bo 12 21 5; b=$!
client Hal 51 25 5 --cut-connection 3:1500; h=$!
client Ivy 52 25 5; i=$!
pids+=($a $b $h $i)
finished_pair Ada $a Bo $b; sa=$s1; sb=$s2
[ "$(field "$sa" rival)" = Bo ] && [ "$(field "$sb" rival)" = Ada ] || fail "the rivals' names"
[ "$(field "$sa" emulated)" = false ] && [ "$(field "$sb" emulated)" = false ] || fail "a rival was emulated"
for s in "$sa" "$sb"; do
  grew=$(( $(field "$s" leaderboard) - $(field "$s" scoreBefore) ))
  want=5; [ "$(field "$s" result)" = win ] && want=10
  [ "$grew" -eq "$want" ] || fail "a leaderboard total grew by $grew, not $want"
  [ "$(field "$s" loserShipsSunk)" = 10 ] || fail "the loser kept ships: $s"
done
echo "whole match: ok"

finished_pair Hal $h Ivy $i " after the rejoin"; sh=$s1; si=$s2
for s in "$sh" "$si"; do
  [ "$(field "$s" opponentLeft)" = false ] && [ "$(field "$s" connectionLost)" = false ] || fail "the match ended early: $s"
  [ "$(field "$s" loserShipsSunk)" = 10 ] || fail "the loser kept ships: $s"
done
grep -q 'rejoined the room' "$work/Hal.err" || fail "Hal's log does not show the rejoin"
grep -q 'ON PEER AWAY' "$work/Ivy.err" && grep -q 'ON PEER BACK' "$work/Ivy.err" || fail "Ivy did not hear Hal go and come back"
grep -q 'rejoined a room' "$work/server.log" || fail "the server's log does not show the rejoin"
echo "connection back within the grace: ok"

# 2. One player killed mid-match: the other wins by the opponent-left dialog; beside it,
# 6: Jo's connection drops at its third turn for 6 s, past the grace of 3 s.
client Cy 21 22 5; c=$!
client Di 22 22 5; d=$!
client Jo 61 26 5 --cut-connection 3:6000; j=$!
client Kim 62 26 5; k=$!
pids+=($c $d $j $k)
for _ in $(seq 1 600); do
  [ "$(grep -c 'MATCH STATUS: MY_TURN' "$work/Cy.err" 2>/dev/null)" -ge 3 ] && break
  sleep 0.1
done
grep -q 'MATCH STATUS: MY_TURN' "$work/Cy.err" || fail "Cy never got a turn"
# The game itself, not only the timeout around it: a device that vanishes mid-match.
kill -9 $(pgrep -P $c) $c 2>/dev/null
wait $d || fail "Di exited with $?"
sd=$(summary Di)
echo "Di:  $sd"
[ "$(field "$sd" opponentLeft)" = true ] || fail "Di saw no opponent-left dialog"
[ "$(field "$sd" result)" = win ] && [ "$(field "$sd" coins)" = 500 ] || fail "Di was not paid a win"
grep -q 'opponent_left\|Your opponent has left' "$work/Di.err" || grep -q 'ON PEERS DISCONNECTED' "$work/Di.err" ||
  fail "Di's log does not show the rival going"
[ $(( $(field "$sd" leaderboard) - $(field "$sd" scoreBefore) )) -eq 10 ] || fail "Di's total did not grow by 10"
echo "rival killed: ok"

wait $k || fail "Kim exited with $?"
wait $j || fail "Jo exited with $?"
sk=$(summary Kim); sj=$(summary Jo)
echo "Kim: $sk"
echo "Jo:  $sj"
[ "$(field "$sk" opponentLeft)" = true ] && [ "$(field "$sk" result)" = win ] || fail "Kim was not paid the win"
grep -q 'ON PEER AWAY' "$work/Kim.err" && grep -q 'ON PEERS DISCONNECTED' "$work/Kim.err" ||
  fail "Kim did not hear Jo go and then the end of the grace"
[ "$(field "$sj" connectionLost)" = true ] && [ "$(field "$sj" result)" = disconnected ] ||
  fail "Jo did not say its connection was lost"
grep -q 'could not rejoin the room' "$work/Jo.err" || fail "Jo's log does not show the refused rejoin"
echo "connection back past the grace: ok"

# 3. Alone: the emulated rival after the search time.
client Eve 31 23 20; e=$!
pids+=($e)
wait $e || fail "Eve exited with $?"
se=$(summary Eve)
echo "Eve: $se"
[ "$(field "$se" emulated)" = true ] || fail "Eve's rival was not emulated"
grep -q 'FINDING MATCH TIME OVER' "$work/Eve.err" || fail "Eve's search did not time out"
grep -q 'OPEN MATCH: FAKE ONLINE' "$work/Eve.err" || fail "Eve's match was not the emulated one"
[ "$(field "$se" loserShipsSunk)" = 10 ] || fail "Eve's match did not end"
grew=$(( $(field "$se" leaderboard) - $(field "$se" scoreBefore) ))
want=5; [ "$(field "$se" result)" = win ] && want=10
[ "$grew" -eq "$want" ] || fail "Eve's total grew by $grew, not $want"
echo "emulated rival: ok"

# 4. A client stopped past the heartbeat of a server that hears silence after 3 s.
start_server 900 "$work/server2.log" --db "$work/server2.db" --heartbeat-ms 3000 --rejoin-grace-ms 3000
client Fay 41 24 5; f=$!
client Gus 42 24 5; g=$!
pids+=($f $g)
for _ in $(seq 1 600); do
  [ "$(grep -c 'MATCH STATUS: MY_TURN' "$work/Fay.err" 2>/dev/null)" -ge 2 ] && break
  sleep 0.1
done
grep -q 'MATCH STATUS: MY_TURN' "$work/Fay.err" || fail "Fay never got a turn"
fay=$(pgrep -P $f); [ -n "$fay" ] || fail "Fay's game is not running"
kill -STOP $fay
stopped=$(date +%s)
# Gus hears the server drop Fay: the opponent-left win (Fay has fired by now).
wait $g || { kill -CONT $fay; fail "Gus exited with $?"; }
kill -CONT $fay
sg=$(summary Gus)
echo "Gus: $sg ($(( $(date +%s) - stopped )) s after Fay stopped)"
[ "$(field "$sg" opponentLeft)" = true ] && [ "$(field "$sg" result)" = win ] || fail "Gus was not paid the win"
wait $f || fail "Fay exited with $?"
sf=$(summary Fay)
echo "Fay: $sf"
[ "$(field "$sf" connectionLost)" = true ] && [ "$(field "$sf" result)" = disconnected ] ||
  fail "Fay did not say its connection was lost"
grep -q 'CONNECTION TO THE GAME SERVICES LOST' "$work/Fay.err" || fail "Fay's log does not show the lost connection"
echo "client stopped past the heartbeat: ok"
