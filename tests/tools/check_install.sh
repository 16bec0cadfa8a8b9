#!/bin/sh
# check_install.sh BUILD_DIR LUA...
# `cmake --install` into a scratch prefix puts the module at
# lib/lua/5.1/util/windows.so, and each interpreter loads it from there.
set -eu
build=$1; shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
find "$prefix" -type f | sed "s|^$prefix/|installed: |"
[ -f "$prefix/lib/lua/5.1/util/windows.so" ]
for lua in "$@"; do
  LUA_CPATH="$prefix/lib/lua/5.1/?.so" "$lua" -e '
    local w = require "util.windows"
    assert(w.version == "-3.14" and type(w.get_nameservers) == "function")'
  echo "$lua: loaded util.windows from the prefix"
done
