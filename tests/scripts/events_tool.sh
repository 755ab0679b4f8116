#!/usr/bin/env bash
# `marivo-tool events FILE` summarises an analytics file: counts by category and event,
# the most frequent values, the time span; broken lines are listed and fail the run.
set -euo pipefail

build="${1:?usage: events_tool.sh BUILD_DIR}"
tool="$build/marivo-tool"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

cat >"$dir/events.jsonl" <<'JSON'
{"time":"2026-12-23T16:00:00Z","name":"Marivo","parameter":"PARTIDA_INICIADA","value":"PRACTICA"}
{"time":"2026-12-23T16:05:00Z","name":"Marivo","parameter":"GANAR_MONEDAS","value":"500"}
{"time":"2026-12-23T16:06:00Z","name":"Marivo","parameter":"GANAR_MONEDAS","value":"500"}
{"time":"2026-12-23T16:07:00Z","name":"Marivo","parameter":"GANAR_MONEDAS","value":"40"}
{"time":"2026-12-23T15:59:00Z","name":"Marivo","parameter":"GDPR","value":"Mostrar"}
JSON
out="$("$tool" events "$dir/events.jsonl")"
echo "$out"
grep -q "5 events, 2026-12-23T15:59:00Z to 2026-12-23T16:07:00Z" <<<"$out"
grep -Eq "^Marivo +GANAR_MONEDAS +3  500 ×2, 40 ×1$" <<<"$out"
grep -Eq "^ +PARTIDA_INICIADA +1  PRACTICA ×1$" <<<"$out"

echo '{"name":"Marivo","parameter":"cut' >>"$dir/events.jsonl"
if err="$("$tool" events "$dir/events.jsonl" 2>&1 >/dev/null)"; then
  echo "a broken line must fail the run" >&2
  exit 1
fi
grep -q "line 6: not an event" <<<"$err"
if "$tool" events "$dir/missing.jsonl" 2>/dev/null; then
  echo "a missing file must fail the run" >&2
  exit 1
fi
echo "events summarises analytics files"
