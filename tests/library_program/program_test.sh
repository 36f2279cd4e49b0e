#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The library program as a person starts it: its options, the folder it
# keeps the library in, the browser opened at its address, a second start,
# the desktop program kept out of its library, and its end (asked, or killed).
#   program_test.sh LIBRARY_PROGRAM CONTENT_SERVER RUN_DIR [DESKTOP_PROGRAM]
set -euo pipefail
program="$1"
content_server="$2"
run="$3"
desktop="${4:-}"
rm -rf "$run"
mkdir -p "$run/bin"
cd "$run"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The browser is a stand-in that writes down the addresses it is asked to open.
cat >"$run/bin/xdg-open" <<'OPEN'
#!/bin/sh
echo "$1" >>"$BROWSER_LOG"
OPEN
chmod +x "$run/bin/xdg-open"
export PATH="$run/bin:$PATH" BROWSER_LOG="$run/browser.txt"
unset DISPLAY WAYLAND_DISPLAY

# Options.
"$program" --help >out.txt || fail "--help ended with $?"
grep -q "^usage: vexalo-library" out.txt || fail "--help: $(cat out.txt)"
"$program" --version >out.txt || fail "--version ended with $?"
grep -Eq "^vexalo-library [0-9]+\.[0-9]+\.[0-9]+$" out.txt || fail "--version: $(cat out.txt)"
for bad in "--bogus" "--port 70000" "--port" "--server-base ftp://x" "--here=yes"; do
  status=0
  # shellcheck disable=SC2086
  "$program" $bad >out.txt 2>err.txt || status=$?
  [ "$status" = 2 ] || fail "\"$bad\" ended with $status"
  grep -q "^vexalo-library: " err.txt || fail "\"$bad\" said: $(cat err.txt)"
done

# A folder it cannot use: a clear word and a failure.
touch "$run/a-file"
status=0
XDG_DATA_HOME="$run/a-file/data" "$program" --no-browser >out.txt 2>err.txt || status=$?
[ "$status" = 1 ] || fail "an unusable folder ended with $status"
grep -q "cannot be made" err.txt || fail "an unusable folder: $(cat err.txt)"
status=0
env -u HOME XDG_DATA_HOME=relative "$program" --no-browser >out.txt 2>err.txt || status=$?
[ "$status" = 1 ] || fail "no data folder ended with $status"
grep -q "no folder for the library" err.txt || fail "no data folder: $(cat err.txt)"

# The reference content server with its sample corpus.
server_port=$((20000 + RANDOM % 20000))
"$content_server" --port "$server_port" --quiet >server.txt 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "listening" server.txt && break; sleep 0.1; done

export XDG_DATA_HOME="$run/data"
library="$run/data/org.vexalo.VexaloDesktop"
port=$((server_port + 1))
start() {
  "$program" --port "$port" --server-base "http://127.0.0.1:$server_port" "$@" >out.txt 2>err.txt &
  pid=$!
  pids+=($pid)
  for _ in $(seq 100); do grep -q "Serving the library" out.txt && return 0; sleep 0.1; done
  fail "not serving: $(cat out.txt err.txt)"
}

# The first start: the per-user data folder, the browser opened at the address.
start
grep -q "Serving the library of $library at http://127.0.0.1:$port/" out.txt || fail "$(cat out.txt)"
grep -Eq "^http://127\.0\.0\.1:$port/\?key=[0-9a-f]{64}$" browser.txt || fail "the browser was opened at: $(cat browser.txt)"
key=$(sed 's/.*key=//' browser.txt)
[ "$(stat -c %a "$library/vexalo-library.key")" = 600 ] || fail "the key can be read by others"
status=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/en/read/")
[ "$status" = 200 ] || fail "the reader answered $status"
grep -q "LIBRARY PROGRAM STARTED" "$library/log.txt" || fail "no start in the log"
grep -q "Priorities Synchronized!" "$library/log.txt" || fail "no startup in the log: $(cat "$library/log.txt")"

# A second start opens the browser at the first, and ends.
"$program" >second.txt 2>&1 || fail "the second start ended with $?"
grep -q "already open at http://127.0.0.1:$port/" second.txt || fail "second start: $(cat second.txt)"
[ "$(tail -n 1 browser.txt)" = "http://127.0.0.1:$port/?key=$key" ] || fail "second start opened: $(cat browser.txt)"

