#!/usr/bin/env bash
# The whole test suite: the warnings-as-errors build and its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci
