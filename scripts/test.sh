#!/usr/bin/env bash
# Builds and tests the tool: installs what the build needs when it is missing, then runs every
# suite and closes with one line that sums them up.
set -uo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
[ -d /usr/src/googletest ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
command -v clang++ >/dev/null || need+=(clang)
command -v clang-format >/dev/null || need+=(clang-format)
command -v rsvg-convert >/dev/null || need+=(librsvg2-bin)
[ -n "$(find /usr/lib/llvm-*/lib/clang -name 'libclang_rt.fuzzer-x86_64.a' 2>/dev/null)" ] ||
  need+=(libclang-rt-14-dev)
command -v i686-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-i686)
command -v wine >/dev/null || need+=(wine)
dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine32:i386)
if [ ${#need[@]} -gt 0 ]; then
  echo "== installing ${need[*]}"
  dpkg --add-architecture i386 &&
    apt-get update -q &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}" ||
    exit 1
fi

passed=0
failed=0
skipped=0
# Runs one configured build's tests and adds its counts to the totals.
run_suite() {
  local name=$1 dir=$2 log
  log=$(mktemp)
  echo "== $name"
  ctest --test-dir "$dir" --output-on-failure -j2 2>&1 | tee "$log"
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    echo "$name: no test summary" >&2
    failed=$((failed + 1))
  else
    local total bad skip
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    skip=$(grep -c -E '^\s+[0-9]+ - .*\(Skipped\)$' "$log")
    passed=$((passed + total - bad - skip))
    failed=$((failed + bad))
    skipped=$((skipped + skip))
  fi
  rm -f "$log"
}

# Builds one configuration; a failed build counts as a failure of its suite.
build() {
  local name=$1 dir=$2
  shift 2
  echo "== build $name"
  if ! { cmake -S . -B "$dir" "$@" && cmake --build "$dir" -j2; }; then
    echo "$name: build failed" >&2
    failed=$((failed + 1))
    return 1
  fi
}

# The sources follow .clang-format.
echo "== format"
if clang-format --dry-run --Werror $(git ls-files '*.cpp' '*.h'); then
  passed=$((passed + 1))
else
  echo "format: sources differ from .clang-format" >&2
  failed=$((failed + 1))
fi

# The benchmarks are built with the native tests, so that they keep compiling; bench/run.sh runs them.
build native build -DTERRAINDESC_BENCH=ON && run_suite native build

# The same tests with AddressSanitizer and UndefinedBehaviorSanitizer on the tool and the tests.
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
build sanitizers build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$sanitize" &&
  run_suite sanitizers build-asan

# The fuzzer over the command line and working directory, for a bounded time (one ctest test);
# scripts/fuzz.sh runs it for longer.
CXX=clang++ build fuzzer build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DTERRAINDESC_FUZZ=ON -DTERRAINDESC_FUZZ_SECONDS=60 \
  -DCMAKE_CXX_FLAGS="$sanitize -fsanitize=fuzzer-no-link" &&
  run_suite fuzzer build-fuzz &&
  grep -h -E '^(Done [0-9]+ runs|stat::number_of_executed_units)' build-fuzz/Testing/Temporary/LastTest.log

# The Windows executable, its tests run under Wine. A persistent wineserver, started with its
# services away from ctest's pipes, saves each test the few seconds of a Wine start-up.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="${HOME:-/root}"
if build windows build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake; then
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  run_suite windows build-win
  wineserver -k </dev/null >/dev/null 2>&1
fi

echo "total: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
