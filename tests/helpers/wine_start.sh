#!/bin/sh
# wine_start.sh WINE [DLL SYSTEM_FOLDER]
# Starts the one wineserver of a test run, with the prefix ready, outside any
# private mount namespace: the server opens files for its clients, so a
# server started inside a fixture's namespace would show that fixture to
# every test. The Windows services that the first client starts hold on to
# that client's output; started here, they hold only /dev/null, and no test's
# output stays open after it ends.
# With DLL, that DLL replaces the system's own in C:\windows\SYSTEM_FOLDER
# (system32, or syswow64 for 32-bit programs), in this prefix only.
set -eu
wine=$1
mkdir -p "$WINEPREFIX"
"${wine}server" -k 2>/dev/null || true
# setsid -w waits for wineserver, which returns once its daemon is ready:
# without it, under load, wineboot could start a server of its own first, one
# that ends whenever the prefix is idle, and ours would not start at all.
setsid -w "${wine}server" -p </dev/null >/dev/null 2>&1
"$wine" wineboot -i </dev/null >/dev/null 2>&1
if [ $# -ge 3 ]; then
  cp "$2" "$WINEPREFIX/drive_c/windows/$3/"
  echo "$(basename "$2") installed in C:\\windows\\$3"
fi
echo "wineserver started for $WINEPREFIX"
