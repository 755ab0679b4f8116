#!/usr/bin/env bash
# A bounded fuzz run of the server's frame and JSON handling: builds the libFuzzer target
# with clang in a build dir of its own (BUILD_DIR-fuzz-server, so it can run beside the
# packet fuzzer) and runs it on the committed corpus for about thirty seconds
# (MARIVO_FUZZ_SECONDS overrides). Any crash, hang, leak or sanitizer report fails the test
# and leaves the input in BUILD_DIR-fuzz-server/fuzz-artifacts/.
set -euo pipefail

build="${1:?usage: fuzz_server.sh BUILD_DIR}"
source_dir="${MARIVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
seconds="${MARIVO_FUZZ_SECONDS:-30}"

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "SKIPPED: clang is not installed, so the server frame handling was not fuzzed (scripts/setup installs it)"
  exit 0
fi

mkdir -p "$build"
fuzz_build="$(cd "$build" && pwd)-fuzz-server"
(cd "$source_dir" && cmake --preset fuzz -B "$fuzz_build" >/dev/null)
cmake --build "$fuzz_build" --target server_frame_fuzz >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$fuzz_build/fuzz-artifacts"
cp "$source_dir"/fuzz/corpus/server_frames/* "$work/corpus/"

echo "fuzzing the server frame handling for ${seconds}s"
if ! "$fuzz_build/fuzz/server_frame_fuzz" "$work/corpus" \
    -dict="$source_dir/fuzz/server.dict" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$fuzz_build/fuzz-artifacts/" -print_final_stats=1 \
    >"$work/log" 2>&1; then
  tail -n 60 "$work/log"
  echo "FAILED: the server frame handling fuzzer found a problem; inputs are in $fuzz_build/fuzz-artifacts/" >&2
  exit 1
fi
grep -E "DONE|stat::number_of_executed_units|stat::peak_rss_mb" "$work/log" || tail -n 5 "$work/log"
echo "the server frame handling fuzzer found nothing"
