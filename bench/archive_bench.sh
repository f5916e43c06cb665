#!/usr/bin/env bash
# The station archive on a local PostgreSQL beside SQLite and beside plain decoding, with
# korvenix-decode as a user runs it, on a server log of 200000 lines (150000 power and 50000
# telemetry packets, random field bytes, fixed seed):
#
#   csv           korvenix-decode --serverlog LOG --csv OUT                     (the yardstick)
#   sqlite import korvenix-decode --archive FILE --serverlog LOG                (a new archive)
#   pg import     korvenix-decode --archive URI --serverlog LOG                 (a new database)
#   sqlite series korvenix-decode --archive FILE --channels LIST --series OUT   (one query over
#   pg series     korvenix-decode --archive URI --channels LIST --series OUT     all records)
#   sqlite pass   the same with --from/--to of one pass of the satellite (ten minutes)
#   pg pass
#
# Run inside scripts/with_postgres.sh, which names the server in KORVENIX_TEST_POSTGRES. The seven
# commands run in RUNS rounds; a ratio is the median over the rounds of the round's times divided,
# so that the noise of a shared machine falls on both sides alike. Wall-clock times, the CPU time of
# korvenix-decode, and for PostgreSQL the server's CPU time for the connection (its backend's,
# counted when the main process reaps it).
#
#   bench/archive_bench.sh BUILD_DIR [RUNS]     (default RUNS 5)
set -euo pipefail

build=${1:?usage: archive_bench.sh BUILD_DIR [RUNS]}
runs=${2:-5}
decode="$build/bin/korvenix-decode"
samplegen="$build/bin/korvenix-samplegen"
timed="$build/bench/korvenix-run-timed"
for program in "$decode" "$samplegen" "$timed"; do
  [ -e "$program" ] || { echo "archive_bench.sh: $program is missing; build first" >&2; exit 1; }
done
server=${KORVENIX_TEST_POSTGRES:?archive_bench.sh runs inside scripts/with_postgres.sh}
: "${KORVENIX_TEST_POSTGRES_PID:?archive_bench.sh runs inside scripts/with_postgres.sh}"

