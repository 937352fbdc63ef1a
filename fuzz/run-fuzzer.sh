#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# run-fuzzer.sh FUZZER CORPUS DICT SECONDS SEED_DIR...
# Runs a fuzzer for SECONDS on a fresh copy of its seeds; a crash, leak or sanitizer report fails.
set -euo pipefail
fuzzer=$1 corpus=$2 dict=$3 seconds=$4
shift 4
rm -rf "$corpus"
mkdir -p "$corpus"
for seeds in "$@"; do
  [ -d "$seeds" ] && find "$seeds" -maxdepth 1 -type f -exec cp {} "$corpus"/ \;
done
args=(-max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
[ -f "$dict" ] && args+=(-dict="$dict")
artifacts=$(dirname "$corpus")/artifacts/$(basename "$fuzzer")
mkdir -p "$artifacts"
exec "$fuzzer" "${args[@]}" -artifact_prefix="$artifacts/" "$corpus"
