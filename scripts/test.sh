#!/usr/bin/env bash
# The whole test suite, as CI runs it:
#   1. one GCC build, optimised (its optimiser's warnings need -O2), warnings as errors, with
#      AddressSanitizer and UndefinedBehaviorSanitizer, and the whole suite on it, window tests
#      included (offscreen), each test program run once;
#   2. the fuzz targets in a clang build of their own (libFuzzer is clang's), warnings as errors
#      too, made beside the first build and the suite, then run from their seeds and regression
#      inputs (which the first build leaves to them): TEST_FUZZ_TOTAL_SECONDS (default 80)
#      shared out among them, or TEST_FUZZ_SECONDS each, two at a time.
# Any failing test, sanitizer report or fuzz finding fails the script. At the end it prints the
# wall and CPU time of each build, the suite and the fuzzing.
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

# phase NAME COMMAND...: runs the command and notes its wall and CPU time for the summary at the
# end, so that a slow run shows where its time went.
timings=()
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu_seconds() {
  # `times` in this shell, as a subshell would count only its own children: its second line is
  # the user and system time of the finished child processes, as 1m2.345s 0m6.789s (a comma in
  # some locales).
  times >"$times_file"
  cpu=$(awk 'NR == 2 { gsub(",", "."); split($1, u, "m"); split($2, s, "m")
                       print u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$times_file")
}
phase() {
  local name=$1 start=$EPOCHREALTIME cpu cpu_before
  shift
  cpu_seconds
  cpu_before=$cpu
  "$@"
  cpu_seconds
  timings+=("$(awk -v n="$name" -v w0="$start" -v w1="$EPOCHREALTIME" -v c0="$cpu_before" -v c1="$cpu" \
    'BEGIN { printf "  %-11s %5.0f s wall %5.0f s CPU", n, w1 - w0, c1 - c0 }')")
}

# build PRESET [TARGET...]
build() {
  cmake --preset "$1" >/dev/null
  if [ $# -gt 1 ]; then
    cmake --build --preset "$1" --target "${@:2}"
  else
    cmake --build --preset "$1"
  fi
}

# The sanitizers' options of the ci test preset, for the programs that a build runs as well.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The fuzz build goes on beside the ci build and the suite, at a lower priority: it takes what
# they leave of the processors (a build's links and last compiles, tests that wait for servers,
# sockets and the processes they start), and they keep the first claim. Its output comes when it
# has ended, and its "fuzz build" time below is the wall time it went on after the suite (and
# all of its CPU time).
fuzz_build_log=$(mktemp)
( renice -n 10 "$BASHPID" >/dev/null; build fuzz korvenix_fuzzers ) >"$fuzz_build_log" 2>&1 &
fuzz_build=$!
end_fuzz_build() {
  local status=0
  wait "$fuzz_build" || status=$?
  cat "$fuzz_build_log"
  rm -f "$fuzz_build_log"
  return "$status"
}
# A failing build or suite still lets the fuzz build end, so that nothing of it is left running.
trap 'wait "$fuzz_build" 2>/dev/null; rm -f "$times_file" "$fuzz_build_log"' EXIT

phase "ci build" build ci
phase "ci tests" run_suite ci
phase "fuzz build" end_fuzz_build
export FUZZ_PRESET=fuzz FUZZ_BUILD=build/fuzz FUZZ_RUNS=-1 FUZZ_JOBS=2
if [ -n "${TEST_FUZZ_SECONDS:-}" ]; then
  FUZZ_SECONDS="$TEST_FUZZ_SECONDS" phase fuzzing scripts/fuzz.sh
else
  FUZZ_TOTAL_SECONDS="${TEST_FUZZ_TOTAL_SECONDS:-80}" phase fuzzing scripts/fuzz.sh
fi

echo "The test suite (sanitizer build) and the fuzz runs all passed:"
echo "$passed passed, $failed failed, $skipped skipped"
printf '%s\n' "${timings[@]}"