work=$(mktemp -d "${TMPDIR:-/tmp}/korvenix-archive-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=timing.sh
source "$(dirname "$0")/timing.sh"
export LC_ALL=C

lines=200000
"$samplegen" --power 150000 --telemetry 50000 --seed 20160317 --random-fields --format log \
  "$work/big.log"
channels=SA2_V,VBATT_V,CHARGE_I,120
# One pass: 10 minutes at the start of the log's third day.
pass=(--from 2016-03-19T09:05:00 --to 2016-03-19T09:15:00)

# database NAME: a new, empty database on the server; prints its URI.
database() {
  psql -qX "$server" -c "SET client_min_messages = warning" -c "DROP DATABASE IF EXISTS $1" \
    -c "CREATE DATABASE $1" >/dev/null
  local authority=${server#*://}
  authority=${authority%%/*}
  echo "${server%%://*}://$authority/$1?${server#*\?}"
}

# The CPU seconds of the server's main process and its reaped children (the ended backends).
server_cpu_ms() {
  awk '{ print ($14 + $15 + $16 + $17) * 10 }' "/proc/$KORVENIX_TEST_POSTGRES_PID/stat"
}

for ((i = 0; i < runs; ++i)); do
  rm -f "$work/a.sqlite"*
  uri=$(database korvenix_bench)
  run csv "$decode" --serverlog "$work/big.log" --csv "$work/out.csv"
  run sqlite_import "$decode" --archive "$work/a.sqlite" --serverlog "$work/big.log"
  before=$(server_cpu_ms)
  run pg_import "$decode" --archive "$uri" --serverlog "$work/big.log"
  sleep 0.2  # the backend ends and is reaped after the client has gone
  echo $(($(server_cpu_ms) - before)) >>"$work/pg_import.server"
  run sqlite_series "$decode" --archive "$work/a.sqlite" --channels "$channels" \
    --series "$work/sqlite.series"
  run pg_series "$decode" --archive "$uri" --channels "$channels" --series "$work/pg.series"
  run sqlite_pass "$decode" --archive "$work/a.sqlite" "${pass[@]}" --channels "$channels" \
    --series "$work/sqlite.pass"
  run pg_pass "$decode" --archive "$uri" "${pass[@]}" --channels "$channels" \
    --series "$work/pg.pass"
done
for kind in series pass; do
  cmp -s "$work/sqlite.$kind" "$work/pg.$kind" || {
    echo "archive_bench.sh: the $kind of the two archives differ" >&2
    exit 1
  }
done
[ "$(wc -l <"$work/sqlite.pass")" -gt 10 ] || {
  echo "archive_bench.sh: the pass holds too few records" >&2
  exit 1
}

echo "Station archive, a server log of $lines lines, $runs rounds (medians; cpu: korvenix-decode's):"
awk -v lines="$lines" \
  -v cw="$(median "$work/csv.runs" 1)" -v cc="$(median "$work/csv.runs" 2)" \
  -v sw="$(median "$work/sqlite_import.runs" 1)" -v sc="$(median "$work/sqlite_import.runs" 2)" \
  -v pw="$(median "$work/pg_import.runs" 1)" -v pc="$(median "$work/pg_import.runs" 2)" \
  -v ps="$(median "$work/pg_import.server" 1)" \
  -v ssw="$(median "$work/sqlite_series.runs" 1)" -v ssc="$(median "$work/sqlite_series.runs" 2)" \
  -v psw="$(median "$work/pg_series.runs" 1)" -v psc="$(median "$work/pg_series.runs" 2)" \
  -v pcsv="$(ratio "$work/csv.runs" "$work/pg_import.runs" 1)" \
  -v scsv="$(ratio "$work/csv.runs" "$work/sqlite_import.runs" 1)" \
  -v psql="$(ratio "$work/sqlite_import.runs" "$work/pg_import.runs" 1)" \
  -v series="$(ratio "$work/sqlite_series.runs" "$work/pg_series.runs" 1)" \
  -v spw="$(median "$work/sqlite_pass.runs" 1)" -v spc="$(median "$work/sqlite_pass.runs" 2)" \
  -v ppw="$(median "$work/pg_pass.runs" 1)" -v ppc="$(median "$work/pg_pass.runs" 2)" \
  -v passes="$(ratio "$work/sqlite_pass.runs" "$work/pg_pass.runs" 1)" '
  function verdict(ok) { return ok ? "MET" : "NOT MET" }
  BEGIN {
    printf "  %-28s %9s %9s %10s\n", "", "wall ms", "cpu ms", "frames/s"
    printf "  %-28s %9.0f %9.0f %10.0f\n", "log -> CSV", cw, cc, lines * 1000 / cw
    printf "  %-28s %9.0f %9.0f %10.0f   x CSV %.1f\n", "import into SQLite", sw, sc,
      lines * 1000 / sw, scsv
    printf "  %-28s %9.0f %9.0f %10.0f   x CSV %.1f, x SQLite %.2f\n", "import into PostgreSQL",
      pw, pc, lines * 1000 / pw, pcsv, psql
    printf "  %-28s %9s %9.0f %10.0f   (client and server CPU: %.0f frames/s)\n",
      "  of it the server", "", ps, lines * 1000 / ps, lines * 1000 / (pc + ps)
    printf "  %-28s %9.0f %9.0f\n", "series from SQLite", ssw, ssc
    printf "  %-28s %9.0f %9.0f              x SQLite %.2f\n", "series from PostgreSQL", psw, psc,
      series
    printf "  %-28s %9.0f %9.0f\n", "one pass from SQLite", spw, spc
    printf "  %-28s %9.0f %9.0f              x SQLite %.2f\n", "one pass from PostgreSQL", ppw,
      ppc, passes
    printf "  PostgreSQL import >= 30000 frames/s (stretch 50000): %s\n",
      verdict(lines * 1000 / pw >= 30000)
    printf "  PostgreSQL import <= 40 x CSV: %s\n", verdict(pcsv <= 40)
    printf "  PostgreSQL one-pass series <= 3 x SQLite: %s (all records: %s)\n",
      verdict(passes <= 3), verdict(series <= 3)
  }'
