#!/bin/sh
# c_runtime.sh OBJDUMP FILE...: each Windows program or DLL FILE links the
# Universal CRT (the api-ms-win-crt-* set) and imports no msvcrt.dll, so
# that the module, which links msvcrt, is tested in a host whose C runtime
# is not its own.
set -eu
. "$(dirname "$0")/checks.sh"
objdump=$1
shift
for file in "$@"; do
  imports=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  name=$(basename "$file")
  check "$name imports the Universal CRT" sh -c 'printf "%s\n" "$1" | grep -q "^api-ms-win-crt-stdio-"' - "$imports" || true
  check "$name imports no msvcrt.dll: $(echo $imports)" sh -c '! printf "%s\n" "$1" | grep -q "^msvcrt"' - "$imports" || true
done
checks_done
