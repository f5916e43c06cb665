#!/usr/bin/env bash
# Installs a build into a temporary prefix and runs what was installed, as a user would:
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
source=$2
version=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
expect_file() { [ -f "$prefix/$1" ] || fail "$1 is not installed"; }

for program in korvenix korvenix-decode korvenix-samplegen; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
expect_file share/applications/korvenix.desktop
expect_file share/mime/packages/korvenix.xml
expect_file share/icons/hicolor/scalable/apps/korvenix.svg
for size in 16 24 32 48 64 128 256; do
  expect_file "share/icons/hicolor/${size}x${size}/apps/korvenix.png"
done
expect_file share/man/man1/korvenix.1
expect_file share/man/man1/korvenix-decode.1
grep -q "korvenix $version" "$prefix/share/man/man1/korvenix.1" || fail "man page without version"

desktop-file-validate "$prefix/share/applications/korvenix.desktop" ||
  fail "desktop-file-validate rejects the .desktop file"
grep -q '^Exec=korvenix %F$' "$prefix/share/applications/korvenix.desktop" ||
  fail "the launcher does not pass its files"

# --help and --version need no display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/korvenix" --version)" = "korvenix $version" ] ||
  fail "korvenix --version"
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/korvenix" --help | grep -q '^Usage: korvenix' ||
  fail "korvenix --help"
[ "$("$prefix/bin/korvenix-decode" --version)" = "korvenix-decode $version" ] ||
  fail "korvenix-decode --version"
status=0
QT_QPA_PLATFORM=offscreen "$prefix/bin/korvenix" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "korvenix with an unknown option exits $status, not 2"

# The installed decoder decodes a capture written by the installed generator.
work="$prefix/work"
mkdir -p "$work"
"$prefix/bin/korvenix-samplegen" "$work/pass.kss" >/dev/null
"$prefix/bin/korvenix-decode" "$work/pass.kss" --csv "$work/pass.csv"
[ "$(wc -l <"$work/pass.csv")" -gt 100 ] || fail "korvenix-decode wrote no records"
"$prefix/bin/korvenix-decode" "$source/examples/sample.kss" --csv "$work/sample.csv"
[ -s "$work/sample.csv" ] || fail "korvenix-decode wrote no CSV"
# A station archive is told by its content whatever its name, or by *.kvxa, and the launcher
# opens it; another SQLite file stays a plain SQLite database.
grep -q '^MimeType=.*application/x-korvenix-archive;' \
  "$prefix/share/applications/korvenix.desktop" || fail "the launcher does not open archives"
"$prefix/bin/korvenix-decode" --archive "$work/station.sqlite" --serverlog \
  "$source/examples/sample.log" 2>/dev/null || fail "korvenix-decode --archive"
cp "$work/station.sqlite" "$work/station.kvxa"
sqlite3 "$work/other.sqlite" 'CREATE TABLE t (x)'
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
content_type() {
  XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$prefix/share:/usr/share" \
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
for file in station.sqlite station.kvxa; do
  [ "$(content_type "$work/$file")" = application/x-korvenix-archive ] ||
    fail "$file is $(content_type "$work/$file"), not a station archive"
done
[ "$(content_type "$work/other.sqlite")" = application/vnd.sqlite3 ] ||
  fail "another SQLite file is $(content_type "$work/other.sqlite")"
echo "install test: 1 passed, 0 failed"
