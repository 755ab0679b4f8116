#!/usr/bin/env bash
# `marivo` at start-up: no display gives the headless advice and exit 1 (never a window
# nobody sees), a preferences path that is no file is refused with exit 2 and left alone,
# a second copy on the same file is refused, a damaged file keeps its coins, broken
# assets are named, nonsense on the command line is refused.
set -uo pipefail
build="${1:?usage: marivo_startup.sh BUILD_DIR}"
marivo="$build/marivo"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data-home"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# run EXPECTED_CODE PATTERN ARGS...: runs marivo (bounded in time), checks the exit code
# and that stderr holds PATTERN.
run() {
  local code="$1" pattern="$2" status=0
  shift 2
  timeout 30 "$@" >"$work/out" 2>"$work/err" || status=$?
  [[ $status -eq $code ]] || fail "'$*' exited $status, expected $code: $(head -c 400 "$work/err")"
  [[ -z "$pattern" ]] || grep -qF -- "$pattern" "$work/err" || fail "'$*' did not say '$pattern': $(head -c 400 "$work/err")"
}

# No usable display: SDL's off-screen and dummy drivers draw where nobody can see.
for driver in offscreen dummy; do
  run 1 "No display? Run headless instead" env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=$driver "$marivo"
done
[[ ! -e "$XDG_DATA_HOME/marivo" ]] || fail "a run without a display touched the saved game"

# Preferences paths that are no file.
mkdir "$work/folder"
mkfifo "$work/fifo"
ln -s "$work/folder" "$work/link"
for path in "$work/folder" /dev/null "$work/fifo" "$work/link"; do
  run 2 "not a preferences file; nothing was changed" "$marivo" --headless --preferences "$path" --at 0.1
done
[[ -d "$work/folder" && -p "$work/fifo" && -L "$work/link" && -c /dev/null ]] || fail "a refused path was changed"
[[ -z "$(ls "$work/folder")" ]] || fail "something was written into the refused folder"

# A damaged file keeps what reads: the coins survive one junk line, and a copy is kept.
prefs="$work/prefs"
printf 'marivo-preferences 1\ni\tCoins\t1270\ni\tLaunched\t1\ni\tPlayedMatches\t5\nend\n@@junk@@\n' >"$prefs"
chmod 600 "$prefs"
run 0 "was damaged" "$marivo" --headless --preferences "$prefs" --at 0.5 --log
grep -qP '^i\tCoins\t1270$' "$prefs" || fail "the coins did not survive a junk line: $(cat "$prefs")"
[[ "$(stat -c %a "$prefs.bad")" == 600 ]] || fail "the damaged copy is not kept with the file's permissions"
grep -q "@@junk@@" "$prefs.bad" || fail "the damaged copy does not hold the damaged text"

# In a folder the player cannot write to, nothing can be kept aside: the message says so
# and the file stays as it is (checked as an unprivileged user, when this runs as root).
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  locked="$work/read-only"
  mkdir "$locked"
  printf 'marivo-preferences 1\ni\tCoins\t1270\ni\tLaunched\t1\nend\n@@junk@@\n' >"$locked/prefs"
  chmod 755 "$work" "$locked"
  chmod 644 "$locked/prefs"
  before="$(cat "$locked/prefs")"
  run 0 "no copy could be kept" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$marivo" --headless --preferences "$locked/prefs" --at 0.2 --log
  grep -q "kept as" "$work/err" && fail "claimed a copy in a read-only folder"
  [[ "$(cat "$locked/prefs")" == "$before" && -z "$(ls "$locked" | grep -v '^prefs$')" ]] ||
    fail "the read-only folder changed: $(ls "$locked")"
fi

# One running copy per file: a second one says so and exits. This shell holds the lock,
# as a running game would.
exec 9>"$prefs.lock"
flock -n 9 || fail "could not take the lock for the test"
run 1 "another copy of Marivo is running" "$marivo" --headless --preferences "$prefs" --at 0.1
exec 9>&-
run 0 "" "$marivo" --headless --preferences "$prefs" --at 0.1

# Nonsense on the command line.
run 2 "--at needs a number of seconds" "$marivo" --headless --at nan
run 2 "--at needs a number of seconds" "$marivo" --headless --at -2
run 2 "an empty path names no file" "$marivo" --headless --screenshot ""
run 2 "is not an assets folder" "$marivo" --headless --assets "$work/nowhere" --at 0.1

# Broken assets are named, one line each, and the game does not start without its pictures.
source_dir="${MARIVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
cp -r "$source_dir/assets" "$work/assets"
rm "$work/assets/art/board_frame.svg"
: >"$work/assets/sound/click.wav"
run 1 "art/board_frame.svg is missing" "$marivo" --headless --assets "$work/assets" --at 0.1
grep -qF "sound/click.wav is empty" "$work/err" || fail "the empty sound was not named"

[[ $failures -eq 0 ]] || { echo "$failures start-up check(s) failed"; exit 1; }
echo "start-up checks: all passed"
