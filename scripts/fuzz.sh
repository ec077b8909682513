#!/usr/bin/env bash
# Runs the command-line fuzzer for longer than the tests do: scripts/fuzz.sh [seconds] (default
# 3600). New inputs go to build-fuzz/fuzz-corpus; a finding is saved as build-fuzz/fuzz-finding-*
# and can be replayed with build-fuzz/run_fuzzer FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
seconds=${1:-3600}
configure_fuzz >/dev/null
cmake --build build-fuzz -j2
mkdir -p build-fuzz/fuzz-corpus
exec build-fuzz/run_fuzzer -max_total_time="$seconds" -max_len=512 -timeout=10 -jobs=2 -workers=2 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/fuzz-finding- build-fuzz/fuzz-corpus fuzz/corpus
