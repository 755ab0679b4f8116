#!/usr/bin/env bash
# The shipped data files pass `marivo-tool validate-data`, both when the data folder is
# named and when the tool finds the assets itself.
set -euo pipefail

build="${1:?usage: validate_data.sh BUILD_DIR}"
source_dir="${MARIVO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
tool="$build/marivo-tool"

out="$("$tool" validate-data "$source_dir/assets/data")"
echo "$out"
grep -q ": OK: " <<<"$out"
grep -q "in 8 languages" <<<"$out"

MARIVO_ASSETS="$source_dir/assets" "$tool" validate-data >/dev/null
echo "validate-data passes on the shipped data"
