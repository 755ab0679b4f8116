#!/usr/bin/env bash
# marivo-tool packet end to end: every kind encodes to one line of lowercase hex and
# decodes back to its debug text; bad input gives exit 1 and one line naming the fault;
# misuse gives exit 2.
set -euo pipefail

tool="${1:?usage: packet_tool.sh BUILD_DIR}/marivo-tool"
fleet=3400,3302,3304,3206,3208,3260,1199,1197,1195,1193
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# encode ARGS... then decode, expecting TEXT on stdout, exit 0 and nothing on stderr.
round_trip() {
  local expected="$1"
  shift
  local hex out err
  hex="$("$tool" packet encode "$@")" || { fail "encode $* exited $?"; return; }
  [[ "$hex" =~ ^([0-9a-f]{2})+$ ]] || fail "encode $* printed '$hex', not lowercase hex"
  out="$("$tool" packet decode "$hex" 2>/tmp/packet_tool_err.$$)" || fail "decode of encode $* exited $?"
  err="$(cat /tmp/packet_tool_err.$$)"
  [[ "$out" == "$expected" ]] || fail "encode $*: decoded to '$out', expected '$expected'"
  [[ -z "$err" ]] || fail "encode $*: decode wrote '$err' to stderr"
}

# decode HEX, expecting exit CODE and exactly one stderr line containing PATTERN.
refuse() {
  local code="$1" pattern="$2" hex="$3" status=0 err
  "$tool" packet decode "$hex" >/dev/null 2>/tmp/packet_tool_err.$$ || status=$?
  err="$(cat /tmp/packet_tool_err.$$)"
  [[ $status -eq $code ]] || fail "decode of '$hex' exited $status, expected $code"
  [[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ]] || fail "decode of '$hex' wrote not one stderr line: '$err'"
  [[ "$err" == *"$pattern"* ]] || fail "decode of '$hex': '$err' does not name '$pattern'"
}
trap 'rm -f /tmp/packet_tool_err.$$' EXIT

round_trip "ACK" ack
round_trip "GotMatchInfo" gotmatchinfo
round_trip "[ATTACK PACKET] Attack type: BASIC, Coords ([0, 9])" attack BASIC 0,9
round_trip "[ATTACK PACKET] Attack type: TRIPLE, Coords ([1, 2][3, 4][1, 2])" attack TRIPLE 1,2 3,4 1,2
round_trip "[ATTACK PACKET] Attack type: ATOMIC, Coords ([5, 5])" attack ATOMIC 5,5
round_trip "[ATTACK PACKET] Attack type: BURST, Coords ([-1, 12])" attack BURST -1,12
round_trip "[MATCH INFO PACKET] Avatar (255), Ship (2), PowerUps [(1)(3)], ShipInfo ([3400][3302][3304][3206][3208][3260][1199][1197][1195][1193])" \
  matchinfo 255 2 1,3 "$fleet"

# The byte layout is part of the protocol: an ACK is exactly these bytes.
ack_hex="0001000000ffffffff01000000000000000c020000003d4d617269766f2c2056657273696f6e3d312e302e302e302c2043756c747572653d6e65757472616c2c205075626c69634b6579546f6b656e3d6e756c6c05010000000a5061636b6574446174610200000005747970655f05646174615f0407124d617269766f5f4d6573736167655479706502000000020200000005fdffffff124d617269766f5f4d65737361676554797065010000000776616c75655f5f000802000000030000000a0b"
[[ "$("$tool" packet encode ack)" == "$ack_hex" ]] || fail "the ACK bytes changed"
[[ "$("$tool" packet decode "${ack_hex^^}")" == "ACK" ]] || fail "upper-case hex is not read"

attack_hex="$("$tool" packet encode attack TRIPLE 1,2 3,4)"
refuse 1 "PastEnd" "${attack_hex:0:200}"
refuse 1 "TrailingBytes" "${ack_hex}00"
refuse 1 "not hex" "zz"
refuse 1 "not hex" "abc"
refuse 1 "PastEnd" ""
# An envelope whose data is not an attack: the ACK's bytes with the kind set to AttackInfo
# (value__ is the four bytes before the final null and message end) and data null.
refuse 1 "AttackInfo data: NullInput" "${ack_hex:0:$((${#ack_hex} - 12))}000000000a0b"
# A foreign class name at the root: PacketData renamed to PacketDatX.
refuse 1 "UnknownClass" "${ack_hex/5061636b657444617461/5061636b657444617458}"

