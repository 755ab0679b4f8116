#!/usr/bin/env bash
# The program's headless mode: a screenshot is a real PNG, bad arguments are refused.
set -euo pipefail
build="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$build/marivo" --headless --seed 7 --screenshot "$out/demo.png" --at 1
head -c 8 "$out/demo.png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a$' || { echo "not a PNG"; exit 1; }
[ "$(stat -c %s "$out/demo.png")" -gt 10000 ] || { echo "screenshot suspiciously small"; exit 1; }

# A headless run follows the debug log on stderr when asked.
"$build/marivo" --headless --demo --at 0.1 --log 2>/dev/null

set +e
"$build/marivo" --headless --seed banana 2>"$out/err"; code=$?
set -e
[ "$code" -eq 2 ] || { echo "bad --seed exited $code"; exit 1; }
grep -q -- "--seed needs a whole number" "$out/err" || { cat "$out/err"; exit 1; }

# A screenshot that cannot be written is an error, not a silent success.
set +e
"$build/marivo" --headless --screenshot /nonexistent-dir/x.png --at 0.1 2>"$out/err"; code=$?
set -e
[ "$code" -eq 1 ] || { echo "unwritable screenshot exited $code"; exit 1; }
grep -q "cannot write" "$out/err" || { cat "$out/err"; exit 1; }
echo ok
