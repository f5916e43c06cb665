#!/usr/bin/env bash
# Runs korvenix-decode as a user would and checks one behaviour: exit code, what stderr names,
# and output files byte for byte against the goldens.
#
#   decode_cli_test.sh CASE DECODER SOURCE_DIR
set -uo pipefail

case_name=$1
decoder=$2
source_dir=$3
golden_dir="$source_dir/tests/apps/golden"
examples="$source_dir/examples"

work=$(mktemp -d "${TMPDIR:-/tmp}/korvenix-cli-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run [ENV=VALUE...] -- ARGS...: runs the decoder, leaving code, out and err behind.
run() {
  local env_args=()
  while [ "$1" != "--" ]; do env_args+=("$1"); shift; done
  shift
  env "${env_args[@]}" "$decoder" "$@" >"$work/stdout" 2>"$work/stderr"
  code=$?
  out=$(cat "$work/stdout")
  err=$(cat "$work/stderr")
}

expect_code() {
  [ "$code" -eq "$1" ] || fail "exit code $code, expected $1; stderr: $err"
}

expect_err_has() {
  grep -qF -- "$1" "$work/stderr" || fail "stderr does not contain '$1': $err"
}

expect_no_file() {
  [ ! -e "$1" ] || fail "$1 was written"
}

# Byte-for-byte comparison, so line ends and length count too.
expect_golden() {
  local actual=$1 golden=$golden_dir/$2
  if [ ! -f "$actual" ]; then
    fail "$actual was not written"
  elif ! cmp -s "$actual" "$golden"; then
    fail "$actual differs from $golden ($(wc -c <"$actual") vs $(wc -c <"$golden") bytes)"
    diff <(tr -d '\r' <"$golden") <(tr -d '\r' <"$actual") | head -n 10 >&2
  fi
}

case $case_name in
  version)
    run -- --version
    expect_code 0
    [[ $out =~ ^korvenix-decode\ [0-9]+\.[0-9]+$ ]] || fail "version text: $out"
    ;;
  help)
    run -- --help
    expect_code 0
    [[ $out == "usage: korvenix-decode "* ]] || fail "help text: $out"
    [ -z "$err" ] || fail "help wrote to stderr: $err"
    ;;
  usage_errors)
    : >empty.kss
    mkdir -p sub
    while IFS='|' read -r name args message; do
      # shellcheck disable=SC2086  # the table's arguments are split on blanks on purpose
      run -- $args
      [ "$code" -eq 2 ] || fail "$name: exit code $code, expected 2"
      expect_err_has "korvenix-decode: $message"
      expect_err_has "usage: korvenix-decode"
      [ -z "$out" ] || fail "$name: wrote to stdout: $out"
      expect_no_file out.csv
      [ -s empty.kss ] && fail "$name: the input was written"
    done <<'TABLE'
no input|--csv out.csv|no input file
unknown option|--csv out.csv --bogus empty.kss|unknown option --bogus
server log with two inputs|--serverlog --csv out.csv empty.kss empty.kss|--serverlog reads exactly one input file
record zero|--record 0 --csv out.csv empty.kss|--record needs a number from 1 to 10000, not '0'
record above capacity|--record 10001 --csv out.csv empty.kss|--record needs a number from 1 to 10000, not '10001'
record not a number|--csv out.csv --record x empty.kss|--record needs a number from 1 to 10000, not 'x'
missing value|empty.kss --csv|--csv needs a value
one file for every output|empty.kss --csv out.csv --tlm out.csv --dump out.csv --records out.csv|--csv and --tlm name the same file out.csv
same file by another path|empty.kss --csv out.csv --records ./sub/../out.csv|--csv and --records name the same file ./sub/../out.csv
output over the input|empty.kss --csv empty.kss|--csv empty.kss is the input file empty.kss
shared channel name|--channels SA2_V,CMD_CNT --series out.csv empty.kss|--channels: CMD_CNT names channels 0 and 120: give one of them by its index
unknown channel|--channels SA2_V,SA9_V --series out.csv empty.kss|--channels: unknown channel SA9_V
series without channels|--series out.csv empty.kss|--series and --channels go together
TABLE
    ;;
  standard_streams)
    # "-" reads standard input and writes standard output; the summary stays on stderr.
    LC_ALL=C "$decoder" - --csv - <"$examples/sample.kss" >"$work/stdout" 2>"$work/stderr"
    code=$?
    err=$(cat "$work/stderr")
    expect_code 0
    expect_golden "$work/stdout" sample_point.csv
    expect_err_has "records: 120 power, 40 telemetry"
    ;;
  stop_signals)
    # Ctrl+C while waiting on a pipe nobody writes, and SIGTERM and SIGHUP while reading an
    # endless input: each ends the run with 128 + the signal, and nothing is written.
    mkfifo pipe
    printf 'previous\r\n' >out.csv
    while IFS='|' read -r signal status input; do
      timeout --preserve-status -s "$signal" 1 "$decoder" "$input" --csv out.csv \
        >"$work/stdout" 2>"$work/stderr"
      code=$?
      err=$(cat "$work/stderr")
      expect_code "$status"
      expect_err_has "stopped by signal $((status - 128)); outputs not written"
    done <<'TABLE'
INT|130|pipe
TERM|143|/dev/zero
HUP|129|/dev/urandom
TABLE
    [ "$(cat out.csv)" = $'previous\r' ] || fail "the previous output was changed"
    [ -z "$(find . -name '.*.tmp')" ] || fail "temporary files left behind"
    ;;
  endless_input_in_bounded_memory)
    # An endless input is decoded in constant memory: the peak resident size after half a second
    # and after two seconds of random bytes is the same, until a signal ends the run.
    "$decoder" /dev/urandom --csv out.csv >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    peak() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status"; }
    sleep 0.5
    early=$(peak)
    sleep 1.5
    late=$(peak)
    # SIGTERM: a background job of a shell without job control starts with SIGINT ignored.
    kill -TERM "$pid"
    wait "$pid"
    code=$?
    err=$(cat "$work/stderr")
    expect_code 143
    expect_err_has "stopped by signal 15"
    [ -n "$early" ] && [ -n "$late" ] || fail "no memory figures read"
    [ $((late - early)) -le 4096 ] || fail "memory grew from $early kB to $late kB"
    ;;
  escaped_names)
    # A control character in a name reaches the terminal escaped, never as a command.
    run LC_ALL=C -- $'\e[31mred.kss' --csv out.csv
    expect_code 1
    expect_err_has 'cannot read \x1B[31mred.kss: No such file or directory'
    grep -q $'\e' "$work/stderr" && fail "an escape character reached stderr"
    ;;
  missing_input)
    : >empty.kss
    run LC_ALL=C -- missing.kss empty.kss --csv out.csv
    expect_code 1
    expect_err_has "cannot read missing.kss: No such file or directory"
    expect_err_has "records: 0 power, 0 telemetry"
    # The readable input was still decoded and the CSV still written: just its header.
    [ "$(head -c 14 out.csv 2>/dev/null)" = "count;count;cm" ] || fail "no CSV header written"
    [ "$(wc -l <out.csv)" -eq 1 ] || fail "CSV has more than its header"
    ;;
  missing_server_log)
    run LC_ALL=C -- --serverlog missing.log --dump dump.txt
    expect_code 1
    expect_err_has "cannot read missing.log: "
    [ -f dump.txt ] && [ ! -s dump.txt ] || fail "the dump is not an empty file"
    ;;
  unwritable_output)
    : >empty.kss
    mkdir taken
    echo previous >taken/kept.tlm
    run LC_ALL=C -- empty.kss --csv no-such-folder/out.csv --tlm taken --dump dump.txt
    expect_code 1
    expect_err_has "cannot write no-such-folder/out.csv: No such file or directory"
    expect_err_has "cannot write taken: "
    [ -d taken ] && [ "$(cat taken/kept.tlm)" = previous ] || fail "the folder was changed"
    [ -f dump.txt ] || fail "the other output was not written"
    [ -z "$(find . -name '.*.tmp')" ] || fail "temporary files left behind"
    ;;
  outputs_beyond_plain_files)
    # Two outputs on /dev/null, a CSV written through one of a file's two names, and a file of
    # the kernel's own that refuses the text: with the shell's reason, as > would give it.
    mkdir data
    printf 'previous\r\n' >out.csv
    ln out.csv data/also.csv
    run LC_ALL=C -- "$examples/sample.kss" --csv out.csv --tlm /dev/null --dump /dev/null
    expect_code 0
    expect_golden out.csv sample_point.csv
    expect_golden data/also.csv sample_point.csv
    [ "$(stat -c %h out.csv)" = 2 ] || fail "out.csv was split from its other name"
    [ -z "$(find . -name '.*.tmp')" ] || fail "temporary files left behind"
    shell_said=$( (printf x >/proc/self/status) 2>&1)
    run LC_ALL=C -- "$examples/sample.kss" --csv /proc/self/status
    expect_code 1
    expect_err_has "cannot write /proc/self/status: ${shell_said##*: }"
    ;;
  file_size_limit)
    # The CSV of the sample is far above 4 KiB: the write fails, the old file stays.
    printf 'previous\r\n' >out.csv
    bash -c 'ulimit -f 4 && exec "$@"' limit env LC_ALL=C "$decoder" "$examples/sample.kss" \
      --csv out.csv >"$work/stdout" 2>"$work/stderr"
    code=$?
    err=$(cat "$work/stderr")
    expect_code 1
    expect_err_has "cannot write out.csv: File too large"
    [ "$(cat out.csv)" = $'previous\r' ] || fail "the previous file was changed"
    [ -z "$(find . -name '.*.tmp')" ] || fail "temporary files left behind"
    ;;
  sample_csv_c)
    run LC_ALL=C LC_NUMERIC=de_DE.UTF-8 LANG=de_DE.UTF-8 -- "$examples/sample.kss" --csv out.csv
    expect_code 0
    expect_golden out.csv sample_point.csv
    ;;
  sample_csv_de)
    # The first of LC_ALL, LC_NUMERIC, LANG that is set and not empty decides.
    while IFS='|' read -r name lc_all lc_numeric lang; do
      rm -f out.csv
      run LC_ALL="$lc_all" LC_NUMERIC="$lc_numeric" LANG="$lang" -- "$examples/sample.kss" \
        --csv out.csv
      expect_code 0
      expect_golden out.csv sample_comma.csv
      [ "$failures" -eq 0 ] || { echo "... with $name" >&2; break; }
    done <<'TABLE'
LC_ALL|de_DE.UTF-8|C|C
LC_NUMERIC||de_DE.UTF-8|C
LANG|||de_DE.UTF-8
TABLE
    ;;
  sample_all)
    run LC_ALL=C -- "$examples/sample.kss" --tlm out.tlm --dump dump.txt --records records.txt
    expect_code 0
    expect_golden out.tlm sample_record1.tlm
    expect_golden dump.txt sample_dump.txt
    expect_golden records.txt sample_records.txt
    ;;
  sample_tlm_record)
    run LC_ALL=de_DE.UTF-8 -- "$examples/sample.kss" --tlm out.tlm --record 40
    expect_code 0
    expect_golden out.tlm sample_record40_comma.tlm
    ;;
  sample_series)
    # Power and telemetry channels side by side, the telemetry set's shorter count left empty.
    run LC_ALL=de_DE.UTF-8 -- "$examples/sample.kss" --channels SA2_V,120,PIC_RES_FLAGS,BATT1_TEMP \
      --series out.csv
    expect_code 0
    expect_golden out.csv sample_series_comma.csv
    ;;
  sample_serverlog)
    # The log holds the same pass as the capture, so only its dump lines differ.
    run LC_ALL=C -- --serverlog "$examples/sample.log" --csv out.csv --tlm out.tlm \
      --dump dump.txt --records records.txt
    expect_code 0
    expect_golden out.csv sample_point.csv
    expect_golden out.tlm sample_record1.tlm
    expect_golden dump.txt sample_log_dump.txt
    expect_golden records.txt sample_records.txt
    ;;
  postgresql_client_on_demand)
    # libpq and the libraries it brings are loaded for a PostgreSQL archive only: a capture
    # imported into a SQLite archive and decoded from it never loads them.
    run LD_DEBUG=files LC_ALL=C -- "$examples/sample.kss" --archive a.sqlite --csv out.csv
    expect_code 0
    expect_err_has "file=libsqlite3"
    ! grep -q "file=libpq" "$work/stderr" || fail "libpq was loaded for a SQLite archive"
    run LD_DEBUG=files -- --archive "postgresql:///none?host=$work/no-server" --stations -
    expect_code 1
    expect_err_has "file=libpq.so.5"
    expect_err_has "no-server"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$case_name: $failures check(s) failed" >&2
  exit 1
fi
echo "$case_name: passed"
