#!/usr/bin/env bash
# Builds and tests the tool: installs what the build needs when it is missing, then runs every
# suite and closes with one line that sums them up.
set -uo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
[ -d /usr/src/googletest ] || need+=(libgtest-dev)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}" || exit 1
fi

passed=0
failed=0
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
    local total bad
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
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

build native build && run_suite native build

echo "total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
