#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program shares a library with no window and no display: refused
# without a library, served with one (a list answered, a write refused),
# ended by --exit-after.
#   share_without_window_test.sh PROGRAM EMPTY_DATABASE RUN_DIR
set -euo pipefail
program="$1"
empty_database="$2"
run="$3"
rm -rf "$run"
mkdir -p "$run/config"
cd "$run"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$run/config"

fail() { echo "FAIL: $*" >&2; exit 1; }

# No library in the folder: a clear refusal.
if "$program" --share-library --share-port 1 >out.txt 2>err.txt; then fail "shared an empty folder"; fi
grep -q "The library cannot be shared: no library in" err.txt || fail "no reason given: $(cat err.txt)"
"$program" --share-library --share-port 70000 2>err.txt && fail "took port 70000"
grep -q -- "--share-port needs a port from 1 to 65535" err.txt || fail "$(cat err.txt)"

cp "$empty_database" vexalo_desktop.db
port=$((20000 + RANDOM % 20000))
"$program" --share-library --share-port "$port" --exit-after 4 >out.txt 2>err.txt &
pid=$!
for _ in $(seq 50); do grep -q "Sharing the library" out.txt && break; sleep 0.1; done
grep -q "Sharing the library of $run on port $port" out.txt || fail "not sharing: $(cat out.txt err.txt)"
answer=$(curl -sS "http://127.0.0.1:$port/en/Api/languages")
[ "$answer" = '{"data":[]}' ] || fail "languages answered $answer"
status=$(curl -s -o /dev/null -w '%{http_code}' -X POST --data x "http://127.0.0.1:$port/storage/contents/1/a.pdf")
[ "$status" = 405 ] || fail "a write was answered $status"
wait "$pid" || fail "ended with $?"
[ ! -e storage/contents/1/a.pdf ] || fail "a file was written"
echo "ok"
