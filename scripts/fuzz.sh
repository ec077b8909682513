#!/usr/bin/env bash
# Runs the fuzzers for longer than the tests do, on two workers each:
#   scripts/fuzz.sh [run|map|both] [seconds]        default: both, 3600 seconds each
#   scripts/fuzz.sh merge                           what they learned, into the seed corpora
# Installs clang and libFuzzer when they are missing. New inputs, the workers' logs and any
# finding stay in build-fuzz/ (run-corpus, map-corpus, *.log, *-finding-*); a finding is replayed
# with build-fuzz/run_fuzzer FILE or build-fuzz/map_fuzzer FILE. merge adds to fuzz/corpus and
# fuzz/map_corpus, minimised, the inputs of build-fuzz that reach code the seeds do not: the one
# command that changes the checkout, for the seeds to be committed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
install_missing "${build_needs[@]}" clang++ clang dpkg:libclang-rt-14-dev libclang-rt-14-dev \
  cmake cmake || exit 1
which=${1:-both}
seconds=${2:-3600}
configure_fuzz >/dev/null
cmake --build build-fuzz -j2
cd build-fuzz
mkdir -p run-corpus map-corpus
if [ "$which" = merge ]; then
  ./run_fuzzer -merge=1 ../fuzz/corpus run-corpus
  ./map_fuzzer -merge=1 -max_len=8192 ../fuzz/map_corpus map-corpus
  exit 0
fi
# run: the command line and working directory of terraindesc; map: what terrainmap reads.
fuzz() {
  local name=$1 len=$2 seeds=$3
  ./${name}_fuzzer -max_total_time="$seconds" -max_len="$len" -timeout=10 -rss_limit_mb=4096 \
    -jobs=2 -workers=2 -print_final_stats=1 -artifact_prefix="$name-finding-" \
    "$name-corpus" "$seeds"
}
case $which in
  run) fuzz run 512 ../fuzz/corpus ;;
  map) fuzz map 8192 ../fuzz/map_corpus ;;
  both) fuzz run 512 ../fuzz/corpus && fuzz map 8192 ../fuzz/map_corpus ;;
  *) echo "usage: scripts/fuzz.sh [run|map|both] [seconds] | merge" >&2; exit 2 ;;
esac
