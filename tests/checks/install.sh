#!/bin/sh
# install.sh BUILD_DIR LUA...
# `cmake --install` into a scratch prefix puts the module at
# lib/lua/5.1/util/windows.so, and each interpreter loads it from there.
set -eu
. "$(dirname "$0")/checks.sh"
build=$1; shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
find "$prefix" -type f | sed "s|^$prefix/|installed: |"
check "installed as lib/lua/5.1/util/windows.so" [ -f "$prefix/lib/lua/5.1/util/windows.so" ] || true
lua_dir=$(cd "$(dirname "$0")/../lua" && pwd)
for lua in "$@"; do
  echo "$lua, from the prefix:"
  check "$lua loads it from the prefix" env LUA_PATH="$lua_dir/?.lua" \
    LUA_CPATH="$prefix/lib/lua/5.1/?.so" "$lua" "$lua_dir/entry.lua" || true
done
checks_done
