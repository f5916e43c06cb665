#!/usr/bin/env bash
# Start of the window program to its first painted frame, as a user starts it: the korvenix
# process on an X server (Xvfb, started once for all runs), from fork to the end of the first
# paint. korvenix-first-paint runs the program with KORVENIX_EXIT_AFTER_FIRST_PAINT=1, under
# which the window writes the time of its first painted frame and quits. The figure is the
# median over RUNS runs.
#
#   bench/window_start.sh BUILD_DIR [RUNS] [PROGRAM]   (default RUNS 11, PROGRAM BUILD_DIR/bin/korvenix)
set -euo pipefail

build=${1:?usage: window_start.sh BUILD_DIR [RUNS] [PROGRAM]}
runs=${2:-11}
window="${3:-$build/bin/korvenix}"
first_paint="$build/bench/korvenix-first-paint"

not_measured() {
  echo "  start to first paint: not measured ($1)   target <= 250 ms: NOT MET"
  exit 0
}
[ -x "$window" ] || not_measured "no $window; built without the window?"
[ -x "$first_paint" ] || not_measured "no $first_paint; build $build first"
command -v Xvfb >/dev/null || not_measured "Xvfb is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/korvenix-start-XXXXXX")
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to descriptor 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for ((i = 0; i < 100; ++i)); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || not_measured "Xvfb did not start: $(tail -1 "$work/xvfb.log")"

export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for ((i = 0; i < runs; ++i)); do
  "$first_paint" "$work/paint.runs" "$window" 2>"$work/window.err" ||
    not_measured "the window reported no first paint: $(grep -v '^$' "$work/window.err" | tail -1)"
done

awk '{ print $1 }' "$work/paint.runs" | sort -g |
  awk -v runs="$runs" '
    { v[NR] = $1 }
    END {
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "  start to first paint (korvenix under Xvfb, median of %d) %7.1f ms   target <= 250 ms: %s\n", \
        runs, m, (m <= 250) ? "MET" : "NOT MET"
    }'
