#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a person gets it: made by cpack from the build,
# unpacked into a clean folder tree, it holds the program, the menu entry, the
# metainfo, the icons and Debian's documents; the program in it starts with
# the menu entry's own command and keeps its library in the per-user data
# folder; lintian finds no error.
#   package_test.sh BUILD_DIR APP_ID RUN_DIR
set -euo pipefail
build="$1"
app_id="$2"
run="$3"
rm -rf "$run"
mkdir -p "$run/config"

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$run/out" >"$run/cpack.txt" 2>&1) || fail "cpack: $(cat "$run/cpack.txt")"
package=$(ls "$run"/out/*.deb)
tree="$run/tree"
dpkg-deb -x "$package" "$tree"

expected=(
  usr/bin/vexalo-desktop
  usr/libexec/vexalo-desktop/vexalo-pdf-check
  "usr/share/applications/$app_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  usr/share/doc/vexalo-desktop/copyright
  usr/share/doc/vexalo-desktop/changelog.gz
  usr/share/man/man1/vexalo-desktop.1.gz
)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for path in "${expected[@]}"; do
  [ -f "$tree/$path" ] || fail "the package lacks $path"
done
# Nothing outside /usr, and nothing of the tests or benchmarks.
outside=$(cd "$tree" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"
extra=$(dpkg-deb -c "$package" | awk '{print $6}' | grep -E 'test|bench|content-server' || true)
[ -z "$extra" ] || fail "the package holds files it should not: $extra"
# The assets and the empty database are inside the program.
grep -q "SQLite format 3" "$tree/usr/bin/vexalo-desktop" || fail "the program holds no empty database"

# The libraries it links and the QML modules it loads are in its dependencies.
depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6quick6 libsqlite3-0 libcurl4 libmpv2 qml6-module-qtquick-controls qml6-module-qtquick-pdf; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# Started as the menu starts it: the Exec line's command, found on PATH.
command_line=$(sed -n 's/^Exec=//p' "$tree/usr/share/applications/$app_id.desktop")
mkdir -p "$run/home"
(
  cd "$run/home"
  export PATH="$tree/usr/bin:$PATH" HOME="$run/home" XDG_CONFIG_HOME="$run/config" QT_QPA_PLATFORM=offscreen
  unset XDG_DATA_HOME
  # shellcheck disable=SC2086
  $command_line --exit-after 2 >"$run/program.txt" 2>&1
) || fail "the program ended with $?: $(cat "$run/program.txt")"
[ -f "$run/home/.local/share/$app_id/vexalo_desktop.db" ] || fail "no library in the per-user data folder"
[ ! -e "$run/home/vexalo_desktop.db" ] || fail "a library was made in the home folder"

lintian --fail-on error "$package" >"$run/lintian.txt" 2>&1 || fail "lintian: $(cat "$run/lintian.txt")"
echo "ok: $(basename "$package"), $(stat -c %s "$package") bytes"
