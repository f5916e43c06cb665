#!/usr/bin/env bash
# Whole-process figures of korvenix-decode on the 20000-packet pass (10000 power and 10000
# telemetry packets, a time-stamp frame before each, random field bytes, fixed seed), beside the
# minimal reference decoder (korvenix-reference-decode) on the same capture:
#
#   capture -> CSV      korvenix-decode CAPTURE --csv OUT          vs  reference CAPTURE OUT
#   server log -> CSV   korvenix-decode --serverlog LOG --csv OUT  vs  the same reference
#   peak memory         maximum resident set size of korvenix-decode, on the pass and on a
#                       capture of 1000000 + 1000000 packets (all but 20000 beyond the store)
#   system calls        write calls of capture -> CSV, and its allocator calls (one extra run
#                       with the counting library preloaded, not timed)
#
# The three commands of the pass run in rounds, RUNS rounds, each round in another order, so that
# the noise of a shared machine falls on all of them alike. A ratio is the median over the rounds
# of the round's time divided by the reference's in the same round; times shown are medians.
# Figures: wall-clock time, and CPU time (user + system), which waiting for a busy processor does
# not inflate. korvenix-run-timed measures each run. The big capture is decoded BIG_RUNS times
# (default 3) after the rounds.
#
#   bench/whole_process.sh BUILD_DIR [RUNS]     (default RUNS 21)
set -euo pipefail

