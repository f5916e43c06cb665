#!/usr/bin/env bash
# Starts the window; without a display, decodes the sample capture with the batch decoder instead.
set -euo pipefail
build=${1:-build/dev}
cd "$(dirname "$0")/.."

window="$build/bin/korvenix"
decoder="$build/bin/korvenix-decode"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$window" ]; then
  exec "$window"
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found, so the window cannot open."
else
  echo "The window is not built yet."
fi
if [ ! -x "$decoder" ]; then
  echo "The batch decoder is not built yet; nothing to run."
  exit 0
fi
out="$build/sample.csv"
echo "Decoding examples/sample.kss with korvenix-decode instead:"
echo "  korvenix-decode examples/sample.kss --csv $out --tlm $build/sample.tlm"
"$decoder" examples/sample.kss --csv "$out" --tlm "$build/sample.tlm"
echo "First lines of $out:"
head -n 3 "$out" | cut -c1-160
