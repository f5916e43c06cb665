#!/usr/bin/env bash
# Runs every benchmark of a build with benchmarks (the release preset by default), the
# whole-process comparison with the minimal reference decoder, the window's start to its first
# paint, and the station archive on SQLite and on a throwaway local PostgreSQL, and prints the
# figures.
#
#   scripts/bench.sh [BUILD_DIR]        BENCH_REPETITIONS (default 5) repeats each benchmark;
#                                       WHOLE_RUNS (default 21) rounds of the whole processes;
#                                       START_RUNS (default 11) starts of the window;
#                                       ARCHIVE_RUNS (default 5) rounds of archive imports.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
repetitions=${BENCH_REPETITIONS:-5}
whole_runs=${WHOLE_RUNS:-21}
start_runs=${START_RUNS:-11}
archive_runs=${ARCHIVE_RUNS:-5}

benchmarks=("$build/bench/korvenix_bench_core" "$build/bench/korvenix_bench_live")
if [ -x "$build/bench/korvenix_bench_window" ]; then
  benchmarks+=("$build/bench/korvenix_bench_window" "$build/bench/korvenix_bench_chart"
    "$build/bench/korvenix_bench_live_window" "$build/bench/korvenix_bench_history")
else
  echo "bench.sh: no window benchmark in $build (built without the window?)" >&2
fi

results=$(mktemp -d "${TMPDIR:-/tmp}/korvenix-bench-XXXXXX")
trap 'rm -rf "$results"' EXIT

for program in "${benchmarks[@]}"; do
  [ -x "$program" ] || { echo "bench.sh: $program is missing; build $build first" >&2; exit 1; }
  echo "== $(basename "$program")"
  # Medians over the repetitions, so that one disturbed run on a shared machine does not count.
  QT_QPA_PLATFORM=offscreen "$program" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$results/$(basename "$program").csv" --benchmark_out_format=csv \
    2> >(grep -v 'does not support propagateSizeHints' >&2) |
    grep -v -e '_mean ' -e '_stddev ' -e '_cv '
done

# verdict NAME LIMIT_MS: the benchmark's median wall time (its only run when not repeated)
# against its target; NAME with the run options Google Benchmark adds to it ("/manual_time").
verdict() {
  cat "$results"/*.csv | awk -F, -v name="$1" -v limit="$2" '
    function ms(value, unit) {
      return value * (unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "s" ? 1e3 : 1)
    }
    $1 == "\"" name "_median\"" { median = ms($3, $5) }
    $1 == "\"" name "\"" { single = ms($3, $5) }
    END {
      sub(/\/.*/, "", name)  # the name without its run options
      if (median == "") median = single
      if (median == "") { printf "  %-24s not measured        target <= %g ms: NOT MET\n", name, limit; exit }
      printf "  %-24s %10.3f ms   target <= %g ms: %s\n", name, median, limit,
        (median <= limit) ? "MET" : "NOT MET"
    }'
}

echo "== benchmark targets (median wall time)"
verdict BM_OpenKissFile 40
verdict BM_PlotChannelRepaint 5
verdict BM_HScroll1Change 2
verdict BM_ChartZoomStep 8
verdict BM_ChartPanStep 8
verdict BM_ChartTimeAxisSwitch 20
verdict BM_LiveArrivalToGrid/iterations:40/manual_time 250
verdict BM_LiveEventLoopAnswer/iterations:500/manual_time 50
verdict BM_HistoryOpenTenYears/iterations:20/manual_time 200
verdict BM_HistoryTenYears/iterations:20/manual_time 200

echo "== whole process"
bench/whole_process.sh "$build" "$whole_runs"

echo "== station archive"
bench/archive_process.sh "$build" "${ARCHIVE_RUNS:-5}"

echo "== window start"
bench/window_start.sh "$build" "$start_runs"

echo "== station archive"
# A server as a station runs it: durable (fsync on), Debian's other defaults.
status=0
KORVENIX_PG_SETTINGS="-c fsync=on" scripts/with_postgres.sh \
  bench/archive_bench.sh "$build" "$archive_runs" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
