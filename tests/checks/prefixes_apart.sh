#!/bin/sh
# prefixes_apart.sh WINE TEMPLATE SYSTEM_FOLDER PREFIX...
# The test prefixes, clones of TEMPLATE (helpers/wine_start.sh), stay apart:
# run in the first PREFIX ($WINEPREFIX, whose system dnsapi.dll is a test
# DLL), a registry write, an in-place append to C:\windows\win.ini and the
# replaced DLL reach neither the template nor any other prefix; and no
# file of the template has changed since it was made, so no test has
# written through a link.
set -eu
wine=$1 template=$2 system=$3
shift 3
status=0
fail() { echo "FAIL $*"; status=1; }
key='HKCU\Software\util-windows-prefixes-apart'
"$wine" reg add "$key" /v mark /d "$WINEPREFIX" /f > /dev/null 2>&1 || fail "reg add in $WINEPREFIX"
"$wine" cmd /c 'echo ; util.windows prefixes apart>> C:\windows\win.ini' || fail "append to win.ini"
grep -q "util.windows prefixes apart" "$WINEPREFIX/drive_c/windows/win.ini" ||
  fail "the append did not reach $WINEPREFIX's own win.ini"
dll=drive_c/windows/$system/dnsapi.dll
for other in "$template" "$@"; do
  [ "$other" = "$WINEPREFIX" ] && continue
  if grep -q "util.windows prefixes apart" "$other/drive_c/windows/win.ini"; then
    fail "the append to win.ini reached $other"
  fi
  if cmp -s "$WINEPREFIX/$dll" "$other/$dll"; then
    fail "$WINEPREFIX's dnsapi.dll is $other's too"
  fi
  if [ "$other" != "$template" ] &&
     WINEPREFIX=$other "$wine" reg query "$key" /v mark > /dev/null 2>&1; then
    fail "the registry write reached $other"
  fi
  echo "apart from $WINEPREFIX: $other"
done
changed=$(find "$template" -newer "$template.ready" | head -5)
[ -z "$changed" ] || fail "the template has changed since it was made: $changed"
"$wine" reg delete "$key" /f > /dev/null 2>&1 || true
exit $status
