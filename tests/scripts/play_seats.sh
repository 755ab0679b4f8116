#!/bin/bash
# scripts/play's seats: each window takes the lowest free seat; a window that closes frees
# its seat for the next one at once, even while something it started (the local game
# server) runs on. A new window must never become a brand-new player while a closed
# window's player is free.
# Usage: play_seats.sh BUILD_DIR   (MARIVO_SOURCE_DIR: the source tree)
set -u
src="${MARIVO_SOURCE_DIR:?MARIVO_SOURCE_DIR must name the source tree}"
. "$src/scripts/lib/seats.sh"
state=$(mktemp -d)
cleanup() {
  for f in "$state"/*.child; do [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null; done
  rm -rf "$state"
}
trap cleanup EXIT

# A window named $1: takes a seat, starts a child that outlives it (as the first window
# starts the server), and holds the seat until told to close.
declare -A window_pid
open_window() {
  mkfifo "$state/$1.close"
  (
    take_seat "$state"
    start_unlocked "$state/$1.log" sleep 600
    echo "$started_pid" >"$state/$1.child"
    echo "$seat" >"$state/$1.seat"
    read -r _ <"$state/$1.close"
    release_seat
  ) &
  window_pid[$1]=$!
  until [ -s "$state/$1.seat" ]; do sleep 0.02; done
}
close_window() {
  echo close >"$state/$1.close"
  wait "${window_pid[$1]}"
}
seat_of() { cat "$state/$1.seat"; }

failures=0
expect() {  # window, seat
  if [ "$(seat_of "$1")" != "$2" ]; then
    echo "FAIL: window $1 took seat $(seat_of "$1"), expected $2"
    failures=$((failures + 1))
  fi
}

open_window a
open_window b
expect a 1
expect b 2
close_window a        # its child still runs, as the server would
open_window c
expect c 1            # the closed window's seat, not a third player
open_window d
expect d 3
close_window b
close_window d
open_window e
expect e 2
close_window c
close_window e
[ "$failures" -eq 0 ] && echo "play seats: ok"
exit $((failures > 0))
