#!/usr/bin/env bash
# The whole test suite, as CI runs it, in two builds:
#   1. GCC, optimised, warnings as errors (its optimiser's warnings need -O2 and show fully only
#      without the sanitizers), and its tests;
#   2. clang with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, and the
#      same suite, window tests included (offscreen);
#   3. the fuzz targets of that second build, starting from their seeds and regression inputs:
#      TEST_FUZZ_TOTAL_SECONDS (default 80) shared out among them, or TEST_FUZZ_SECONDS each.
# Any failing test, sanitizer report or fuzz finding fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs one CTest preset and adds its counts to the totals printed at the end.
passed=0
failed=0
skipped=0
run_suite() {
  local log
  log=$(mktemp)
  local status=0
  ctest --preset "$1" 2>&1 | tee "$log" || status=$?
  local total failures skips
  total=$(sed -n 's/.*tests failed out of \([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)
  failures=$(sed -n 's/.* \([0-9][0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
  skips=$(grep -c '(Skipped)$' "$log" || true)
  rm -f "$log"
  passed=$((passed + ${total:-0} - ${failures:-0} - skips))
  failed=$((failed + ${failures:-0}))
  skipped=$((skipped + skips))
  return "$status"
}

cmake --preset ci >/dev/null
cmake --build --preset ci
run_suite ci

# The same options as the asan test preset: the build runs every test program once to list its
# tests, and a report there must fail as loudly as in ctest.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --preset asan >/dev/null
cmake --build --preset asan
run_suite asan

export FUZZ_PRESET=asan FUZZ_BUILD=build/asan FUZZ_RUNS=-1
if [ -n "${TEST_FUZZ_SECONDS:-}" ]; then
  FUZZ_SECONDS="$TEST_FUZZ_SECONDS" scripts/fuzz.sh
else
  FUZZ_TOTAL_SECONDS="${TEST_FUZZ_TOTAL_SECONDS:-80}" scripts/fuzz.sh
fi

echo "Test suites (normal and sanitizer builds) and fuzz runs all passed:"
echo "$passed passed, $failed failed, $skipped skipped"

