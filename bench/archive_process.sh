#!/usr/bin/env bash
# Whole-process figures of the station archive (SQLite), on a server log of 200000 lines (150000
# power and 50000 telemetry packets, 10 s apart, fixed seed):
#
#   import          korvenix-decode --archive NEW --serverlog LOG       vs  --serverlog LOG --csv OUT
#   one pass        --archive A --from F --to T --channels C --series   vs  --serverlog LOG --channels C --series
#   archive size    the archive file, checkpointed, against the log's size
#   import memory   maximum resident set size while importing 2000000 frames (BIG=0 leaves it out)
#
# The pairs run in rounds, RUNS rounds (default 5), so that the noise of a shared machine falls on
# both alike; a ratio is the median over the rounds of the pair's times in the same round, wall
# and CPU (user + system). korvenix-run-timed measures each run.
#
#   bench/archive_process.sh BUILD_DIR [RUNS]
set -euo pipefail

build=${1:?usage: archive_process.sh BUILD_DIR [RUNS]}
runs=${2:-5}
decode="$build/bin/korvenix-decode"
samplegen="$build/bin/korvenix-samplegen"
timed="$build/bench/korvenix-run-timed"
for program in "$decode" "$samplegen" "$timed"; do
  [ -e "$program" ] || { echo "archive_process.sh: $program is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/korvenix-archive-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=timing.sh
source "$(dirname "$0")/timing.sh"
export LC_ALL=C

lines=200000
"$samplegen" --power 150000 --telemetry 50000 --seed 20161213 --format log "$work/pass.log"

# One pass of the log: 10 minutes at the start of its third day.
from="2016-03-19T09:05:00"
to="2016-03-19T09:15:00"
for ((i = 0; i < runs; ++i)); do
  rm -f "$work/a.sqlite" "$work/a.sqlite-wal" "$work/a.sqlite-shm"
  run import "$decode" --archive "$work/a.sqlite" --serverlog "$work/pass.log"
  run decode "$decode" --serverlog "$work/pass.log" --csv "$work/decode.csv"
  run pass "$decode" --archive "$work/a.sqlite" --from "$from" --to "$to" --channels VBATT_V \
    --series "$work/pass.csv"
  run whole "$decode" --serverlog "$work/pass.log" --channels VBATT_V --series "$work/whole.csv"
done
grep -q "imported $lines frames" "$work/import.err" || {
  echo "archive_process.sh: the import did not take every line:" >&2
  cat "$work/import.err" >&2
  exit 1
}
# Reading the file checkpoints it: the size is the file's alone.
"$decode" --archive "$work/a.sqlite" --passes /dev/null 2>/dev/null
archive_size=$(stat -c %s "$work/a.sqlite")
log_size=$(stat -c %s "$work/pass.log")

big_rss=-1
if [ "${BIG:-1}" != 0 ]; then
  "$samplegen" --power 1500000 --telemetry 500000 --seed 7 --format log "$work/big.log"
  rm -f "$work/a.sqlite"*
  run big "$decode" --archive "$work/big.sqlite" --serverlog "$work/big.log"
  big_rss=$(awk '{ print $3 }' "$work/big.runs")
  rm -f "$work/big.log" "$work/big.sqlite"*
fi

echo "Station archive, server log of $lines lines ($((log_size / 1000000)) MB), $runs rounds (medians):"
awk -v iw="$(median "$work/import.runs" 1)" -v ic="$(median "$work/import.runs" 2)" \
  -v dw="$(median "$work/decode.runs" 1)" -v dc="$(median "$work/decode.runs" 2)" \
  -v ixw="$(ratio "$work/decode.runs" "$work/import.runs" 1)" \
  -v ixc="$(ratio "$work/decode.runs" "$work/import.runs" 2)" \
  -v pw="$(median "$work/pass.runs" 1)" -v pc="$(median "$work/pass.runs" 2)" \
  -v ww="$(median "$work/whole.runs" 1)" -v wc="$(median "$work/whole.runs" 2)" \
  -v pxw="$(ratio "$work/whole.runs" "$work/pass.runs" 1)" \
  -v pxc="$(ratio "$work/whole.runs" "$work/pass.runs" 2)" \
  -v irss="$(median "$work/import.runs" 3)" -v brss="$big_rss" \
  -v lines="$lines" -v as="$archive_size" -v ls="$log_size" '
  function verdict(ok) { return ok ? "MET" : "NOT MET" }
  BEGIN {
    printf "  %-40s %9s %9s %8s %8s\n", "", "wall ms", "cpu ms", "wall x", "cpu x"
    printf "  %-40s %9.1f %9.1f\n", "decode the log -> CSV", dw, dc
    printf "  %-40s %9.1f %9.1f %8.1f %8.1f   target x <= 30: %s\n", \
      "import into a new archive", iw, ic, ixw, ixc, verdict(ixc <= 30)
    printf "  import: %.0f frames/s wall, %.0f frames/s CPU   target >= 60000: %s (stretch 100000)\n", \
      lines / iw * 1000, lines / ic * 1000, verdict(lines / iw * 1000 >= 60000)
    printf "  %-40s %9.1f %9.1f\n", "one channel, whole log -> series", ww, wc
    printf "  %-40s %9.1f %9.1f %8.2f %8.2f   target x <= 0.2: %s\n", \
      "one channel, one pass of the archive", pw, pc, pxw, pxc, verdict(pxw <= 0.2)
    printf "  archive %.1f MB, log %.1f MB: %.2f times   target <= 2: %s\n", \
      as / 1e6, ls / 1e6, as / ls, verdict(as / ls <= 2)
    printf "  peak RSS importing %d frames %8.1f MiB\n", lines, irss / 1024
    if (brss >= 0) printf "  peak RSS importing 2000000 frames %8.1f MiB   target <= 64 MiB: %s\n", \
      brss / 1024, verdict(brss <= 64 * 1024)
  }'
