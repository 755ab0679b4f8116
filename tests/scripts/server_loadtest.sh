#!/usr/bin/env bash
# marivo-loadtest in small: it starts its own marivo-server, fills 20 rooms over two
# client processes, relays every message and reports; the same over two nodes sharing a
# redis-server it starts; and marivo-server --help names the settings an operator needs.
set -euo pipefail

build="${1:?usage: server_loadtest.sh BUILD_DIR}"
out="$("$build/server/marivo-loadtest" --rooms 20 --messages 5 --interval-ms 10 --processes 2 --time-limit 60)"
echo "$out"
grep -q "rooms requested 20, rooms held 20 (40 clients in rooms, 0 clients failed), 2 client processes" <<<"$out"
grep -q "messages: 200 sent, 200 relayed" <<<"$out"
grep -q "relay latency: p50" <<<"$out"
grep -q "server: RSS" <<<"$out"

out="$("$build/server/marivo-loadtest" --rooms 20 --messages 5 --interval-ms 10 --nodes 2 --time-limit 60)"
echo "$out"
grep -q "rooms requested 20, rooms held 20 (40 clients in rooms, 0 clients failed)" <<<"$out"
grep -q "messages: 200 sent, 200 relayed" <<<"$out"
grep -q "every room has its two players on different nodes" <<<"$out"

help="$("$build/server/marivo-server" --help)"
for option in --address --port --db --tls-cert --tls-key --max-frame --message-rate --sign-in-rate --send-queue \
  --heartbeat-ms --max-connections --drain-ms --redis; do
  grep -q -- "$option" <<<"$help" || { echo "FAIL: --help does not list $option" >&2; exit 1; }
done
# A plain listener off loopback is refused with a reason, not started.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if err="$("$build/server/marivo-server" --address 0.0.0.0 --port 0 --db "$work/refused.db" 2>&1)"; then
  echo "FAIL: plain ws:// on 0.0.0.0 started" >&2
  exit 1
fi
grep -q "plain WebSocket only on a loopback address" <<<"$err"
echo "marivo-loadtest and marivo-server --help work"
