#!/usr/bin/env bash
# Whole-process figures of korvenix-decode on the 20000-packet pass (10000 power and 10000
# telemetry packets, a time-stamp frame before each, random field bytes, fixed seed), beside the
# minimal reference decoder (korvenix-reference-decode) on the same capture:
#
#   capture -> CSV      korvenix-decode CAPTURE --csv OUT          vs  reference CAPTURE OUT
#   server log -> CSV   korvenix-decode --serverlog LOG --csv OUT  vs  the same reference
#   peak memory         maximum resident set size of korvenix-decode on the capture
#
# The three commands run in turns, RUNS times each, so that the noise of a shared machine falls on
# all of them alike. Figures are medians: wall-clock time, and CPU time (user + system), which
# waiting for a busy processor does not inflate. korvenix-run-timed measures each run.
#
#   bench/whole_process.sh BUILD_DIR [RUNS]     (default RUNS 21)
set -euo pipefail

build=${1:?usage: whole_process.sh BUILD_DIR [RUNS]}
runs=${2:-21}
decode="$build/bin/korvenix-decode"
samplegen="$build/bin/korvenix-samplegen"
reference="$build/bench/korvenix-reference-decode"
timed="$build/bench/korvenix-run-timed"
for program in "$decode" "$samplegen" "$reference" "$timed"; do
  [ -x "$program" ] || { echo "whole_process.sh: $program is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/korvenix-whole-XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C  # "." as the decimal separator, as the reference writes it

sample=(--power 10000 --telemetry 10000 --seed 20160317 --random-fields)
"$samplegen" "${sample[@]}" --format kiss "$work/capture.kss"
"$samplegen" "${sample[@]}" --format log "$work/capture.log"

# run NAME COMMAND...: one measured run; its "wall_ms cpu_ms max_rss_kib" line goes to NAME.runs.
run() {
  local name=$1
  shift
  "$timed" "$work/$name.runs" "$@" 2>"$work/$name.err" || {
    echo "whole_process.sh: $name failed:" >&2
    cat "$work/$name.err" >&2
    exit 1
  }
}

for ((i = 0; i < runs; ++i)); do
  run reference "$reference" "$work/capture.kss" "$work/reference.csv"
  run kiss "$decode" "$work/capture.kss" --csv "$work/kiss.csv"
  run log "$decode" --serverlog "$work/capture.log" --csv "$work/log.csv"
done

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

# median FILE COLUMN, max FILE COLUMN
median() {
  awk -v c="$2" '{ print $c }' "$1" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
max() { awk -v c="$2" '{ print $c }' "$1" | sort -g | tail -1; }

echo "Whole process, 10000 power + 10000 telemetry packets, median of $runs runs each:"
awk -v rw="$(median "$work/reference.runs" 1)" -v rc="$(median "$work/reference.runs" 2)" \
  -v kw="$(median "$work/kiss.runs" 1)" -v kc="$(median "$work/kiss.runs" 2)" \
  -v lw="$(median "$work/log.runs" 1)" -v lc="$(median "$work/log.runs" 2)" \
  -v km="$(max "$work/kiss.runs" 3)" -v lm="$(max "$work/log.runs" 3)" \
  -v rm="$(max "$work/reference.runs" 3)" \
  -v ks="$(stat -c %s "$work/capture.kss")" -v ls="$(stat -c %s "$work/capture.log")" \
  -v cs="$(stat -c %s "$work/kiss.csv")" '
  function verdict(ok) { return ok ? "MET" : "NOT MET" }
  BEGIN {
    printf "  inputs: capture %.2f MB, server log %.2f MB; CSV %.2f MB\n", ks / 1e6, ls / 1e6, cs / 1e6
    printf "  %-36s %9s %9s %8s %8s\n", "", "wall ms", "cpu ms", "wall x", "cpu x"
    printf "  %-36s %9.1f %9.1f\n", "minimal reference", rw, rc
    printf "  %-36s %9.1f %9.1f %8.2f %8.2f   target <= 1.00 (aim 0.75): %s\n", \
      "korvenix-decode capture -> CSV", kw, kc, kw / rw, kc / rc, verdict(kw / rw <= 1.0)
    printf "  %-36s %9.1f %9.1f %8.2f %8.2f   target <= 1.50: %s\n", \
      "korvenix-decode server log -> CSV", lw, lc, lw / rw, lc / rc, verdict(lw / rw <= 1.5)
    printf "  peak RSS korvenix-decode capture -> CSV %6.1f MiB   target <= 64 MiB: %s\n", \
      km / 1024, verdict(km <= 65536)
    printf "  peak RSS korvenix-decode log -> CSV     %6.1f MiB\n", lm / 1024
    printf "  peak RSS minimal reference              %6.1f MiB\n", rm / 1024
  }'
