# Sourced by the end-to-end scripts. start_server SECONDS LOG ARGS...: starts "$server" on
# a free loopback port with ARGS for at most SECONDS (its stderr to LOG, its pid added to
# "pids"), waits until it says where it listens and sets "url" to its address; calls the
# script's "fail" when it never does.
start_server() {
  local limit="$1" log="$2"
  shift 2
  timeout "$limit" "$server" --port 0 "$@" > /dev/null 2> "$log" &
  pids+=($!)
  local port=""
  for _ in $(seq 1 300); do
    port=$(sed -nE 's/.*listening on 127\.0\.0\.1:([0-9]+).*/\1/p' "$log" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || fail "the server logging to $log did not say where it listens"
  url="ws://127.0.0.1:$port/"
}
