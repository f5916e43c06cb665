#!/usr/bin/env bash
# korvenix-decode with a station archive, run as a user runs it: exit codes, what stderr says,
# outputs against those of the server log read directly, and real processes that write at the
# same time or are killed half-way.
#
#   archive_cli_test.sh CASE DECODER SOURCE_DIR
#
# The case "postgresql" runs against the server that KORVENIX_TEST_POSTGRES names (a URI of a
# database whose user may create databases; scripts/with_postgres.sh starts a throwaway one), and
# exits 77 (skipped) without one.
set -uo pipefail

case_name=$1
decoder=$2
source_dir=$3
samplegen="$(dirname "$decoder")/korvenix-samplegen"
examples="$source_dir/examples"

work=$(mktemp -d "${TMPDIR:-/tmp}/korvenix-archive-test.XXXXXX")
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
export LC_ALL=C

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: runs the decoder, leaving code and err behind.
run() {
  "$decoder" "$@" >"$work/stdout" 2>"$work/stderr"
  code=$?
  err=$(cat "$work/stderr")
}

expect_code() {
  [ "$code" -eq "$1" ] || fail "exit code $code, expected $1; stderr: $err"
}

expect_err_has() {
  grep -qF -- "$1" "$work/stderr" || fail "stderr does not contain '$1': $err"
}

expect_same() {
  cmp -s "$1" "$2" || fail "$1 and $2 differ ($(wc -c <"$1") vs $(wc -c <"$2") bytes)"
}

# The outputs of an archive, named PREFIX.*, to compare whole archives with.
outputs() {
  local archive=$1 prefix=$2
  "$decoder" --archive "$archive" --csv "$prefix.csv" --records "$prefix.records" \
    --dump "$prefix.dump" --passes "$prefix.passes" 2>/dev/null ||
    fail "reading $archive failed"
  "$decoder" --archive "$archive" --stations "$prefix.stations" 2>/dev/null ||
    fail "reading $archive failed"
}

expect_same_outputs() {
  for kind in csv records dump passes stations; do expect_same "$1.$kind" "$2.$kind"; done
}

# A station's log: the sample pass with every line's time moved by OFFSET seconds, keeping the
# lines whose number (from 1) modulo 3 is not SKIP.
station_log() {
  local offset=$1 skip=$2
  awk -v offset="$offset" -v skip="$skip" 'NR % 3 != skip {
    cmd = "date -u -d \"" substr($0, 1, 19) " UTC " offset " seconds\" \"+%Y-%m-%d %H:%M:%S\""
    cmd | getline time; close(cmd)
    print time substr($0, 20)
  }' "$examples/sample.log"
}

