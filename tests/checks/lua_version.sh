#!/bin/sh
# lua_version.sh SOURCE_DIR INCLUDE_DIR VERSION LUA [FOLDER|HOST|TEXT...]
# A tree configured first with no options (for Lua 5.1), then again with
# -DLUA_INCLUDE_DIR=INCLUDE_DIR, builds for the Lua of that lua.h: it says
# so, installs into lib/lua/VERSION/util/, not 5.1's folder, and the
# installed module passes entry.lua in LUA. A UTIL_WINDOWS_MODULE_DIR given
# then stays through a further reconfigure. Then the wrong Lua: each
# FOLDER|HOST|TEXT as wrong_lua.sh takes it, where FOLDER "installed" is the
# module installed here.
set -eu
source_dir=$1 include_dir=$2 version=$3 lua=$4; shift 4
lua_dir=$source_dir/tests/lua
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake -S "$source_dir" -B "$scratch/build" > "$scratch/first.log" 2>&1 || {
  cat "$scratch/first.log"; exit 1; }
cmake -S "$source_dir" -B "$scratch/build" -DLUA_INCLUDE_DIR="$include_dir" > "$scratch/log" 2>&1 &&
cmake --build "$scratch/build" -j 4 >> "$scratch/log" 2>&1 &&
cmake --install "$scratch/build" --prefix "$scratch/prefix" >> "$scratch/log" 2>&1 || {
  cat "$scratch/log"; exit 1; }
status=0
grep "util.windows for Lua" "$scratch/first.log" "$scratch/log"
grep -q "util.windows for Lua $version " "$scratch/log" || { echo "FAIL not configured for Lua $version"; status=1; }
installed=$(cd "$scratch/prefix" && find . -type f)
echo "installed: $installed"
[ "$installed" = "./lib/lua/$version/util/windows.so" ] || { echo "FAIL not in lib/lua/$version/util"; status=1; }
LUA_PATH="$lua_dir/?.lua" LUA_CPATH="$scratch/prefix/lib/lua/$version/?.so" "$lua" "$lua_dir/entry.lua" || status=1

# A folder of the user's own wins over the Lua's, also at the next configure.
cmake -S "$source_dir" -B "$scratch/build" -DUTIL_WINDOWS_MODULE_DIR=mine > "$scratch/log" 2>&1 &&
cmake -S "$source_dir" -B "$scratch/build" >> "$scratch/log" 2>&1 &&
cmake --install "$scratch/build" --prefix "$scratch/own" >> "$scratch/log" 2>&1 || {
  cat "$scratch/log"; exit 1; }
own=$(cd "$scratch/own" && find . -type f)
echo "installed with a folder of the user's: $own"
[ "$own" = "./mine/windows.so" ] || { echo "FAIL not in the user's folder"; status=1; }

# "installed" is the module installed above.
IFS='
'
set -- $(printf '%s\n' "$@" | sed "s|^installed|$scratch/prefix/lib/lua/$version|")
unset IFS
sh "$(dirname "$0")/wrong_lua.sh" .so "" "$@" || status=1
exit $status
