#!/usr/bin/env bash
# Builds and tests everything, in about eighteen minutes on two cores (more the first
# time, with the packages to install): installs what the build needs when it is missing, then
# checks the formatting and runs every suite, each in a build directory of its own: the native
# tests, the same under AddressSanitizer and UndefinedBehaviorSanitizer, both fuzzers for a minute
# each, and the Windows executables (built and zipped as the README builds them, every warning an
# error) with their tests under Wine, console windows on an Xvfb display. Closes with one line
# that sums them up.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_missing "${build_needs[@]}" cmake cmake g++ g++ clang++ clang clang-format clang-format \
  /usr/src/googletest libgtest-dev /usr/include/benchmark/benchmark.h libbenchmark-dev \
  rsvg-convert librsvg2-bin dpkg:libclang-rt-14-dev libclang-rt-14-dev \
  i686-w64-mingw32-g++-win32 g++-mingw-w64-i686 /usr/i686-w64-mingw32/lib/libz.a libz-mingw-w64-dev \
  wine wine dpkg:wine32:i386 wine32:i386 \
  /usr/share/i18n/locales/ja_JP locales Xvfb xvfb || exit 1
# GDAL, which --terrain's shade is held to; where it cannot be installed, that test says it is
# skipped, and the summary counts it.
install_missing gdaldem gdal-bin dpkg:python3-gdal python3-gdal dpkg:python3-numpy python3-numpy ||
  echo "GDAL could not be installed: the test against gdaldem is skipped" >&2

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

# Configures (with the given cmake arguments) and builds one directory; a failure counts as a
# failure of its suite.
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
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ ${#sources[@]} -eq 0 ]; then
  echo "format: git lists no sources to check" >&2
  failed=$((failed + 1))
elif clang-format --dry-run --Werror "${sources[@]}"; then
  passed=$((passed + 1))
else
  echo "format: sources differ from .clang-format" >&2
  failed=$((failed + 1))
fi

# The benchmarks are built with the native tests, so that they keep compiling; bench/run.sh
# runs them.
build native build-tests -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTERRAINDESC_BENCH=ON \
  -DTERRAINDESC_WERROR=ON &&
  run_suite native build-tests

# The same tests with AddressSanitizer, UndefinedBehaviorSanitizer and assertions.
build sanitizers build-asan -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DTERRAINDESC_SANITIZE=ON \
  -DTERRAINDESC_WERROR=ON &&
  run_suite sanitizers build-asan

# The fuzzers, each for a bounded time (one ctest test each); scripts/fuzz.sh runs longer.
echo "== build fuzzers"
if configure_fuzz -DTERRAINDESC_FUZZ_SECONDS=60 -DTERRAINDESC_WERROR=ON &&
  cmake --build build-fuzz -j2; then
  run_suite fuzzers build-fuzz
  grep -h -E '^(Done [0-9]+ runs|stat::number_of_executed_units)' \
    build-fuzz/Testing/Temporary/LastTest.log
else
  echo "fuzzers: build failed" >&2
  failed=$((failed + 1))
fi

# The Windows executables as the README builds them (win32 threads, no tests), then the test
# suites (POSIX threads, which GoogleTest needs) run under Wine against those very executables.
# A persistent wineserver, started with its services away from ctest's pipes, saves each test
# the few seconds of a Wine start-up.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine keeps its prefix in the home directory, which a bare CI shell may not name.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
toolchain=-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# CMake keeps the compiler a build directory was first made with: one made with the other
# variant starts afresh.
for dir_and_variant in build-win:win32 build-win-tests:posix; do
  dir=${dir_and_variant%:*}
  if [ -d "$dir" ] &&
    ! grep -qs "g++-${dir_and_variant#*:}\"" "$dir"/CMakeFiles/*/CMakeCXXCompiler.cmake; then
    rm -rf "$dir"
  fi
done
# The zip is what the Windows suite checks: a zip that cannot be made is a failure of its own.
zipped() {
  if ! (cd build-win && cpack >/dev/null); then
    echo "windows: cpack made no zip" >&2
    failed=$((failed + 1))
    return 1
  fi
}
# The console-window tests (tests/windows/console_test.cpp) need a display, for Wine opens a
# console window only on one: an Xvfb of their own, on a display number it picks. Without one
# they are counted as skipped, and said to be.
xvfb_pid=
start_display() {
  local number
  number=$(mktemp)
  unset DISPLAY
  Xvfb -displayfd 3 -nolisten tcp 3>"$number" </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [ -s "$number" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  if [ -s "$number" ]; then
    export DISPLAY=":$(head -n 1 "$number")"
  else
    echo "windows: the console-window tests are skipped: Xvfb cannot start" >&2
    kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=
  fi
  rm -f "$number"
}
if build windows build-win $toolchain -DBUILD_TESTING=OFF -DTERRAINDESC_WERROR=ON && zipped &&
  build windows-tests build-win-tests $toolchain -DMINGW_THREADS=posix -DBUILD_TESTING=ON \
    -DTERRAINDESC_WERROR=ON -DTERRAINDESC_PROGRAM_DIR="$PWD/build-win" \
    -DTERRAINDESC_NATIVE_DIR="$PWD/build-tests"; then
  start_display
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  run_suite windows build-win-tests
  wineserver -k </dev/null >/dev/null 2>&1
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
fi

echo "total: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
