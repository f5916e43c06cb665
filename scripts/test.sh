#!/usr/bin/env bash
# The whole test suite, as CI runs it:
#   1. the warnings-as-errors build and its tests;
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, window tests
#      included (offscreen);
#   3. every fuzz target for TEST_FUZZ_SECONDS seconds (default 20) under the sanitizers,
#      starting from its seeds and regression inputs.
# Any failing test, sanitizer report or fuzz finding fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci

# The same options as the asan test preset: the build runs every test program once to list its
# tests, and a report there must fail as loudly as in ctest.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

FUZZ_SECONDS="${TEST_FUZZ_SECONDS:-20}" FUZZ_RUNS=-1 scripts/fuzz.sh
