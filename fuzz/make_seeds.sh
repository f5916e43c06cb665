#!/usr/bin/env bash
# Writes the fuzz targets' seed inputs under fuzz/corpus/ with the sample generator: short
# passes (a few packets each, so that mutations stay fast), with plausible and with random field
# bytes, as KISS captures and as server logs, alone, behind a plan of piece sizes, and as steps
# of several loads. The seeds of the other targets are written by hand here too.
#
#   fuzz/make_seeds.sh [path/to/korvenix-samplegen]   (default: the fuzz build's)
set -euo pipefail
cd "$(dirname "$0")/.."
generator="${1:-build/fuzz/bin/korvenix-samplegen}"
corpus=fuzz/corpus

targets=(kiss_reader export server_log conf_ini reader_chunks session_loads command_line path_rules
  window_texts atomic_writer live_link)
for target in "${targets[@]}"; do
  rm -rf "${corpus:?}/$target"
  mkdir -p "$corpus/$target"
done

# power telemetry seed random?
passes=(
  "1 0 1 no"
  "0 1 2 no"
  "3 1 3 no"
  "2 2 4 yes"
  "6 2 5 no"
  "1 1 6 yes"
)
for pass in "${passes[@]}"; do
  read -r power telemetry seed random <<<"$pass"
  name="pass-p${power}-t${telemetry}-s${seed}"
  flags=(--power "$power" --telemetry "$telemetry" --seed "$seed")
  [ "$random" = yes ] && flags+=(--random-fields) && name+="-random"
  "$generator" "${flags[@]}" --format kiss "$corpus/kiss_reader/$name.kss"
  "$generator" "${flags[@]}" --format log "$corpus/server_log/$name.log"
  cp "$corpus/kiss_reader/$name.kss" "$corpus/export/$name.kss"
done

printf '# screenshots\r\nIMAGE_PATH = /home/op/shots/\r\nSCREENSHOT = yes\r\n' \
  >"$corpus/conf_ini/typical.ini"
printf 'image_path=A=B\nscreenshot = NO\n #x=1\nSCREENSHOT\n\tIMAGE_PATH=x\nIMAGE_PATH =' \
  >"$corpus/conf_ini/edges.ini"

# reader_chunks: what is read (0 a capture with a dump, 1 a log, 2 a capture without a dump, 3
# the deframer) and the capacity or the bytes kept, the count of piece sizes less one, the sizes,
# the data.
chunks="$corpus/reader_chunks"
kiss="$corpus/kiss_reader"
log="$corpus/server_log"
{ printf '\x00\x00\x01'; cat "$kiss/pass-p3-t1-s3.kss"; } >"$chunks/kiss-bytewise"
{ printf '\x04\x03\x07\x45\x81\x00'; cat "$kiss/pass-p6-t2-s5.kss"; } >"$chunks/kiss-mixed"
{ printf '\x06\x01\x3F\x02'; cat "$kiss/pass-p2-t2-s4-random.kss"; } >"$chunks/kiss-without-dump"
{ printf '\x01\x00\x01'; cat "$log/pass-p3-t1-s3.log"; } >"$chunks/log-bytewise"
{ printf '\x05\x03\x03\x50\xC1\x00'; cat "$log/pass-p6-t2-s5.log"; } >"$chunks/log-mixed"
{ printf '\x0D\x01\x15\x40'; cat "$log/pass-p2-t2-s4-random.log"; } >"$chunks/log-random-fields"
{ printf '\x03\x01\x01\x02'; cat "$kiss/pass-p1-t1-s6-random.kss"; } >"$chunks/deframer-keeps-one"
{ printf '\xFF\x02\x05\x11\x00'; cat "$kiss/pass-p6-t2-s5.kss"; } >"$chunks/deframer-keeps-64"

# session_loads: steps after "|~|", each chosen by its first byte: 0 a capture, 1 a log, 2 a reset
# and a capture, 3 a reset and a log.
loads="$corpus/session_loads"
step() { printf '%b' "$1"; cat "$2"; }
{
  step '\x02' "$kiss/pass-p3-t1-s3.kss"
  step '|~|\x00' "$kiss/pass-p1-t1-s6-random.kss"
  step '|~|\x03' "$log/pass-p2-t2-s4-random.log"
} >"$loads/captures-then-log"
{
  step '\x03' "$log/pass-p3-t1-s3.log"
  step '|~|\x02' "$kiss/pass-p1-t0-s1.kss"
  step '|~|\x00' "$kiss/pass-p0-t1-s2.kss"
} >"$loads/log-then-captures"
{
  step '\x02' "$kiss/pass-p6-t2-s5.kss"
  step '|~|\x02' "$kiss/pass-p1-t0-s1.kss"
  step '|~|\x01' "$log/pass-p1-t0-s1.log"
  step '|~|\x00' "$kiss/pass-p0-t1-s2.kss"
} >"$loads/reset-between"

