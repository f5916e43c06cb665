#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for FUZZ_SECONDS seconds, starting from its seeds and regression inputs. Fails
# when any target finds a crash, a sanitizer report, a leak, a time-out or a broken property.
#
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_TOTAL_SECONDS  instead, seconds for all targets together, shared out evenly (at least
#                  one each), so that a run takes as long however many targets there are
#   FUZZ_RUNS      stop a target after this many executions instead (default: no limit)
#   FUZZ_TARGETS   the targets to run, separated by blanks (default: all)
#   FUZZ_JOBS      targets run at once (default 1); each keeps its own seconds
#   FUZZ_PRESET    the configure preset (default fuzz: the fuzz targets alone; asan builds them
#                  beside the sanitizer build of the test suite, sharing its objects)
#   FUZZ_BUILD     the build folder (default build/<preset>)
#   BUILD_JOBS     parallel compile jobs (default 2)
#   FUZZ_TMPDIR    where the targets that write files make their folders (default /dev/shm when
#                  there is one: the atomic writer syncs every file, which costs nothing there)
#
# New inputs that widen coverage are kept in <build>/corpus/<target> (not in git) and reused by
# the next run; a finding is written to <build>/artifacts/<target>/ and the log to
# <build>/logs/<target>.log. A finding fixed at its root goes into fuzz/regressions/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
runs="${FUZZ_RUNS:--1}"
targets="${FUZZ_TARGETS:-kiss_reader server_log conf_ini export reader_chunks session_loads \
  command_line path_rules window_texts atomic_writer archive_reader live_link}"
preset="${FUZZ_PRESET:-fuzz}"
build="${FUZZ_BUILD:-build/$preset}"
if [ -n "${FUZZ_TOTAL_SECONDS:-}" ]; then
  count=$(wc -w <<<"$targets")
  seconds=$((FUZZ_TOTAL_SECONDS / count > 0 ? FUZZ_TOTAL_SECONDS / count : 1))
fi
default_tmpdir=/dev/shm
[ -d "$default_tmpdir" ] && [ -w "$default_tmpdir" ] || default_tmpdir="${TMPDIR:-/tmp}"
export TMPDIR="${FUZZ_TMPDIR:-$default_tmpdir}"

cmake --preset "$preset" -B "$build" >/dev/null
cmake --build "$build" --parallel "${BUILD_JOBS:-2}" --target korvenix_fuzzers
# Absolute from here on: a target may work in a folder of its own as the working directory, and a
# finding is written while it is there.
build="$(cd "$build" && pwd)"

# The dictionaries of a target, from fuzz/dict; libFuzzer takes one file, so they are joined.
dictionaries() {
  case "$1" in
    kiss_reader | export | live_link) echo kiss ;;
    reader_chunks) echo kiss server_log ;;
    session_loads) echo kiss server_log session_loads ;;
    *) echo "$1" ;;
  esac
}
dictionary() {
  local joined="$build/dict/$1.dict"
  mkdir -p "$build/dict"
  for name in $(dictionaries "$1"); do cat "fuzz/dict/$name.dict"; done >"$joined"
  echo "$joined"
}

# Longest input per target: room for several packets (a KISS packet takes about 210 bytes, a
# log line about 390) and a frame beyond the 512-byte buffer, for pieces of up to 4 KiB over
# them in reader_chunks, for several loads in session_loads and for a stream with its lost
# connections in live_link (which writes a recording per input). Longer inputs find nothing new
# and cost executions; the export target builds a CSV row per record, so it stays shortest, and
# arguments, names and texts need little room.
max_len() {
  case "$1" in
    server_log | session_loads | live_link) echo 4096 ;;
    reader_chunks) echo 8192 ;;
    export | conf_ini | command_line | path_rules | atomic_writer | archive_reader) echo 1024 ;;
    *) echo 2048 ;;
  esac
}

# fuzz_target NAME: runs one target and says how it went; fails on a finding. Most targets share
# a program: NAME_fuzzer is that program or a link to it, and the target is named to it as well.
fuzz_target() {
  local target=$1
  local binary="$build/fuzz/${target}_fuzzer"
  local work="$build/corpus/$target"
  local artifacts="$build/artifacts/$target/"
  local log="$build/logs/$target.log"
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  local inputs=("$work")
  for folder in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
    [ -d "$folder" ] && inputs+=("$PWD/$folder")
  done

  local status=0
  KORVENIX_FUZZ_TARGET="$target" "$binary" -max_total_time="$seconds" -runs="$runs" \
    -max_len="$(max_len "$target")" -dict="$(dictionary "$target")" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "${inputs[@]}" >"$log" 2>&1 || status=$?

  local executions elapsed
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  elapsed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $target: ${executions:-?} executions in ${elapsed:-?} s, no finding"
    return 0
  fi
  {
    echo "fuzz $target: FINDING (exit $status), see $log and $artifacts"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz property violated|terminate called|  what\(\))|runtime error' "$log" | head -5 || true
  } >&2
  return 1
}

# The targets, FUZZ_JOBS at a time; a finding of any fails the run once all have ended.
jobs_at_once=${FUZZ_JOBS:-1}
failed=()
declare -A running=()
collect_one() {
  local pid
  wait -n -p pid "${!running[@]}" || failed+=("${running[$pid]}")
  unset "running[$pid]"
}
for target in $targets; do
  while [ ${#running[@]} -ge "$jobs_at_once" ]; do collect_one; done
  fuzz_target "$target" &
  running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do collect_one; done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
