#!/bin/sh
# wine_stop.sh: stops the wineserver of $WINEPREFIX at the end of the run,
# and removes the folder it worked in. Wine leaves that folder behind, and
# every run makes its prefixes anew, each with a folder of its own: without
# this, some thirty were left in the temporary folder at each `make test`.
# A server that has already ended (Wine's ends now and then under load,
# once every test's programs are done) leaves nothing to stop.
#
# Then it stops the Wine programs of the prefix that no server stopped:
# those of a server that crashed, or that wine.seam ended. Their services
# (services.exe, winedevice.exe, plugplay.exe, svchost.exe) do not end with
# it, and nine were left running after each such run, for good.
set -u
. "$(dirname "$0")/wine_server.sh"
prefix_facts
pid=$(server_pid)
folder=$(if [ -n "$pid" ]; then readlink "/proc/$pid/cwd"; fi)
"$WINESERVER" -k 2>/dev/null || echo 'the wineserver had already ended'
case "$folder" in */"$server_folder") rm -rf "$folder" ;; esac
left=$(prefix_programs)
if [ -n "$left" ]; then
  # shellcheck disable=SC2086
  stop_processes "Wine program(s) that no server stopped" $left
fi
