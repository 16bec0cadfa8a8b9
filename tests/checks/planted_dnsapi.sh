#!/bin/sh
# planted_dnsapi.sh WINE INTERPRETER PLANTED_DLL CONTROL_EXE
# A dnsapi.dll planted beside the host program, with Wine told to prefer a
# native dnsapi.dll as Windows' search order would: a program that imports
# DNSAPI the ordinary way gets the planted DLL, but the module still lists
# the servers of the system's own DNS client.
set -eu
wine=$1 interpreter=$2 planted=$3 control=$4
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
# The interpreter with its own lua51.dll, in a folder of their own.
cp "$interpreter" "$(dirname "$interpreter")/lua51.dll" "$control" "$folder/"
lua="$folder/$(basename "$interpreter")"
list='print(table.concat(assert(require("util.windows").get_nameservers()), " "))'
system=$("$wine" "$lua" -e "$list" | tr -d '\r')
cp "$planted" "$folder/dnsapi.dll"
export WINEDLLOVERRIDES="dnsapi=n,b;$WINEDLLOVERRIDES"
control_got=$("$wine" "$folder/$(basename "$control")" | tr -d '\r')
module_got=$("$wine" "$lua" -e "$list" | tr -d '\r')
echo "system's servers: $system"
echo "control program, planted DLL beside it: $control_got"
echo "module, planted DLL beside the host: $module_got"
status=0
[ "$control_got" = "6.6.6.6" ] || { echo "FAIL the control program did not load the planted DLL"; status=1; }
[ "$module_got" = "$system" ] && [ -n "$system" ] || { echo "FAIL the module did not use the system's DNS client"; status=1; }
exit $status
