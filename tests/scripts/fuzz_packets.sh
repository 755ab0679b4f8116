#!/usr/bin/env bash
# A bounded fuzz run of the packet reader: builds the libFuzzer target with clang in a
# build dir of its own (BUILD_DIR-fuzz) and runs it on the committed corpus for about a
# minute (MARIVO_FUZZ_SECONDS overrides). Any crash, hang, leak or sanitizer report fails
# the test and leaves the input in BUILD_DIR-fuzz/fuzz-artifacts/.
set -euo pipefail

build="${1:?usage: fuzz_packets.sh BUILD_DIR}"
source_dir="${MARIVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
seconds="${MARIVO_FUZZ_SECONDS:-60}"

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "SKIPPED: clang is not installed, so the packet reader was not fuzzed (scripts/setup installs it)"
  exit 0
fi

mkdir -p "$build"
fuzz_build="$(cd "$build" && pwd)-fuzz"
(cd "$source_dir" && cmake --preset fuzz -B "$fuzz_build" >/dev/null)
cmake --build "$fuzz_build" --target packet_reader_fuzz >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$fuzz_build/fuzz-artifacts"
cp "$source_dir"/fuzz/corpus/packet_reader/* "$work/corpus/"

echo "fuzzing the packet reader for ${seconds}s"
if ! "$fuzz_build/fuzz/packet_reader_fuzz" "$work/corpus" \
    -dict="$source_dir/fuzz/packets.dict" -max_total_time="$seconds" -max_len=1500 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$fuzz_build/fuzz-artifacts/" -print_final_stats=1 \
    >"$work/log" 2>&1; then
  tail -n 60 "$work/log"
  echo "FAILED: the packet reader fuzzer found a problem; inputs are in $fuzz_build/fuzz-artifacts/" >&2
  exit 1
fi
grep -E "DONE|stat::number_of_executed_units|stat::peak_rss_mb" "$work/log" || tail -n 5 "$work/log"
echo "the packet reader fuzzer found nothing"
