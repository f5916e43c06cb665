#!/usr/bin/env bash
# Installs the Debian packages the build, the window, the tests, the benchmarks and the fuzzers
# need (PostgreSQL: the client library, and the server that the archive's tests start a throwaway
# cluster of). Quiet when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev qt6-svg-dev libqcustomplot-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core desktop-file-utils shared-mime-info libglib2.0-bin
  clang libclang-rt-14-dev lld
  direwolf sox
  libsqlite3-dev libsqlitecpp-dev sqlite3 libssl-dev libxxhash-dev
  postgresql libpq-dev
)

# One query for all of them: a query per package takes seconds on a busy machine.
declare -A installed
while read -r name want flag state; do
  [ "$want $flag $state" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing missing packages: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
