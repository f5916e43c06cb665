#!/usr/bin/env bash
# Runs the read-only rows of archive_tests as the unprivileged user "nobody", for a suite that
# runs as root (whom permission bits do not stop).
#
#   unprivileged_archive.sh TEST_PROGRAM
#
# Exit 77 (skipped) when not root (the rows ran in the normal run) or when "nobody" cannot run
# the program here.
set -uo pipefail
program=$1
[ "$(id -u)" -eq 0 ] || exit 77
command -v setpriv >/dev/null || exit 77
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_nobody[@]}" test -x "$program" || exit 77
cd /tmp || exit 77
TMPDIR=/tmp exec "${as_nobody[@]}" "$program" --gtest_filter='ArchiveFaults.AReadOnly*'