# The owner's pages: the key from the address becomes a cookie, the page
# gives the token, and a download queued with it runs.
base="http://127.0.0.1:$port"
jar="$run/cookies.txt"
location=$(curl -s -o /dev/null -w '%{redirect_url}' -c "$jar" "$base/?key=$key")
[ "$location" = "$base/en/manage/" ] || fail "the key led to: $location"
grep -q "vexalo_key" "$jar" || fail "no cookie"
grep -q "#HttpOnly_127.0.0.1" "$jar" || fail "the cookie is not HttpOnly"
curl -s -b "$jar" "$base/en/manage/" >manage.html
token=$(grep -o 'name="token" value="[0-9a-f]*"' manage.html | head -n 1 | sed 's/.*value="//; s/"//')
[ -n "$token" ] || fail "no token on the page"
grep -q "Welcome!" manage.html || fail "no welcome choice at the first start"
# "Lite Version": the choice is kept, and the languages are chosen one by one.
status=$(curl -s -o /dev/null -w '%{http_code}' -b "$jar" -d "token=$token&ui=en&choice=lite" "$base/manage/welcome")
[ "$status" = 303 ] || fail "the welcome choice was answered $status"
curl -s -b "$jar" "$base/en/manage/" | grep -q "Welcome!" && fail "the welcome choice came back"
operations() { sqlite3 "$library/vexalo_desktop.db" "SELECT count(*) FROM sync_operations"; }
before=$(operations)
refuse() {  # what, then curl's arguments; nothing may change
  local what="$1"; shift
  local status
  status=$(curl -s -o /dev/null -w '%{http_code}' "$@" -d "token=$token&language=fr&audience=muslim" \
           "$base/manage/download")
  [ "$status" = 403 ] || fail "$what was answered $status"
  [ "$(operations)" = "$before" ] || fail "$what changed the library"
}
refuse "no key"
refuse "a wrong key" -H "Cookie: vexalo_key=0000000000000000000000000000000000000000000000000000000000000000"
refuse "a POST without the token" -b "$jar" -d "token=nope"
refuse "a foreign Origin" -b "$jar" -H "Origin: https://evil.example"
refuse "a Host of another name" -b "$jar" -H "Host: evil.example:$port"
status=$(curl -s -o /dev/null -w '%{http_code}' -b "$jar" -H "Origin: $base" \
         -d "token=$token&ui=en&language=fr&audience=muslim" "$base/manage/download")
[ "$status" = 303 ] || fail "the owner's download was answered $status"
[ "$(operations)" = $((before + 1)) ] || fail "the download was not queued"
for _ in $(seq 100); do
  [ "$(sqlite3 "$library/vexalo_desktop.db" "SELECT count(*) FROM sync_operations WHERE type == 'muslim' AND is_completed == 1")" = 1 ] && break
  sleep 0.2
done
[ "$(sqlite3 "$library/vexalo_desktop.db" "SELECT count(*) FROM sync_operations WHERE is_completed == 1")" -ge 1 ] \
  || fail "the download did not complete"
curl -s "$base/en/read/" | grep -q 'href="/en/read/fr/muslims"' || fail "French is not readable"
curl -s -b "$jar" "$base/manage/status.json" | grep -q '"operations"' || fail "no status"

# The download's end is told on the page, with its listing, until dismissed.
french=$(sqlite3 "$library/vexalo_desktop.db" "SELECT id FROM languages WHERE abr == 'fr'")
for _ in $(seq 50); do
  curl -s -b "$jar" "$base/manage/status.json" | grep -q "\"ready\":\\[{[^]]*\"language\":$french" && break
  sleep 0.2
done
curl -s -b "$jar" "$base/en/manage/" >manage.html
grep -q "French (Muslims) is ready: " manage.html || fail "no ready notice: $(grep -o 'notices.\{0,300\}' manage.html)"
grep -q 'href="/en/read/fr/muslims">Open</a>' manage.html || fail "the notice does not open the listing"

