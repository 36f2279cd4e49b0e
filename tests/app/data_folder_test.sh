#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the program keeps its library: the working folder when started from a
# terminal, the per-user data folder when started as the menu entry starts it
# (--user-data-folder), created when missing and found again at the next
# start from anywhere.
#   data_folder_test.sh PROGRAM APP_ID RUN_DIR
set -euo pipefail
program="$1"
app_id="$2"
run="$3"
rm -rf "$run"
mkdir -p "$run/config"
export XDG_CONFIG_HOME="$run/config" QT_QPA_PLATFORM=offscreen

fail() { echo "FAIL: $*" >&2; exit 1; }

starts() { grep -c -- "- MYAPP STARTED$" "$1/log.txt" 2>/dev/null || echo 0; }

# case | working folder | XDG_DATA_HOME ("-": unset) | HOME | option | where the library is
cases=(
  "terminal|$run/terminal|$run/xdg-unused|$run/home-unused||$run/terminal"
  "menu, XDG_DATA_HOME set|$run/cwd1|$run/xdg|$run/home-unused|--user-data-folder|$run/xdg/$app_id"
  "menu, again from elsewhere|$run/cwd2|$run/xdg|$run/home-unused|--user-data-folder|$run/xdg/$app_id"
  "menu, XDG_DATA_HOME unset|$run/cwd3|-|$run/home|--user-data-folder|$run/home/.local/share/$app_id"
  "menu, XDG_DATA_HOME relative|$run/cwd4|relative|$run/home|--user-data-folder|$run/home/.local/share/$app_id"
  "menu, Arabic and accented folder|$run/cwd5|$run/بيانات élève|$run/home-unused|--user-data-folder|$run/بيانات élève/$app_id"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name cwd xdg home option expected <<<"$entry"
  mkdir -p "$cwd"
  before=$(starts "$expected")
  (
    cd "$cwd"
    if [ "$xdg" = "-" ]; then unset XDG_DATA_HOME; else export XDG_DATA_HOME="$xdg"; fi
    export HOME="$home"
    # shellcheck disable=SC2086
    "$program" $option --exit-after 2 >"$run/out.txt" 2>&1
  ) || fail "$name: ended with $?: $(cat "$run/out.txt")"
  [ -f "$expected/vexalo_desktop.db" ] || fail "$name: no library in $expected"
  [ "$(starts "$expected")" -eq $((before + 1)) ] || fail "$name: no start logged in $expected"
  if [ "$cwd" != "$expected" ] && [ -e "$cwd/vexalo_desktop.db" ]; then
    fail "$name: a library was made in the working folder $cwd"
  fi
  echo "ok: $name"
done
[ "$(starts "$run/xdg/$app_id")" -eq 2 ] || fail "the second start from the menu made another library"
[ ! -e "$run/xdg-unused" ] || fail "a terminal start made the per-user folder"

# Without an absolute folder to use, the program says so and ends (shown
# without a window here, where no dialog can block).
cd "$run/terminal"
if env -u XDG_DATA_HOME HOME= "$program" --share-library --user-data-folder >"$run/out.txt" 2>&1; then
  fail "started without a data folder"
fi
grep -q "Neither XDG_DATA_HOME nor HOME names an absolute folder." "$run/out.txt" ||
  fail "no reason given: $(cat "$run/out.txt")"
echo "ok: no folder to use"
