# Timed runs of a program and the medians of what they took, for the benchmark scripts, which
# source this file after setting timed (korvenix-run-timed) and work (their folder).
#
# A run's line in NAME.runs: wall_ms cpu_ms max_rss_kib write_calls.

# run NAME COMMAND...: one timed run of COMMAND, its line added to NAME.runs; a failing run ends
# the script with its error output.
run() {
  local name=$1
  shift
  "$timed" "$work/$name.runs" "$@" 2>"$work/$name.err" || {
    echo "$(basename "$0"): $name failed:" >&2
    cat "$work/$name.err" >&2
    exit 1
  }
}

median_of_lines() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# median FILE COLUMN, max FILE COLUMN
median() { awk -v c="$2" '{ print $c }' "$1" | median_of_lines; }
max() { awk -v c="$2" '{ print $c }' "$1" | sort -g | tail -1; }
# ratio A B COLUMN: the median of B's value over A's, round by round (the runs of a round paired).
ratio() { paste -d ' ' "$1" "$2" | awk -v c="$3" '{ print $(c + 4) / $c }' | median_of_lines; }
