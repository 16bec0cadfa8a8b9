#!/bin/sh
# The module exports luaopen_util_windows and nothing else.
set -eu
exported=$(nm -D --defined-only "$1" | awk '$2 ~ /^[TDBRVW]$/ { print $3 }' | sort)
if [ "$exported" != "luaopen_util_windows" ]; then
  echo "exports of $1:"; echo "$exported"
  exit 1
fi
echo "exports only luaopen_util_windows"
