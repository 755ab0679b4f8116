#!/usr/bin/env bash
# A fresh start of `marivo --headless` in a country the consent notice asks in (Spain) asks
# and sends only non-personalised ad requests; one where it does not (the United States)
# sends personalised ones from the start. (Accepting is followed in ads_in_game_test.cpp.)
set -uo pipefail
build="${1:?usage: consent_locale.sh BUILD_DIR}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# start LANG: a first launch with its own saved game, its log in $work/LANG.log
start() {
  rm -rf "$work/data"
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$1" XDG_DATA_HOME="$work/data" \
    timeout 60 "$build/marivo" --headless --at 6 --log 2>"$work/$1.log" >/dev/null || fail "$1: exit $?"
}

start es_ES.UTF-8
log="$work/es_ES.UTF-8.log"
grep -qxF "USER IS IN EUROPE" "$log" || fail "es_ES: the notice was not shown"
grep -qxF "Ad requests from now on: non-personalised (npa=1)" "$log" || fail "es_ES: no non-personalised requests"
grep -q "Requesting" "$log" || fail "es_ES: no ad was requested"
! grep -qxF "Ad requests from now on: personalised" "$log" || fail "es_ES: personalised before any answer"

start en_US.UTF-8
log="$work/en_US.UTF-8.log"
grep -qxF "USER IS NOT IN EUROPE" "$log" || fail "en_US: counted as in Europe"
grep -qxF "Ad requests from now on: personalised" "$log" || fail "en_US: requests not personalised"
! grep -qF "non-personalised" "$log" || fail "en_US: non-personalised requests"

[ "$failures" -eq 0 ] || exit 1
echo "Spain: non-personalised until an answer; the United States: personalised from the start"
