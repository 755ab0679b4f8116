#!/usr/bin/env bash
# A bounded fuzz run of one target: builds it with clang in a build dir of its own
# (BUILD_DIR-fuzz for the packet reader, BUILD_DIR-fuzz-server for the server,
# BUILD_DIR-fuzz-records for the match record reader, so they can run side by side) and runs it on the committed corpus for the target's time
# (MARIVO_FUZZ_SECONDS overrides). Any crash, hang, leak or sanitizer report fails the run
# and leaves the input in that build dir's fuzz-artifacts/.
# Usage: fuzz/run.sh BUILD_DIR packets|server|records
set -euo pipefail

build="${1:?usage: fuzz/run.sh BUILD_DIR packets|server|records}"
which="${2:?usage: fuzz/run.sh BUILD_DIR packets|server|records}"
source_dir="${MARIVO_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd -P)}"

case "$which" in
  packets)
    what="the packet reader" target=packet_reader_fuzz corpus=packet_reader dict=packets.dict max_len=1500
    suffix=-fuzz seconds="${MARIVO_FUZZ_SECONDS:-60}" ;;
  server)
    what="the server frame handling" target=server_frame_fuzz corpus=server_frames dict=server.dict max_len=8192
    suffix=-fuzz-server seconds="${MARIVO_FUZZ_SECONDS:-30}" ;;
  records)
    what="the match record reader" target=match_record_fuzz corpus=match_records dict=records.dict max_len=8192
    suffix=-fuzz-records seconds="${MARIVO_FUZZ_SECONDS:-30}" ;;
  *)
    echo "unknown fuzz target '$which' (packets, server or records)" >&2
    exit 2 ;;
esac

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "SKIPPED: clang is not installed, so $what was not fuzzed (scripts/setup installs it)"
  exit 0
fi

mkdir -p "$build"
fuzz_build="$(cd "$build" && pwd)$suffix"
# The fuzz build dir is ours to remake: one configured for another checkout (a copied
# build tree) would refuse this source dir.
if [ -f "$fuzz_build/CMakeCache.txt" ] &&
  ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$source_dir" "$fuzz_build/CMakeCache.txt"; then
  echo "$fuzz_build was configured for another source dir: configuring it afresh"
  rm -rf "$fuzz_build"
fi
(cd "$source_dir" && cmake --preset fuzz -B "$fuzz_build" >/dev/null)
cmake --build "$fuzz_build" --target "$target" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$fuzz_build/fuzz-artifacts"
cp "$source_dir/fuzz/corpus/$corpus"/* "$work/corpus/"

echo "fuzzing $what for ${seconds}s"
if ! "$fuzz_build/fuzz/$target" "$work/corpus" \
    -dict="$source_dir/fuzz/$dict" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$fuzz_build/fuzz-artifacts/" -print_final_stats=1 \
    >"$work/log" 2>&1; then
  tail -n 60 "$work/log"
  echo "FAILED: the fuzzer of $what found a problem; inputs are in $fuzz_build/fuzz-artifacts/" >&2
  exit 1
fi
grep -E "DONE|stat::number_of_executed_units|stat::peak_rss_mb" "$work/log" || tail -n 5 "$work/log"
echo "the fuzzer of $what found nothing"
