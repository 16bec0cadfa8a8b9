#!/bin/sh
# wine_start.sh WINE TEMPLATE [DLL SYSTEM_FOLDER]
# Makes the test run's Wine prefix, $WINEPREFIX, afresh as a clone of the
# prefix TEMPLATE, and starts its one wineserver.
#
# TEMPLATE is made once for this Wine by wineboot, which takes a while and
# 1.3 GB; trees may share it, so it is made and cloned under a lock. A clone
# hard-links the binaries Wine installs in C:\windows (its DLLs, programs,
# drivers and data), which nothing here writes in place, and copies every
# other file: the registry, and the texts a program may rewrite in place
# (win.ini and the like), whose writes would otherwise reach the template
# and every other clone through the link. checks/prefixes_apart.sh checks
# that this holds.
#
# The server and its services start as wine_server.sh says.
# With DLL, that DLL replaces the system's own in C:\windows\SYSTEM_FOLDER
# (system32, or syswow64 for 32-bit programs), in this prefix only: the
# link is removed first, so that the template's file is never written.
set -eu
. "$(dirname "$0")/wine_server.sh"
wine=$1 template=$2
shift 2
"$WINESERVER" -k 2>/dev/null || true
mkdir -p "$(dirname "$template")"
# The template is made under an exclusive lock, and cloned under a shared
# one, so that the clones of many prefixes go side by side.
# The template is the machine's user's, in the machine's locale, whichever
# prefix makes it: the variables of a prefix's own environment (those that
# WINE_PREFIX_OWN names, add_wine_prefix's ENVIRONMENT) are its clone's
# alone. A template made with them gave every prefix that user's TEMP
# (measured: C:\users\Ann Lee\Temp, from the first LuaRocks prefix).
own=$(for name in ${WINE_PREFIX_OWN:-}; do printf -- '-u %s ' "$name"; done)
flock "$template.lock" sh -eu -c '
  wine=$1 template=$2 own=$3
  version=$("$wine" --version)
  if [ "$(cat "$template.ready" 2>/dev/null)" != "$version" ]; then
    rm -rf "$template" "$template.ready"
    # shellcheck disable=SC2086
    env $own WINEPREFIX="$template" "$wine" wineboot -i </dev/null >/dev/null 2>&1
    env $own WINEPREFIX="$template" "$WINESERVER" -w
    echo "$version" > "$template.ready"
  fi
' - "$wine" "$template" "$own"
flock -s "$template.lock" sh -eu -c '
  template=$1 prefix=$2
  rm -rf "$prefix"
  cp -al "$template" "$prefix"
  cd "$template"
  find . -type f ! -iregex ".*\.\(dll\|exe\|sys\|drv\|nls\|ocx\|acm\|tlb\|ds\|ax\|cpl\|vxd\|com\|mod\|msstyles\)" \
    -print0 | xargs -0 cp -p --parents --remove-destination -t "$prefix"
' - "$template" "$WINEPREFIX"
start_wine_server "$wine"
if [ $# -ge 2 ]; then
  rm -f "$WINEPREFIX/drive_c/windows/$2/$(basename "$1")"
  cp "$1" "$WINEPREFIX/drive_c/windows/$2/"
  echo "$(basename "$1") installed in C:\\windows\\$2"
fi
echo "wineserver started for $WINEPREFIX, cloned from $template"
