#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in a real X display without a window manager (xvfb-run starts
# one around this script): the window is moved and resized from outside, as a
# desktop does, the program is left each way there is, and the next start must
# open exactly where the last one was left.
# Usage: window_geometry_test.sh PROGRAM RUN_DIR
set -euo pipefail
program="$1"
run_dir="$2"

rm -rf "$run_dir"
mkdir -p "$run_dir"
export XDG_CONFIG_HOME="$run_dir/config"
preferences="$XDG_CONFIG_HOME/Vexalo/Vexalo Desktop.conf"
pid=""

fail() {
  echo "FAIL: $*" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Starts the program with the given options; sets pid and window.
start() {
  (cd "$run_dir" && exec "$program" "$@") >>"$run_dir/output.txt" 2>&1 &
  pid=$!
  # Asked again and again rather than with --sync: a window that goes while
  # xdotool walks the tree (the program's own short-lived ones) makes it end
  # with an X error.
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Vexalo Desktop$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && return 0
    sleep 0.2
  done
  fail "no window within 30 s"
}

# "X Y WIDTH HEIGHT" of the window as the X server has it.
geometry() {
  xwininfo -id "$window" | awk '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 }
    END { print x, y, w, h }'
}

# Waits until the window is at "X Y WIDTH HEIGHT", or fails: up to 20 s, as a
# loaded machine (the tests run side by side) can take seconds to move it.
await_geometry() {
  for _ in $(seq 200); do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the window is at $(geometry), not $1"
}

# Waits for the program to end by itself, with status 0.
await_end() {
  local status=0
  timeout 30 tail --pid="$pid" -f /dev/null || fail "$1: the program did not end"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$1: the program ended with $status"
}

check_way() {
  local way="$1" x="$2" y="$3" w="$4" h="$5"
  rm -rf "$XDG_CONFIG_HOME"
  local options=()
  [ "$way" = exit-after ] && options=(--exit-after 8)
  start "${options[@]}"
  sleep 1
  xdotool windowmove "$window" "$x" "$y" windowsize "$window" "$w" "$h"
  await_geometry "$x $y $w $h" "$way, moved"
  sleep 0.5
  case "$way" in
    # Typed as a person types, into the window that has the keyboard.
    ctrl-q) xdotool windowfocus --sync "$window" && xdotool key ctrl+q ;;
    sigterm) kill -TERM "$pid" ;;
    exit-after) ;;
  esac
  await_end "$way"
  grep -qx "geometry=@Rect($x $y $w $h)" "$preferences" ||
    fail "$way: kept $(grep geometry= "$preferences" || echo nothing), not $x $y $w $h"

  # The next start opens exactly there, and keeps it when left again.
  start
  await_geometry "$x $y $w $h" "$way, the next start"
  kill -TERM "$pid"
  await_end "$way, the next start"
  grep -qx "geometry=@Rect($x $y $w $h)" "$preferences" ||
    fail "$way: the next start kept $(grep geometry= "$preferences"), not $x $y $w $h"
  echo "$way: kept and reopened at $x $y $w $h"
}

check_way ctrl-q 100 50 1366 768
check_way sigterm 0 0 1920 1080
check_way exit-after 300 200 1024 600