build=${1:?usage: whole_process.sh BUILD_DIR [RUNS]}
runs=${2:-21}
big_runs=${BIG_RUNS:-3}
decode="$build/bin/korvenix-decode"
samplegen="$build/bin/korvenix-samplegen"
reference="$build/bench/korvenix-reference-decode"
timed="$build/bench/korvenix-run-timed"
big_capture="$build/bench/korvenix-bench-big-capture"
malloc_count="$build/bench/libkorvenix_malloc_count.so"
for program in "$decode" "$samplegen" "$reference" "$timed" "$big_capture" "$malloc_count"; do
  [ -e "$program" ] || { echo "whole_process.sh: $program is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/korvenix-whole-XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=timing.sh
source "$(dirname "$0")/timing.sh"
export LC_ALL=C  # "." as the decimal separator, as the reference writes it

big_power=1000000
big_telemetry=1000000
sample=(--power 10000 --telemetry 10000 --seed 20160317 --random-fields)
"$samplegen" "${sample[@]}" --format kiss "$work/capture.kss"
"$samplegen" "${sample[@]}" --format log "$work/capture.log"
"$big_capture" "$work/big.kss" "$big_power" "$big_telemetry"

run_reference() { run reference "$reference" "$work/capture.kss" "$work/reference.csv"; }
run_kiss() { run kiss "$decode" "$work/capture.kss" --csv "$work/kiss.csv"; }
run_log() { run log "$decode" --serverlog "$work/capture.log" --csv "$work/log.csv"; }

orders=("run_reference run_kiss run_log" "run_kiss run_log run_reference"
        "run_log run_reference run_kiss")
for ((i = 0; i < runs; ++i)); do
  for step in ${orders[i % 3]}; do "$step"; done
done
for ((i = 0; i < big_runs; ++i)); do
  run big "$decode" "$work/big.kss" --csv "$work/big.csv"
done
KORVENIX_MALLOC_COUNT_FILE="$work/mallocs" LD_PRELOAD="$(realpath "$malloc_count")" \
  "$decode" "$work/capture.kss" --csv "$work/counted.csv" 2>/dev/null
mallocs=$(od -An -tu8 "$work/mallocs" 2>/dev/null | tr -d ' ')
mallocs=${mallocs:--1}  # -1: the counting library did not load

# The two decoders must agree, and the reference must have written as many values.
cmp -s "$work/kiss.csv" "$work/log.csv" || {
  echo "whole_process.sh: the capture and log CSVs differ" >&2
  exit 1
}
fields() { tr -cd ';\n' <"$1" | wc -c; }
[ "$(fields "$work/kiss.csv")" = "$(fields "$work/reference.csv")" ] || {
  echo "whole_process.sh: the reference wrote another number of values" >&2
  exit 1
}
beyond=$((big_power - 10000))
grep -q "skipped beyond 10000 records per set: $beyond power, $beyond telemetry" "$work/big.err" || {
  echo "whole_process.sh: the big capture did not fill the store and skip the rest:" >&2
  cat "$work/big.err" >&2
  exit 1
}

echo "Whole process, 10000 power + 10000 telemetry packets, $runs interleaved rounds (medians):"
awk -v rw="$(median "$work/reference.runs" 1)" -v rc="$(median "$work/reference.runs" 2)" \
  -v kw="$(median "$work/kiss.runs" 1)" -v kc="$(median "$work/kiss.runs" 2)" \
  -v lw="$(median "$work/log.runs" 1)" -v lc="$(median "$work/log.runs" 2)" \
  -v kwx="$(ratio "$work/reference.runs" "$work/kiss.runs" 1)" \
  -v kcx="$(ratio "$work/reference.runs" "$work/kiss.runs" 2)" \
  -v lwx="$(ratio "$work/reference.runs" "$work/log.runs" 1)" \
  -v lcx="$(ratio "$work/reference.runs" "$work/log.runs" 2)" \
  -v km="$(max "$work/kiss.runs" 3)" -v lm="$(max "$work/log.runs" 3)" \
  -v rm="$(max "$work/reference.runs" 3)" -v bm="$(max "$work/big.runs" 3)" \
  -v bw="$(median "$work/big.runs" 1)" -v kwrites="$(max "$work/kiss.runs" 4)" \
  -v mallocs="$mallocs" -v big_packets="$((big_power + big_telemetry))" \
  -v ks="$(stat -c %s "$work/capture.kss")" -v ls="$(stat -c %s "$work/capture.log")" \
  -v bs="$(stat -c %s "$work/big.kss")" -v cs="$(stat -c %s "$work/kiss.csv")" '
  function verdict(ok) { return ok ? "MET" : "NOT MET" }
  BEGIN {
    printf "  inputs: capture %.2f MB, server log %.2f MB; CSV %.2f MB\n", ks / 1e6, ls / 1e6, cs / 1e6
    printf "  %-36s %9s %9s %8s %8s\n", "", "wall ms", "cpu ms", "wall x", "cpu x"
    printf "  %-36s %9.1f %9.1f\n", "minimal reference", rw, rc
    printf "  %-36s %9.1f %9.1f %8.2f %8.2f   target wall x <= 0.30: %s\n", \
      "korvenix-decode capture -> CSV", kw, kc, kwx, kcx, verdict(kwx <= 0.30)
    printf "  %-36s %9.1f %9.1f %8.2f %8.2f   target wall x <= 0.35: %s\n", \
      "korvenix-decode server log -> CSV", lw, lc, lwx, lcx, verdict(lwx <= 0.35)
    printf "  peak RSS korvenix-decode capture -> CSV %8.1f MiB   target <= 24 MiB: %s\n", \
      km / 1024, verdict(km <= 24 * 1024)
    printf "  peak RSS korvenix-decode log -> CSV     %8.1f MiB\n", lm / 1024
    printf "  peak RSS minimal reference              %8.1f MiB\n", rm / 1024
    printf "  peak RSS korvenix-decode %d-packet capture (%.0f MB, %.0f ms) -> CSV\n", \
      big_packets, bs / 1e6, bw
    printf "                                          %8.1f MiB   target <= 24 MiB: %s\n", \
      bm / 1024, verdict(bm <= 24 * 1024)
    printf "  allocator calls, capture -> CSV         %8d       target <= 100: %s\n", \
      mallocs, verdict(mallocs >= 0 && mallocs <= 100)
    printf "  write calls, capture -> CSV             %8d       target <= 200: %s\n", \
      kwrites, verdict(kwrites >= 0 && kwrites <= 200)
  }'
