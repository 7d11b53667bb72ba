#!/usr/bin/env bash
# make test: every build's tests one after the other (release, asan/ubsan,
# tsan, fuzz), each build's whole output kept in LOG_DIR/NAME.log; only what
# failed is printed in full, then one summary and the closing verdict line.
# Exits non-zero when anything failed. QV_TEST_SUITES="release fuzz" runs a
# few of them.
# usage: tools/run-tests.sh JOBS LOG_DIR
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$1 logs=$2
mkdir -p "$logs"
read -r -a suites <<<"${QV_TEST_SUITES:-release asan tsan fuzz}"
declare -A label=([release]="release build" [asan]="asan/ubsan build" [tsan]="tsan build" [fuzz]="fuzz targets")
declare -A summary
total_passed=0 total_failed=0

# A failed test's result line and the output ctest printed after it.
failed_tests() {
  awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ { show = ($0 ~ / \.+ *\*\*\*/) }
       /^ +Start +[0-9]+:/ { show = 0 }
       /^[0-9]+% tests passed/ { show = 0 }
       show' "$1"
}

# The compiler's and the linker's complaints, or the log's end.
build_errors() {
  local found
  found=$(grep -E -A3 'error:|error [A-Z][0-9]+|FAILED:|undefined reference|^make.*Error' "$1" | head -60)
  if [ -n "$found" ]; then echo "$found"; else tail -30 "$1"; fi
}

if ! make --no-print-directory deps >"$logs/deps.log" 2>&1; then
  echo "installing the packages failed (log: $logs/deps.log):"
  tail -30 "$logs/deps.log"
  echo "0 passed, 1 failed"
  exit 1
fi

for s in "${suites[@]}"; do
  log=$logs/$s.log
  printf '%s: building and testing (log: %s)... ' "${label[$s]}" "$log"
  start=$SECONDS
  make --no-print-directory "test-$s" JOBS="$jobs" >"$log" 2>&1
  status=$?
  took=$((SECONDS - start))
  echo "done in $took s"
  if [ "$s" = fuzz ]; then
    counts=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -1)
  else
    counts=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1 |
      sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2 \1/' |
      awk '{ print $1 - $2 " passed, " $2 " failed" }')
  fi
  if [ -z "$counts" ]; then
    echo "FAILED: the ${label[$s]} stopped before the tests:"
    build_errors "$log"
    summary[$s]="did not build (exit $status) — see $log"
    total_failed=$((total_failed + 1))
    continue
  fi
  passed=${counts%% passed*} failed=${counts#*passed, } failed=${failed%% failed*}
  total_passed=$((total_passed + passed)) total_failed=$((total_failed + failed))
  summary[$s]="$passed passed, $failed failed (${took} s)"
  if [ "$failed" != 0 ]; then
    echo "FAILED in the ${label[$s]}:"
    if [ "$s" = fuzz ]; then grep -A30 ': FAILED' "$log"; else failed_tests "$log"; sed -n '/^The following tests FAILED/,/^Errors while running CTest/p' "$log"; fi
  elif [ "$status" != 0 ]; then
    echo "FAILED: ${label[$s]} passed its tests but ended with exit code $status:"
    tail -20 "$log"
    summary[$s]="$passed passed, $failed failed, but exit code $status"
    total_failed=$((total_failed + 1))
  fi
done

echo
echo "summary (full logs in $logs/):"
for s in "${suites[@]}"; do printf '  %-17s %s\n' "${label[$s]}:" "${summary[$s]}"; done
if [ -n "${summary[fuzz]:-}" ]; then grep -E '^fuzz_[a-z0-9_]+: ' "$logs/fuzz.log" | sed 's/^/    /'; fi
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" = 0 ]
