#!/usr/bin/env bash
# `cmake --install` into an empty folder gives a game that runs from any folder on its
# own installed assets, with a desktop entry and an icon where desktops look.
set -euo pipefail
build="${1:?usage: install.sh BUILD_DIR}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/marivo bin/marivo-tool bin/marivo-server share/doc/marivo/examples/marivo-server.conf \
    share/doc/marivo/examples/marivo-server.service share/applications/marivo.desktop \
    share/icons/hicolor/scalable/apps/marivo.svg share/marivo/assets/data/Texts.csv \
    share/marivo/assets/art/cell.svg share/marivo/assets/sound/click.wav; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
grep -q '^Exec=marivo$' "$prefix/share/applications/marivo.desktop"
grep -q '^Icon=marivo$' "$prefix/share/applications/marivo.desktop"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
env -u MARIVO_ASSETS "$prefix/bin/marivo" --headless --screenshot out.png --at 2 --log 2>"$work/log"
grep -qF "assets from $prefix/share/marivo/assets (beside the program)" "$work/log" || { head -3 "$work/log"; exit 1; }
head -c 8 out.png | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a$' || { echo "no PNG"; exit 1; }
env -u MARIVO_ASSETS "$prefix/bin/marivo-tool" validate-data | grep -q ": OK: "

# A copy of the program away from both its install and its build folder finds no assets,
# and says so instead of reading the source tree.
cp "$prefix/bin/marivo" "$work/elsewhere/marivo"
status=0
env -u MARIVO_ASSETS "$work/elsewhere/marivo" --headless --at 0.1 2>"$work/log" || status=$?
[ "$status" -eq 1 ] && grep -q "no assets folder found" "$work/log" || { cat "$work/log"; exit 1; }

# The installed server starts on its sample settings (with a database and port of the
# test's own: the command line wins over the file) and drains on SIGTERM.
timeout 60 "$prefix/bin/marivo-server" --config "$prefix/share/doc/marivo/examples/marivo-server.conf" \
  --port 0 --db "$work/server.db" </dev/null >/dev/null 2>"$work/server.log" &
server=$!
for _ in $(seq 1 300); do
  grep -q "listening on 127.0.0.1:" "$work/server.log" && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
grep -q "listening on 127.0.0.1:" "$work/server.log" || { cat "$work/server.log"; exit 1; }
kill -TERM "$server"
wait "$server" || { echo "the server exited with $? on SIGTERM"; cat "$work/server.log"; exit 1; }
grep -q "stopped" "$work/server.log" || { cat "$work/server.log"; exit 1; }
echo "the installed game runs from any folder; the installed server starts on its sample settings"