# The disk use, once measured, as Settings says it.
for _ in $(seq 50); do
  curl -s -b "$jar" "$base/en/manage/" | grep -q "Storage: [0-9.]* [KMG]*B used" && break
  sleep 0.2
done
curl -s -b "$jar" "$base/en/manage/" | grep -q "Storage: [0-9.]* [KMG]*B used" || fail "the disk use is not shown"
curl -s -b "$jar" "$base/en/manage/" | grep -q "French for Muslims: [0-9]* contents" || fail "no disk use for French"

# The language of the program: kept, and the key then leads to its pages.
status=$(curl -s -o /dev/null -w '%{http_code} %{redirect_url}' -b "$jar" -d "token=$token&ui=en&language=xx" "$base/manage/ui-language")
[ "$status" = "303 $base/en/manage/" ] || fail "an unknown language was answered $status"
grep -q '"ui"' "$library/vexalo-library.json" && fail "an unknown language was kept"
status=$(curl -s -o /dev/null -w '%{http_code} %{redirect_url}' -b "$jar" -d "token=$token&ui=en&language=ar" "$base/manage/ui-language")
[ "$status" = "303 $base/ar/manage/" ] || fail "Arabic was answered $status"
location=$(curl -s -o /dev/null -w '%{redirect_url}' "$base/?key=$key")
[ "$location" = "$base/ar/manage/" ] || fail "after choosing Arabic the key led to: $location"
curl -s -o /dev/null -b "$jar" -d "token=$token&ui=ar&language=en" "$base/manage/ui-language"

# A removal: asked first with the space it frees; refused without the token
# or from elsewhere; then French for Muslims is gone, files and all.
contents() { sqlite3 "$library/vexalo_desktop.db" "SELECT count(*) FROM contents WHERE language_id == $french"; }
stored=$(contents)
[ "$stored" -gt 0 ] || fail "French holds nothing"
curl -s -b "$jar" "$base/en/manage/remove?language=fr&audience=muslim" >confirm.html
grep -q "Remove Français for Muslims?" confirm.html || fail "no question: $(grep -o '<h1>.*</h1>' confirm.html)"
grep -q "[0-9.]* [KMG]*B will be freed on the disk" confirm.html || fail "the space freed is not said"
for refusal in "" "-H Origin:https://evil.example" "-H Host:evil.example:$port"; do
  # shellcheck disable=SC2086
  status=$(curl -s -o /dev/null -w '%{http_code}' -b "$jar" $refusal -d "token=nope&ui=en&language=fr&audience=muslim" "$base/manage/remove")
  [ "$status" = 403 ] || fail "a removal ($refusal) was answered $status"
  [ "$(contents)" = "$stored" ] || fail "a refused removal removed"
done
folders=$(sqlite3 "$library/vexalo_desktop.db" "SELECT id FROM contents WHERE language_id == $french" | head -n 1)
[ -d "$library/storage/contents/$folders" ] || [ -d "$library/storage/images/$folders" ] || fail "no stored files to remove"
status=$(curl -s -o /dev/null -w '%{http_code}' -b "$jar" -d "token=$token&ui=en&language=fr&audience=muslim" "$base/manage/remove")
[ "$status" = 303 ] || fail "the removal was answered $status"
for _ in $(seq 100); do [ "$(contents)" = 0 ] && break; sleep 0.1; done
[ "$(contents)" = 0 ] || fail "French is still there"
# The folders go after the rows, a batch at a time.
files_gone() { [ ! -e "$library/storage/contents/$folders" ] && [ ! -e "$library/storage/images/$folders" ]; }
for _ in $(seq 100); do files_gone && break; sleep 0.1; done
files_gone || fail "French's files are still there"
grep -q "Language $french removed for Muslims: $stored contents" "$library/log.txt" || fail "no removal in the log"
curl -s "$base/en/read/" | grep -q 'href="/en/read/fr/muslims"' && fail "French is still offered to read"
curl -s -b "$jar" "$base/en/manage/" | grep -q 'manage/download?language=fr&amp;audience=muslim' || fail "French cannot be downloaded again"