# database NAME: creates a database for NAME on the test server and prints its URI.
database() {
  local name="$1_$$"
  psql -qX "$KORVENIX_TEST_POSTGRES" -c "CREATE DATABASE $name" >/dev/null || fail "creating $name"
  local base=$KORVENIX_TEST_POSTGRES
  local authority=${base#*://}
  authority=${authority%%/*}
  echo "${base%%://*}://$authority/$name?${base#*\?}"
}

# Four stations at once into ARCHIVE and one after the other into ONE (another archive), from the
# sample log (as local) and three station logs; the outputs of both must be the same.
four_writers() {
  local archive=$1 one=$2
  station_log 1 0 >east.log
  station_log -2 2 >west.log
  station_log 3 1 >north.log
  local -a imports=("local $examples/sample.log" "east east.log" "west west.log" "north north.log")
  for import in "${imports[@]}"; do
    set -- $import
    "$decoder" --archive "$one" --station "$1" --serverlog "$2" 2>/dev/null ||
      fail "importing $2 into $one"
  done
  local pids=()
  for import in "${imports[@]}"; do
    set -- $import
    "$decoder" --archive "$archive" --station "$1" --serverlog "$2" 2>"$1.err" &
    pids+=($!)
  done
  for i in 0 1 2 3; do
    wait "${pids[$i]}" || fail "import $i at once failed: $(cat ./*.err)"
  done
  outputs "$one" one
  outputs "$archive" at-once
  expect_same_outputs one at-once
}

case $case_name in
  usage_errors)
    printf 'keep\r\n' >out.csv
    while IFS='|' read -r name args message; do
      # shellcheck disable=SC2086  # the table's arguments are split on blanks on purpose
      run $args
      [ "$code" -eq 2 ] || fail "$name: exit code $code, expected 2"
      expect_err_has "korvenix-decode: $message"
      [ ! -e a.sqlite ] || fail "$name: the archive was created"
    done <<'TABLE'
station needs archive|--station north x.log|--station needs --archive
passes needs archive|--passes p.csv x.log|--passes needs --archive
from needs archive|--from 2016-03-17T09:00:00 x.log|--from needs --archive
archive on an output|--archive out.csv --csv out.csv|--archive and --csv name the same file out.csv
archive on an input|--archive out.csv out.csv|--archive out.csv is the input file out.csv
bad time|--archive a.sqlite --from 17.03.2016|--from needs a UTC time
to before from|--archive a.sqlite --from 2016-03-17T10:00:00 --to 2016-03-17T09:00:00|--to must come after --from
forget with inputs|--archive a.sqlite --forget 1 x.log|--forget takes no INPUT
archive on standard output|--archive -|--archive needs the path of an archive file or a postgresql:// URI
merge with inputs|--archive a.sqlite --merge-into b.sqlite x.log|--merge-into takes no INPUT
merge with an output|--archive a.sqlite --merge-into b.sqlite --csv c.csv|--merge-into writes no output (--csv)
merge into itself|--archive a.sqlite --merge-into ./a.sqlite|--archive and --merge-into name the same file
merge into the same server|--archive postgresql:///x --merge-into postgresql:///x|--merge-into names the archive that --archive names
merge needs archive|--merge-into b.sqlite|--merge-into needs --archive
big record without archive|--record 20000 x.log|--record needs a number from 1 to 10000, not '20000'
TABLE
    [ "$(cat out.csv)" = $'keep\r' ] || fail "out.csv was changed"
    ;;

  import_and_read)
    # The archive's outputs are those of the server log it holds, byte for byte.
    run --archive a.sqlite --serverlog "$examples/sample.log" --csv a.csv --dump a.dump \
      --records a.records --tlm a.tlm --record 3 --channels SA2_V,120 --series a.series
    expect_code 0
    expect_err_has "imported 160 frames (of 160 read) as station local: 160 new records"
    "$decoder" --serverlog "$examples/sample.log" --csv b.csv --dump b.dump --records b.records \
      --tlm b.tlm --record 3 --channels SA2_V,120 --series b.series 2>/dev/null
    for kind in csv dump records tlm series; do expect_same "a.$kind" "b.$kind"; done
    # A record number beyond the store's 10000 is a record of the archive's range.
    run --archive a.sqlite --tlm big.tlm --record 20000
    expect_code 0
    # The same content again, under another name and station, adds nothing.
    cp "$examples/sample.log" again.log
    run --archive a.sqlite --station north --serverlog again.log --csv again.csv
    expect_code 0
    expect_err_has "again.log: already imported (the same content) as $examples/sample.log by station local"
    expect_same again.csv a.csv
    # A capture is read as its frames: the same records as the log.
    run --archive k.sqlite "$examples/sample.kss" --csv k.csv
    expect_code 0
    expect_same k.csv a.csv
    ;;

  range_and_tables)
    "$decoder" --archive a.sqlite --serverlog "$examples/sample.log" 2>/dev/null
    station_log 2 0 >north.log
    run --archive a.sqlite --station north --serverlog north.log --passes passes.csv \
      --stations stations.csv --from '2016-03-17 09:10:00' --to 2016-03-17T09:20:00 --csv range.csv
    expect_code 0
    expect_err_has "copies of records already there (heard by local 107)"
    [ "$(head -c 200 passes.csv)" = $'start;end;power;telemetry;units;stations;heard_by_one\r\n2016-03-17 09:10:00;2016-03-17 09:19:50;45;15;FU3,FU4;local=60,north=40;20\r' ] ||
      fail "passes: $(cat passes.csv)"
    [ "$(cat stations.csv)" = $'station;frames;only_here;without_time;clock_offset;spread\r\nlocal;60;20;0;-2.0;0.0\r\nnorth;40;0;0;+2.0;0.0\r' ] ||
      fail "stations: $(cat stations.csv)"
    [ "$(wc -l <range.csv)" -eq 46 ] || fail "range.csv has $(wc -l <range.csv) lines"
    ;;

  standard_input_and_forget)
    "$decoder" --archive a.sqlite --serverlog "$examples/sample.log" 2>/dev/null
    outputs a.sqlite before
    station_log -3 1 | "$decoder" --archive a.sqlite --station south --serverlog - 2>/dev/null
    run --archive a.sqlite --sources sources.csv
    expect_code 0
    grep -q $'^2;south;server log;standard input;;;' sources.csv ||
      fail "standard input as a source: $(cat sources.csv)"
    run --archive a.sqlite --forget 2
    expect_code 0
    expect_err_has "removed source 2"
    outputs a.sqlite after
    expect_same_outputs before after
    run --archive a.sqlite --forget 7
    expect_code 1
    expect_err_has "no source 7"
    ;;

  two_writers)
    # Two stations import at the same moment: the result is that of one after the other.
    station_log 1 0 >east.log
    station_log -2 2 >west.log
    "$decoder" --archive one.sqlite --serverlog "$examples/sample.log" 2>/dev/null
    "$decoder" --archive one.sqlite --station east --serverlog east.log 2>/dev/null
    "$decoder" --archive one.sqlite --station west --serverlog west.log 2>/dev/null
    "$decoder" --archive both.sqlite --serverlog "$examples/sample.log" 2>/dev/null
    for round in 1 2 3; do
      "$decoder" --archive both.sqlite --station east --serverlog east.log 2>east.err &
      "$decoder" --archive both.sqlite --station west --serverlog west.log 2>west.err &
      wait %1 || fail "east failed: $(cat east.err)"
      wait %2 || fail "west failed: $(cat west.err)"
      [ "$round" -eq 1 ] || break
    done
    outputs one.sqlite one
    outputs both.sqlite both
    expect_same_outputs one both
    ;;

  busy_archive)
    "$decoder" --archive a.sqlite --serverlog "$examples/sample.log" 2>/dev/null
    outputs a.sqlite before
    station_log 1 0 >east.log
    # Another program holds the archive for writing for three seconds.
    sqlite3 a.sqlite "BEGIN IMMEDIATE;" ".shell sleep 3" "COMMIT;" &
    sleep 0.5
    run --archive a.sqlite --station east --serverlog east.log --wait 1
    expect_code 1
    expect_err_has "a.sqlite: another writer holds the archive; waiting for it (at most 1 s)"
    expect_err_has "another writer held the archive for longer than the wait (--wait 1 s); gave up"
    wait
    outputs a.sqlite after
    expect_same_outputs before after
    ;;

  interrupted_import)
    # Killed or stopped half-way, an import leaves the archive as it was.
    "$decoder" --archive a.sqlite --serverlog "$examples/sample.log" 2>/dev/null
    outputs a.sqlite before
    "$samplegen" --power 110000 --telemetry 40000 --seed 9 --format log big.log
    "$decoder" --archive a.sqlite --station big --serverlog big.log 2>/dev/null &
    sleep 1.5
    kill -KILL %1
    wait %1 2>/dev/null
    outputs a.sqlite killed
    expect_same_outputs before killed
    timeout --preserve-status -s INT 1.5 "$decoder" --archive a.sqlite --station big --serverlog big.log \
      >stdout 2>stderr
    code=$?
    err=$(cat stderr)
    expect_code 130
    expect_err_has "nothing imported"
    expect_err_has "stopped by signal 2"
    outputs a.sqlite interrupted
    expect_same_outputs before interrupted
    ;;

  not_an_archive)
    printf 'a;b\r\n1;2\r\n' >table.csv
    : >empty.sqlite
    mkdir folder
    for target in table.csv empty.sqlite folder; do
      cp -r "$target" "copy-$target" 2>/dev/null || true
      run --archive "$target" --serverlog "$examples/sample.log"
      expect_code 1
      expect_err_has "korvenix-decode: $target: "
      expect_err_has "not an archive"
    done
    expect_same table.csv copy-table.csv
    [ ! -s empty.sqlite ] || fail "empty.sqlite was written"
    ;;

  merge)
    # A station's local archive merged into a shared one: as if every import were made there;
    # merging again adds nothing.
    station_log 1 0 >east.log
    station_log -2 2 >west.log
    "$decoder" --archive one.sqlite --serverlog "$examples/sample.log" 2>/dev/null
    "$decoder" --archive one.sqlite --station east --serverlog east.log 2>/dev/null
    "$decoder" --archive one.sqlite --station west --serverlog west.log 2>/dev/null
    "$decoder" --archive local.sqlite --serverlog "$examples/sample.log" 2>/dev/null
    "$decoder" --archive local.sqlite --station east --serverlog east.log 2>/dev/null
    "$decoder" --archive shared.sqlite --station west --serverlog west.log 2>/dev/null
    run --archive local.sqlite --merge-into shared.sqlite
    expect_code 0
    expect_err_has "merged 2 imports ("
    expect_err_has ") into shared.sqlite: "
    outputs one.sqlite one
    outputs shared.sqlite shared
    expect_same_outputs one shared
    run --archive local.sqlite --merge-into shared.sqlite
    expect_code 0
    expect_err_has "merged 0 imports (0 frames)"
    expect_err_has "already; left out"
    outputs shared.sqlite again
    expect_same_outputs one again
    ;;

  postgresql)
    # The archive on a server: byte for byte the outputs of a file, writers at once, merges both
    # ways, and the faults of a server.
    [ -n "${KORVENIX_TEST_POSTGRES:-}" ] || { echo "no PostgreSQL server: skipped"; exit 77; }
    server=$(database reads)
    range=(--from '2016-03-17 09:10:00' --to 2016-03-17T09:20:00)
    for archive in a.sqlite "$server"; do
      [ "$archive" = a.sqlite ] && name=file || name=server
      "$decoder" --archive "$archive" --serverlog "$examples/sample.log" 2>/dev/null ||
        fail "import into $archive"
      station_log 2 0 >north.log
      "$decoder" --archive "$archive" --station north --serverlog north.log 2>/dev/null
      "$decoder" --archive "$archive" "${range[@]}" --csv "$name.csv" --records "$name.records" \
        --dump "$name.dump" --tlm "$name.tlm" --record 3 --channels SA2_V,120 \
        --series "$name.series" --passes "$name.passes" --stations "$name.stations" 2>/dev/null ||
        fail "reading $archive"
    done
    for kind in csv records dump tlm series passes stations; do
      expect_same "file.$kind" "server.$kind"
    done

    # At once into the server, one after the other into a file.
    four_writers "$(database at_once)" one.sqlite

    # A station's SQLite archive merged into the server and the server's into a new file.
    shared=$(database shared)
    run --archive one.sqlite --merge-into "$shared"
    expect_code 0
    expect_err_has "merged 4 imports"
    outputs "$shared" merged
    expect_same_outputs one merged
    run --archive one.sqlite --merge-into "$shared"
    expect_err_has "merged 0 imports (0 frames)"
    run --archive "$shared" --merge-into back.sqlite
    expect_code 0
    outputs back.sqlite back
    expect_same_outputs one back

    # Another writer holds the archive: the import waits, says so and gives up.
    # The other writer is a psql session that holds the lock until it is told to commit.
    station_log 5 1 >late.log
    mkfifo holder.sql
    psql -qX "$shared" <holder.sql >/dev/null &
    exec 7>holder.sql
    echo "BEGIN; SELECT pg_advisory_xact_lock(1264998450, hashtext('korvenix'));" >&7
    until [ "$(psql -qAtX "$shared" -c "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'
      AND granted")" = 1 ]; do sleep 0.1; done
    run --archive "$shared" --station late --serverlog late.log --wait 0.5
    expect_code 1
    expect_err_has "another writer holds the archive; waiting for it (at most 0.5 s)"
    expect_err_has "gave up, nothing changed"
    echo "COMMIT;" >&7
    exec 7>&-
    wait

    # No server, a wrong password: said so, nothing imported, and no password shown.
    socket_query=${KORVENIX_TEST_POSTGRES#*\?}
    for archive in "postgresql://ops:topsecret1@/x?host=/nonexistent-korvenix&port=5432" \
      "postgresql://ops:topsecret2@/$(basename "${shared%%\?*}")?${socket_query/user=postgres/user=ops}"; do
      run --archive "$archive" --serverlog "$examples/sample.log"
      expect_code 1
      expect_err_has "cannot be reached or refused the login"
      expect_err_has "nothing imported, the archive is as it was"
      ! grep -q topsecret "$work/stderr" || fail "a password was shown: $err"
    done

    # The server's connection is cut in the middle of an import: rolled back, said so.
    outputs "$shared" before
    # Cut as soon as the import's transaction is open: it then holds the archive's lock.
    "$samplegen" --power 100000 --telemetry 40000 --seed 9 --format log big.log
    "$decoder" --archive "$shared" --station big --serverlog big.log 2>cut.err &
    until [ "$(psql -qAtX "$shared" -c "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory'
      AND granted")" = 1 ]; do sleep 0.05; done
    psql -qX "$shared" -c "SELECT pg_terminate_backend(pid) FROM pg_stat_activity
      WHERE application_name = 'korvenix'" >/dev/null
    wait $!
    code=$?
    err=$(cat cut.err)
    expect_code 1
    grep -qF "nothing imported, the archive is as it was" cut.err || fail "cut: $err"
    outputs "$shared" after
    expect_same_outputs before after
    ;;

  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

[ "$failures" -eq 0 ]