# A stream of the right form with a fleet a receiver drops: shown, with a note.
status=0
out="$("$tool" packet decode "$("$tool" packet encode matchinfo 1 1 1 3400,3302)" 2>/tmp/packet_tool_err.$$)" || status=$?
[[ $status -eq 0 && "$out" == "[MATCH INFO PACKET] Avatar (1), Ship (1), PowerUps [(1)], ShipInfo ([3400][3302])" ]] ||
  fail "a short fleet did not decode to its text (exit $status)"
grep -q "the fleet has 2 codes instead of 10" /tmp/packet_tool_err.$$ || fail "no note about the short fleet"

for misuse in "encode" "encode attack FOO 1,1" "encode attack BASIC 1" "encode attack BASIC" \
    "encode matchinfo 1 1 1" "encode matchinfo x 1 1 $fleet" "encode ack extra" "encode ping" "decode" "frobnicate"; do
  status=0
  # shellcheck disable=SC2086
  "$tool" packet $misuse >/dev/null 2>&1 || status=$?
  [[ $status -eq 2 ]] || fail "'packet $misuse' exited $status, expected 2"
done

# Fields the message keeps in a byte are refused outside 0-255, with the field named.
for case in "-5 1 1:AVATAR -5" "300 1 1:AVATAR 300" "1 256 1:SHIP 256" "1 1 1,-5:PU 2 -5" "1 1 999:PU 1 999"; do
  status=0
  # shellcheck disable=SC2086
  "$tool" packet encode matchinfo ${case%%:*} "$fleet" >/dev/null 2>/tmp/packet_tool_err.$$ || status=$?
  [[ $status -eq 2 ]] || fail "matchinfo ${case%%:*} exited $status, expected 2"
  grep -qF "${case#*:} is out of range" /tmp/packet_tool_err.$$ || fail "matchinfo ${case%%:*}: $(cat /tmp/packet_tool_err.$$)"
done
status=0
"$tool" packet encode attack BASIC 1,99999999999 >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "a square beyond 32 bits exited $status, expected 2"

# Help everywhere, on standard output, with success.
for words in "--help" "packet --help" "packet encode --help" "packet decode --help" "packet encode matchinfo -h"; do
  status=0
  # shellcheck disable=SC2086
  out="$("$tool" $words 2>/dev/null)" || status=$?
  [[ $status -eq 0 && "$out" == *usage:* ]] || fail "'$words' exited $status or printed no usage"
done

# Standard input: hex (wrapped over lines, or far longer than a command line takes) and raw bytes.
[[ "$(fold -w 60 <<<"$ack_hex" | "$tool" packet decode -)" == "ACK" ]] || fail "hex from standard input"
[[ "$(perl -e 'print pack("H*", $ARGV[0])' "$ack_hex" | "$tool" packet decode - --raw)" == "ACK" ]] ||
  fail "raw bytes from standard input"
status=0
{ printf '%s' "$ack_hex"; head -c 300000 /dev/zero | tr '\0' '0'; } | "$tool" packet decode - >/dev/null 2>/tmp/packet_tool_err.$$ ||
  status=$?
[[ $status -eq 1 ]] && grep -q "OverLimit" /tmp/packet_tool_err.$$ || fail "300 KB of hex on standard input: exit $status"
# A peer's writer may lay the same message out otherwise: this envelope declares its members
# as Object, refers to its kind and writes its data inline as a general array; the attack
# inside has class records without member types.
corpus="$(cd "$(dirname "$0")/../../fuzz/corpus/packet_reader" && pwd)"
[[ "$("$tool" packet decode - --raw <"$corpus/envelope_attack_other_forms")" == \
  "[ATTACK PACKET] Attack type: TRIPLE, Coords ([1, 2][3, 4])" ]] || fail "an envelope in other valid forms"
status=0
"$tool" packet decode --raw >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "'decode --raw' without - exited $status, expected 2"

if [[ $failures -ne 0 ]]; then
  echo "$failures packet tool check(s) failed" >&2
  exit 1
fi
echo "packet tool: all checks passed"