# Sharing on the local network, switched from the page and kept. A peer of
# the network (in a network namespace of the test's own, when it may make
# one) reads the library and can change nothing, even with the owner's
# cookie and token.
lan=""
if ip netns add "vx-lan-$$" 2>/dev/null; then
  lan="vx-lan-$$"
  cleanup_lan() { ip netns del "$lan" 2>/dev/null || true; ip link del "vxh$$" 2>/dev/null || true; }
  trap 'cleanup; cleanup_lan' EXIT
  ip link add "vxh$$" type veth peer name "vxn$$"
  ip link set "vxn$$" netns "$lan"
  ip addr add 10.213.0.1/24 dev "vxh$$"
  ip link set "vxh$$" up
  ip -n "$lan" addr add 10.213.0.2/24 dev "vxn$$"
  ip -n "$lan" link set "vxn$$" up
  ip -n "$lan" link set lo up
else
  echo "no network namespace can be made here: the local network's peer is left to the gate's table"
fi
from_lan() { ip netns exec "$lan" curl -s -m 5 "$@"; }
if [ -n "$lan" ]; then
  status=$(from_lan -o /dev/null -w '%{http_code}' "http://10.213.0.1:$port/en/read/" || true)
  [ "$status" = 000 ] || fail "the network reached the library before it was shared ($status)"
fi
status=$(curl -s -o /dev/null -w '%{http_code}' -b "$jar" -d "token=$token&ui=en&on=1" "$base/manage/share")
[ "$status" = 303 ] || fail "sharing was answered $status"
for _ in $(seq 50); do curl -s -b "$jar" "$base/en/manage/" | grep -q 'class="shared-address"' && break; sleep 0.2; done
curl -s -b "$jar" "$base/en/manage/" >manage.html
grep -q 'class="shared-address"' manage.html || fail "no shared address on the page"
grep -q "Stop sharing" manage.html || fail "no way to stop sharing"
if [ -n "$lan" ]; then
  # This computer's address on a local network (the namespace's link at the
  # least), the port after it.
  grep -Eq '<a href="http://(10\.|192\.168\.|172\.(1[6-9]|2[0-9]|3[01])\.)[0-9.]+:'"$port"'">' manage.html \
    || fail "the page gives no local network address: $(grep -o 'shared-address.\{0,200\}' manage.html)"
  grep -q '<svg class="qr"' manage.html || fail "no QR code of the address"
  status=$(from_lan -o /dev/null -w '%{http_code}' "http://10.213.0.1:$port/en/read/")
  [ "$status" = 200 ] || fail "the network's peer could not read ($status)"
  before=$(operations)
  status=$(from_lan -o /dev/null -w '%{http_code}' -b "$jar" "http://10.213.0.1:$port/en/manage/")
  [ "$status" = 403 ] || fail "the network's peer saw the owner's page ($status)"
  for host in "10.213.0.1:$port" "127.0.0.1:$port"; do
    status=$(from_lan -o /dev/null -w '%{http_code}' -b "$jar" -H "Host: $host" \
             -d "token=$token&ui=en&language=fr&audience=non-muslim" "http://10.213.0.1:$port/manage/download")
    [ "$status" = 403 ] || fail "the network's peer (Host $host) was answered $status"
  done
  [ "$(operations)" = "$before" ] || fail "the network's peer changed the library"
fi
grep -q '"share": true' "$library/vexalo-library.json" || fail "the choice is not kept"
status=$(curl -s -o /dev/null -w '%{http_code}' -b "$jar" -d "token=$token&ui=en&on=0" "$base/manage/share")
[ "$status" = 303 ] || fail "stopping the sharing was answered $status"
for _ in $(seq 50); do curl -s -b "$jar" "$base/en/manage/" | grep -q 'class="shared-address"' || break; sleep 0.2; done
curl -s -b "$jar" "$base/en/manage/" | grep -q 'class="shared-address"' && fail "still shared"
if [ -n "$lan" ]; then
  status=$(from_lan -o /dev/null -w '%{http_code}' "http://10.213.0.1:$port/en/read/" || true)
  [ "$status" = 000 ] || fail "the network still reaches the library ($status)"
fi