# command_line: the arguments, separated by NUL; the folder holds a.kss, b.kss and c.log.
line="$corpus/command_line"
printf -- '--csv\0out.csv\0a.kss' >"$line/csv"
printf -- '--serverlog\0--dump=d.txt\0--records\0r.txt\0c.log' >"$line/serverlog-all"
printf -- '--tlm=t.tlm\0--record\x002\0--\0b.kss\0a.kss\0--csv=x.csv' >"$line/two-captures"
printf -- '--csv=a.kss\0a.kss' >"$line/clash-input"
printf -- '--csv\0x.csv\0--tlm\0./x.csv\0a.kss' >"$line/clash-outputs"
printf -- '--csv=-\0--tlm=-\0a.kss' >"$line/clash-standard-output"
printf -- '--record=0\0a.kss' >"$line/bad-record"
printf -- '--bogus\0a.kss' >"$line/unknown-option"
printf -- '--csv=sub/x.csv\0--dump\0/d.txt\0missing.kss\0../b.kss' >"$line/missing"
printf -- '--help' >"$line/help"

# path_rules: a choice byte (modulo 3: 0 file names, 1 a dialog's answer, 2 any answer and filter
# list), then the text.
rules="$corpus/path_rules"
printf '\x00/data/capture.kss\0/shots/' >"$rules/names"
printf '\x00/data/cap.part.kss\0' >"$rules/names-no-image-path"
printf '\x00capture' >"$rules/names-bare"
printf '\x04/data\0c.kss\0a.kss\0b.kss' >"$rules/answer"
printf '\x04/\0x.kss\0y.kss' >"$rules/answer-root"
printf '\x01C:\\data\0b.kss\0A.kss' >"$rules/answer-backslash"
printf '\x02Log Files (*.kss)|*.kss|Text Files (*.txt)|*.txt|All Files (*.*)|*.*' >"$rules/filter"
printf '\x02/data\0a.kss\0\0b.kss' >"$rules/any-answer"

# window_texts: counter position and maximum, rows, room for labels, repeats (high bit: the file
# is unreadable), skipped packets; then path, error, name, unit, time texts and notes after NULs.
texts="$corpus/window_texts"
printf '\x0c\0\0\0\xf0\0\0\0\x10\x27\0\0\x09\0\x00\x0c\0\0\0%b%b' \
  '/data/pass one.kss\x00No such file or directory\x00SA2_V\x00V\x002016-03-17 09:05:10' \
  '2016-03-17 09:05:20\x00a note\x00another' >"$texts/typical"
printf '\xff\xff\xff\x7f\0\0\0\x80\xff\xff\xff\x7f\xff\xff\xff\0\0\0\0%b' \
  '/d/\xc3\xbc\xe2\x82\xac.kss\x00\xe2\x80\xa6 failed\x00CMD_CNT\x00\x00\x01\x02\x03\x0a\x0d\x09' \
  >"$texts/huge"

# atomic_writer: steps chosen by their first byte (modulo 4): 0 and 1 a write (name, NUL, length,
# contents), 2 a link (name, NUL, target, NUL), 3 a subfolder (name, NUL).
writer="$corpus/atomic_writer"
printf '\x00a.txt\0\x05hello\x00a.txt\0\x03new' >"$writer/replace"
printf '\x03sub\0\x00sub/x\0\x03abc\x02link\0sub/x\0\x00link\0\x03new' >"$writer/through-link"
printf '\x02dangling\0nowhere/y\0\x00dangling\0\x02hi\x02d2\0z\0\x00d2\0\x02hi' >"$writer/dangling"
printf '\x00big\0\x84abcd\x00big\0\x00' >"$writer/large-then-empty"
printf '\x00%s\0\x01x' "$(printf 'n%.0s' $(seq 250))" >"$writer/long-name"
printf '\x02l1\0l2\0\x02l2\0l1\0\x00l1\0\x01x\x03d\0\x00d\0\x01x' >"$writer/loop-and-folder"

# live_link: the count of steps less one (byte 0), the steps (a piece size as in reader_chunks,
# then what follows the piece: bits 0-1 seconds on the clock, bit 2 a lost connection, bit 3 lost
# by the TNC closing it, bits 4-5 refused attempts before the next connection), the stream.
link="$corpus/live_link"
{ printf '\x00\xFF\x00'; cat "$kiss/pass-p6-t2-s5.kss"; } >"$link/whole-in-one-second"
{ printf '\x00\x01\x00'; cat "$kiss/pass-p1-t1-s6-random.kss"; } >"$link/bytewise"
{ printf '\x02\x47\x01\x0D\x2C\x50\x3D'; cat "$kiss/pass-p3-t1-s3.kss"; } >"$link/losses-and-refusals"
{ printf '\x01\x0B\x05\x81\x02'; cat "$kiss/pass-p2-t2-s4-random.kss"; } >"$link/lost-within-frames"
# As Dire Wolf sends: data frames without time stamps, which take the reception clock's time.
without_stamps() { perl -0777 -pe 's/\xC0\x09[^\xC0]*\xC0//g' "$1"; }
{ printf '\x01\x50\x01\x90\x06'; without_stamps "$kiss/pass-p6-t2-s5.kss"; } >"$link/tnc-stream"
{ printf '\x00\x4D\x00'; without_stamps "$kiss/pass-p3-t1-s3.kss"; } >"$link/tnc-flood"
