#!/bin/sh
# install.sh BUILD_DIR LUA...
# `cmake --install` into a scratch prefix puts the module at
# lib/lua/5.1/util/windows.so, and each interpreter loads it from there.
set -eu
build=$1; shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
find "$prefix" -type f | sed "s|^$prefix/|installed: |"
[ -f "$prefix/lib/lua/5.1/util/windows.so" ]
lua_dir=$(cd "$(dirname "$0")/../lua" && pwd)
for lua in "$@"; do
  echo "$lua, from the prefix:"
  LUA_PATH="$lua_dir/?.lua" LUA_CPATH="$prefix/lib/lua/5.1/?.so" "$lua" "$lua_dir/entry.lua"
done