# The update interval, as Settings sets it; a value Settings does not offer
# changes nothing.
interval() { sqlite3 "$library/vexalo_desktop.db" "SELECT value FROM site_settings WHERE key == 'update_every'"; }
for days in 9 0 3 abc 14; do
  status=$(curl -s -o /dev/null -w '%{http_code}' -b "$jar" -d "token=$token&ui=en&days=$days" "$base/manage/update-every")
  [ "$status" = 303 ] || fail "the interval $days was answered $status"
  case "$days" in 3|abc) [ "$(interval)" = 0 ] || fail "the interval $days was taken: $(interval)" ;;
                 *) [ "$(interval)" = "$days" ] || fail "the interval $days was not taken: $(interval)" ;; esac
done
curl -s -b "$jar" "$base/en/manage/" | grep -q '<option value="14" selected>' || fail "the page does not show 14 days"

# The desktop program keeps out of a library the library program holds.
if [ -n "$desktop" ]; then
  status=0
  (cd "$library" && XDG_CONFIG_HOME="$run/config" "$desktop" --share-library --share-port $((port + 1)) \
     >"$run/desktop.txt" 2>&1) || status=$?
  [ "$status" = 1 ] || fail "the desktop program used a held library ($status)"
  grep -q "is in use by vexalo-library (process $pid)" desktop.txt || fail "desktop: $(cat desktop.txt)"
fi

# Asked to end, it ends well and lets go of the library.
kill -TERM "$pid"
wait "$pid" || fail "ended with $? when asked"
grep -q "LIBRARY PROGRAM ENDED" "$library/log.txt" || fail "no end in the log"

# Killed, it holds nothing either: the next start serves.
start --no-browser
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
start --no-browser
status=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/ar/read/")
[ "$status" = 200 ] || fail "after a kill the reader answered $status"
kill -TERM "$pid"
wait "$pid" || fail "ended with $?"

# Killed in the middle of a download, it goes on from there at the next start.
slow_port=$((port + 2))
"$content_server" --port "$slow_port" --quiet --synthetic-languages 1 --synthetic-contents 40 \
  --synthetic-attachment-bytes 20000 --delay-ms 40 >slow.txt 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "listening" slow.txt && break; sleep 0.1; done
mkdir -p "$run/killed" && cd "$run/killed"
server_port=$slow_port
start --here --no-browser
db="$run/killed/vexalo_desktop.db"
slow_base="http://127.0.0.1:$port"
slow_jar="$run/killed-cookies.txt"
curl -s -o /dev/null -c "$slow_jar" "$slow_base/?key=$(cat "$run/killed/vexalo-library.key")"
slow_token=$(curl -s -b "$slow_jar" "$slow_base/en/manage/" | grep -o 'name="token" value="[0-9a-f]*"' | head -n 1 | sed 's/.*value="//; s/"//')
status=$(curl -s -o /dev/null -w '%{http_code}' -b "$slow_jar" -d "token=$slow_token&ui=en&language=en&audience=muslim" "$slow_base/manage/download")
[ "$status" = 303 ] || fail "the slow download was answered $status"
stored() { sqlite3 "$db" "SELECT count(*) FROM contents"; }
for _ in $(seq 200); do [ "$(stored)" -ge 5 ] && break; sleep 0.05; done
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
cut_at=$(stored)
[ "$cut_at" -ge 5 ] && [ "$cut_at" -lt 40 ] || fail "the kill did not come during the download ($cut_at stored)"
start --here --no-browser
for _ in $(seq 300); do
  [ "$(sqlite3 "$db" "SELECT count(*) FROM sync_operations WHERE is_completed == 1")" = 1 ] && break
  sleep 0.1
done
[ "$(sqlite3 "$db" "SELECT count(*) FROM sync_operations WHERE is_completed == 1")" = 1 ] || fail "the download did not go on ($(stored) stored)"
[ "$(stored)" = 40 ] || fail "after the kill the library holds $(stored) contents of 40"
# Every file whole, none twice, the one cut by the kill included.
[ "$(sqlite3 "$db" "SELECT count(*) FROM content_attachments")" = 40 ] || fail "$(sqlite3 "$db" "SELECT count(*) FROM content_attachments") attachments of 40"
for file in $(sqlite3 "$db" "SELECT file FROM content_attachments"); do
  [ "$(stat -c %s "$run/killed$file")" = 20000 ] || fail "$file is not whole"
done
kill -TERM "$pid"
wait "$pid" || fail "ended with $?"
echo "ok"
