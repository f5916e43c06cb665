#!/usr/bin/env bash
# Runs every benchmark of a build with benchmarks (the release preset by default) and the
# whole-process comparison with the minimal reference decoder, and prints the figures.
#
#   scripts/bench.sh [BUILD_DIR]        BENCH_REPETITIONS (default 5) repeats each benchmark;
#                                       WHOLE_RUNS (default 21) runs of each whole process.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
repetitions=${BENCH_REPETITIONS:-5}
whole_runs=${WHOLE_RUNS:-21}

benchmarks=("$build/bench/korvenix_bench_core")
if [ -x "$build/bench/korvenix_bench_window" ]; then
  benchmarks+=("$build/bench/korvenix_bench_window")
else
  echo "bench.sh: no window benchmark in $build (built without the window?)" >&2
fi

for program in "${benchmarks[@]}"; do
  [ -x "$program" ] || { echo "bench.sh: $program is missing; build $build first" >&2; exit 1; }
  echo "== $(basename "$program")"
  # Medians over the repetitions, so that one disturbed run on a shared machine does not count.
  QT_QPA_PLATFORM=offscreen "$program" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    2> >(grep -v 'does not support propagateSizeHints' >&2) |
    grep -v -e '_mean ' -e '_stddev ' -e '_cv '
done

echo "== whole process"
bench/whole_process.sh "$build" "$whole_runs"

cat <<'TARGETS'
== targets (medians)
  korvenix-decode capture -> CSV      <= 1.00 x minimal reference (aim 0.75)
  korvenix-decode server log -> CSV   <= 1.50 x minimal reference
  peak RSS of korvenix-decode         <= 64 MiB
  BM_PlotChannelRepaint               <= 5 ms
  BM_HScroll1Change                   <= 2 ms
  BM_OpenKissFile                     <= 150 ms
TARGETS
