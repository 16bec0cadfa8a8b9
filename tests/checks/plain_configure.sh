#!/bin/sh
# plain_configure.sh SOURCE_DIR LUA
# `cmake -S . -B build` with no options builds the module alone: it looks
# for no test tool, and the module it builds loads in LUA.
set -eu
source_dir=$1 lua=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake -S "$source_dir" -B "$scratch/build" > "$scratch/log" 2>&1 &&
cmake --build "$scratch/build" -j 4 >> "$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
status=0
for tool in GTest benchmark VALGRIND luarocks LUA51_C_LIBRARY; do
  if grep -qi "^$tool" "$scratch/build/CMakeCache.txt"; then
    echo "FAIL a plain configure looked for $tool"; status=1
  fi
done
targets=$(cmake --build "$scratch/build" --target help | sed -n 's/^\.\.\. //p' | sort | tr '\n' ' ')
echo "targets: $targets"
lua_dir=$source_dir/tests/lua
LUA_PATH="$lua_dir/?.lua" LUA_CPATH="$scratch/build/?.so" "$lua" "$lua_dir/entry.lua" || status=1
exit $status
