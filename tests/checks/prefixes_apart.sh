#!/bin/sh
# prefixes_apart.sh WINE TEMPLATE SYSTEM_FOLDER PREFIX...
# The test prefixes, clones of TEMPLATE (wine/wine_start.sh), stay apart:
# run in the first PREFIX ($WINEPREFIX, whose system dnsapi.dll is a test
# DLL), a registry write, an in-place append to C:\windows\win.ini and the
# replaced DLL reach neither the template nor any other prefix; and no
# file of the template has changed since it was made, so no test has
# written through a link.
set -eu
. "$(dirname "$0")/checks.sh"
wine=$1 template=$2 system=$3
shift 3
key='HKCU\Software\util-windows-prefixes-apart'
check "reg add in $WINEPREFIX" sh -c '"$1" reg add "$2" /v mark /d "$3" /f > /dev/null 2>&1' - \
  "$wine" "$key" "$WINEPREFIX" || true
check "append to win.ini" "$wine" "$WINE_CMD" /c 'echo ; util.windows prefixes apart>> C:\windows\win.ini' || true
check "the append reached $WINEPREFIX's own win.ini" \
  grep -q "util.windows prefixes apart" "$WINEPREFIX/drive_c/windows/win.ini" || true
dll=drive_c/windows/$system/dnsapi.dll
for other in "$template" "$@"; do
  [ "$other" = "$WINEPREFIX" ] && continue
  check "the append to win.ini did not reach $other" \
    sh -c '! grep -q "util.windows prefixes apart" "$1"' - "$other/drive_c/windows/win.ini" || true
  check "$WINEPREFIX's dnsapi.dll is not $other's" sh -c '! cmp -s "$1" "$2"' - \
    "$WINEPREFIX/$dll" "$other/$dll" || true
  if [ "$other" != "$template" ]; then
    check "the registry write did not reach $other" sh -c \
      '! WINEPREFIX=$1 "$2" reg query "$3" /v mark > /dev/null 2>&1' - "$other" "$wine" "$key" || true
  fi
  echo "apart from $WINEPREFIX: $other"
done
changed=$(find "$template" -newer "$template.ready" | head -5)
check "the template has not changed since it was made: $changed" [ -z "$changed" ] || true
"$wine" reg delete "$key" /f > /dev/null 2>&1 || true
checks_done
