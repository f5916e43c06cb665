#!/usr/bin/env bash
# Whole-process figures of korvenix-decode on the 20000-packet pass (10000 power and 10000
# telemetry packets, a time-stamp frame before each, random field bytes, fixed seed), beside the
# minimal reference decoder on the same capture:
#
#   capture -> CSV      korvenix-decode CAPTURE --csv OUT          vs  reference CAPTURE OUT
#   server log -> CSV   korvenix-decode --serverlog LOG --csv OUT  vs  the same reference
#   peak memory         maximum resident set size of korvenix-decode on the capture
#
# The three commands run in turns, RUNS times each, so that the noise of a shared machine falls on
# all of them alike; the figures are medians of wall-clock times.
#
#   bench/whole_process.sh BUILD_DIR [RUNS]     (default RUNS 21)
set -euo pipefail

build=${1:?usage: whole_process.sh BUILD_DIR [RUNS]}
runs=${2:-21}
decode="$build/src/cli/korvenix-decode"
samplegen="$build/src/tools/korvenix-samplegen"
reference="$build/bench/korvenix-reference-decode"
for program in "$decode" "$samplegen" "$reference"; do
  [ -x "$program" ] || { echo "whole_process.sh: $program is missing; build first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "whole_process.sh: /usr/bin/time is missing (package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/korvenix-whole-XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C  # "." as the decimal separator, as the reference writes it

sample=(--power 10000 --telemetry 10000 --seed 20160317 --random-fields)
"$samplegen" "${sample[@]}" --format kiss "$work/capture.kss"
"$samplegen" "${sample[@]}" --format log "$work/capture.log"

# run NAME COMMAND...: one timed run; appends the wall time in ms to $work/NAME.ms and the peak
# resident set size in KiB to $work/NAME.kib.
run() {
  local name=$1
  shift
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/$name.rss" "$@" >/dev/null 2>"$work/$name.err" || {
    echo "whole_process.sh: $name failed:" >&2
    cat "$work/$name.err" >&2
    exit 1
  }
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }' >>"$work/$name.ms"
  cat "$work/$name.rss" >>"$work/$name.kib"
}

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for ((i = 0; i < runs; ++i)); do
  run reference "$reference" "$work/capture.kss" "$work/reference.csv"
  run kiss "$decode" "$work/capture.kss" --csv "$work/kiss.csv"
  run log "$decode" --serverlog "$work/capture.log" --csv "$work/log.csv"
done

# The two decoders must agree, and the reference must have written as many values.
cmp -s "$work/kiss.csv" "$work/log.csv" || { echo "whole_process.sh: the capture and log CSVs differ" >&2; exit 1; }
rows() { wc -l <"$1"; }
fields() { tr -cd ';' <"$1" | wc -c; }
[ "$(rows "$work/kiss.csv")" = "$(rows "$work/reference.csv")" ] &&
  [ "$(fields "$work/kiss.csv")" = "$(fields "$work/reference.csv")" ] ||
  { echo "whole_process.sh: the reference wrote another number of values" >&2; exit 1; }

ref_ms=$(median "$work/reference.ms")
kiss_ms=$(median "$work/kiss.ms")
log_ms=$(median "$work/log.ms")
kiss_kib=$(sort -g "$work/kiss.kib" | tail -1)
ref_kib=$(sort -g "$work/reference.kib" | tail -1)

echo "Whole process, 10000 power + 10000 telemetry packets, median of $runs runs each (wall clock):"
awk -v r="$ref_ms" -v k="$kiss_ms" -v l="$log_ms" -v km="$kiss_kib" -v rm="$ref_kib" \
  -v ks="$(stat -c %s "$work/capture.kss")" -v ls="$(stat -c %s "$work/capture.log")" \
  -v cs="$(stat -c %s "$work/kiss.csv")" 'BEGIN {
  printf "  inputs: capture %.2f MB, server log %.2f MB; CSV %.2f MB\n", ks / 1e6, ls / 1e6, cs / 1e6
  printf "  minimal reference (read, deframe, std::to_chars)  %8.1f ms\n", r
  printf "  korvenix-decode capture -> CSV                    %8.1f ms   ratio %.2f  (target <= 1.00, aim 0.75)  %s\n", k, k / r, (k / r <= 1.0) ? "MET" : "NOT MET"
  printf "  korvenix-decode server log -> CSV                 %8.1f ms   ratio %.2f  (target <= 1.50)  %s\n", l, l / r, (l / r <= 1.5) ? "MET" : "NOT MET"
  printf "  peak RSS korvenix-decode capture -> CSV           %8.1f MiB  (target <= 64 MiB)  %s\n", km / 1024, (km <= 65536) ? "MET" : "NOT MET"
  printf "  peak RSS minimal reference                        %8.1f MiB\n", rm / 1024
}'
