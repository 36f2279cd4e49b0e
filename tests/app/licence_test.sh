#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What each program says of its licence with --version, without a display:
# its name and version, the copyright, the absence of warranty, the licence
# and where its text is, and its third-party parts with their licences; and
# packaging/copyright names every part either program lists, so that the
# list in the code and the Debian package's notices cannot drift apart.
#   licence_test.sh COPYRIGHT_FILE PROGRAM...
set -euo pipefail
copyright="$1"
shift

fail() { echo "FAIL: $*" >&2; exit 1; }

grep -q '^License: GPL-3+$' "$copyright" || fail "packaging/copyright has no GPL-3+ paragraph"
! grep -qi 'proprietary\|may not be sold' "$copyright" || fail "packaging/copyright still says the program is proprietary"

# program | texts its --version must hold (";" between) | a text it must not hold
cases=(
  "vexalo-desktop|GPL-3.0-or-later;ABSOLUTELY NO WARRANTY;Copyright 2026 The Vexalo Desktop developers;/usr/share/common-licenses/GPL-3;COPYING;/doc/vexalo-desktop/copyright;Qt 6 (LGPL-3.0-only);replace them with a modified build of Qt;qrcodegen (MIT);Noto Sans Arabic (OFL-1.1);Font Awesome Free (OFL-1.1);Line Awesome (MIT);PDF.js (Apache-2.0);OpenJPEG (BSD-2-Clause)|zlib"
  "vexalo-library|GPL-3.0-or-later;ABSOLUTELY NO WARRANTY;Copyright 2026 The Vexalo Desktop developers;/usr/share/common-licenses/GPL-3;nlohmann-json (MIT);cpp-httplib (MIT);Mustache (kainjow) (BSL-1.0);PDF.js (Apache-2.0);OpenJPEG (BSD-2-Clause)|Qt"
)

checked=""
for row in "${cases[@]}"; do
  IFS='|' read -r name expected refused <<<"$row"
  program=""
  for candidate in "$@"; do
    [ "$(basename "$candidate")" = "$name" ] && program="$candidate"
  done
  [ -n "$program" ] || continue
  # No display of any kind: --version must not need one.
  text=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version) ||
    fail "$name --version ended with $?"
  [[ "$(head -n 1 <<<"$text")" =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$name: first line: $(head -n 1 <<<"$text")"
  IFS=';' read -ra texts <<<"$expected"
  for wanted in "${texts[@]}"; do
    grep -qF -- "$wanted" <<<"$text" || fail "$name --version lacks \"$wanted\":
$text"
  done
  ! grep -qF -- "$refused" <<<"$text" || fail "$name --version names \"$refused\", which it does not carry"

  # Every part listed, "  Name (licence)", is in packaging/copyright.
  parts=$(sed -n 's/^  \([^ ].*\) (\([^()]*\))$/\1/p' <<<"$text")
  [ -n "$parts" ] || fail "$name --version lists no third-party part"
  while IFS= read -r part; do
    grep -qF -- "$part" "$copyright" || fail "packaging/copyright does not name $part, which $name lists"
  done <<<"$parts"
  checked+=" $name"
done
[ "$checked" = " vexalo-desktop vexalo-library" ] || fail "not every program was checked:$checked (given: $*)"
echo "ok:$checked"
