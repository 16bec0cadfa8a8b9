#!/bin/sh
# check_dll.sh OBJDUMP DLL
# The DLL a user drops in needs only system DLLs and lua51.dll, and exports
# luaopen_util_windows alone.
set -eu
export LC_ALL=C
objdump=$1 dll=$2
imports=$("$objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
exports=$("$objdump" -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/ { t = 1; next } t && /\[/ { print $NF } t && /^$/ { t = 0 }' | sort | tr '\n' ' ')
echo "imports: $imports"
echo "exports: $exports"
status=0
[ "$imports" = "DNSAPI.dll KERNEL32.dll lua51.dll msvcrt.dll " ] || { echo "unexpected imports"; status=1; }
[ "$exports" = "luaopen_util_windows " ] || { echo "unexpected exports"; status=1; }
exit $status
