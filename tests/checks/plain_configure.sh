#!/bin/sh
# plain_configure.sh SOURCE_DIR LUA
# `cmake -S . -B build` with no options builds the module alone: it looks
# for no test tool, and the module it builds loads in LUA.
set -eu
. "$(dirname "$0")/checks.sh"
source_dir=$1 lua=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! { cmake -S "$source_dir" -B "$scratch/build" > "$scratch/log" 2>&1 &&
    cmake --build "$scratch/build" -j 4 >> "$scratch/log" 2>&1; }; then
  cat "$scratch/log"; fail "a plain configure and build"; checks_done
fi
cmake -N -LA "$scratch/build" > "$scratch/cache" 2>&1
for tool in GTest benchmark VALGRIND luarocks HOME_LUA_C_LIBRARY EMBEDDED_LUA_C_LIBRARY; do
  check "a plain configure looks for no $tool" sh -c '! grep -qi "^$1" "$2"' - "$tool" \
    "$scratch/cache" || true
done
targets=$(cmake --build "$scratch/build" --target help | sed -n 's/^\.\.\. //p' | sort | tr '\n' ' ')
echo "targets: $targets"
lua_dir=$source_dir/tests/lua
check "the module loads in $lua" env LUA_PATH="$lua_dir/?.lua" LUA_CPATH="$scratch/build/?.so" \
  "$lua" "$lua_dir/entry.lua" || true
checks_done
