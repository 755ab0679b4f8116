# The seats of scripts/play, one per open window: seat 1 keeps the player's own saved game,
# seat n plays as player n. A seat is a lock file held by the window's script while the
# window is open; sourced by scripts/play (and by its test).
#
# Every child of the script is started without the script's lock files open: one that
# outlives the window (the local game server, a browser the game starts) would otherwise
# go on holding the window's seat, and the next window would become a brand-new player.

# take_seat STATE_DIR: the lowest free seat into $seat, held on the descriptor $seat_fd.
take_seat() {
  seat=1
  while :; do
    exec {seat_fd}>"$1/seat-$seat.lock"
    flock -n "$seat_fd" && return 0
    exec {seat_fd}>&-
    seat=$((seat + 1))
  done
}

# release_seat: the seat is free for the next window at once.
release_seat() {
  if [ -n "${seat_fd:-}" ]; then exec {seat_fd}>&-; fi
  seat_fd=""
}

# The script's lock descriptors, each once: for the children to close.
lock_fds() {
  local fd
  for fd in "${seat_fd:-}" "${users_fd:-}"; do [ -n "$fd" ] && echo "$fd"; done
}

# run_unlocked COMMAND...: runs COMMAND in the foreground without the lock files open.
run_unlocked() {
  (
    for fd in $(lock_fds); do eval "exec $fd>&-"; done
    exec "$@"
  )
}

# start_unlocked LOG COMMAND...: starts COMMAND in the background, in a session of its own,
# without the lock files open and with its errors appended to LOG; its process id in
# $started_pid. The fork is the command's own, so no shell stays behind holding the locks.
start_unlocked() {
  local log=$1 closing=""
  shift
  for fd in $(lock_fds); do closing+=" $fd>&-"; done
  eval 'setsid "$@" 2>>"$log"'"$closing"' &'
  started_pid=$!
}
