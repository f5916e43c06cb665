#!/usr/bin/env bash
# Writes the fuzz targets' seed inputs under fuzz/corpus/ with the sample generator: short
# passes (a few packets each, so that mutations stay fast), with plausible and with random field
# bytes, as KISS captures and as server logs. conf.ini seeds are written by hand here too.
#
#   fuzz/make_seeds.sh [path/to/korvenix-samplegen]   (default: the fuzz build's)
set -euo pipefail
cd "$(dirname "$0")/.."
generator="${1:-build/fuzz/bin/korvenix-samplegen}"
corpus=fuzz/corpus

rm -rf "$corpus/kiss_reader" "$corpus/export" "$corpus/server_log" "$corpus/conf_ini"
mkdir -p "$corpus/kiss_reader" "$corpus/export" "$corpus/server_log" "$corpus/conf_ini"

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
