#!/bin/sh
# The module exports luaopen_util_windows and nothing else.
set -eu
. "$(dirname "$0")/checks.sh"
exported=$(nm -D --defined-only "$1" | awk '$2 ~ /^[TDBRVW]$/ { print $3 }' | sort)
check "exports only luaopen_util_windows: $(echo $exported)" [ "$exported" = "luaopen_util_windows" ] || true
checks_done
