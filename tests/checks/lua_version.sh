#!/bin/sh
# lua_version.sh SOURCE_DIR INCLUDE_DIR VERSION LUA [FOLDER|HOST|TEXT...]
# A configure with -DLUA_INCLUDE_DIR=INCLUDE_DIR builds for the Lua of that
# lua.h: it says so, installs into lib/lua/VERSION/util/, and the installed
# module passes entry.lua in LUA. Then the wrong Lua: for each
# FOLDER|HOST|TEXT, the module in FOLDER (or the installed one, for
# "installed") loaded into the interpreter HOST is a failure of require whose
# message holds TEXT, and not a crash.
set -eu
source_dir=$1 include_dir=$2 version=$3 lua=$4; shift 4
lua_dir=$source_dir/tests/lua
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake -S "$source_dir" -B "$scratch/build" -DLUA_INCLUDE_DIR="$include_dir" > "$scratch/log" 2>&1 &&
cmake --build "$scratch/build" -j 4 >> "$scratch/log" 2>&1 &&
cmake --install "$scratch/build" --prefix "$scratch/prefix" >> "$scratch/log" 2>&1 || {
  cat "$scratch/log"; exit 1; }
status=0
grep "util.windows for Lua" "$scratch/log"
grep -q "util.windows for Lua $version " "$scratch/log" || { echo "FAIL not configured for Lua $version"; status=1; }
installed=$(cd "$scratch/prefix" && find . -type f)
echo "installed: $installed"
[ "$installed" = "./lib/lua/$version/util/windows.so" ] || { echo "FAIL not in lib/lua/$version/util"; status=1; }
LUA_PATH="$lua_dir/?.lua" LUA_CPATH="$scratch/prefix/lib/lua/$version/?.so" "$lua" "$lua_dir/entry.lua" || status=1

for case in "$@"; do
  folder=${case%%|*} rest=${case#*|}
  host=${rest%%|*} text=${rest#*|}
  [ "$folder" = installed ] && folder=$scratch/prefix/lib/lua/$version
  code=0
  message=$(LUA_CPATH="$folder/?.so" "$host" -e 'local ok, e = pcall(require, "util.windows")
    io.write(ok and "loaded" or tostring(e))' 2>&1) || code=$?
  echo "$folder in $host: $message"
  case "$message" in
    *"$text"*) [ "$code" = 0 ] || { echo "FAIL exit code $code"; status=1; } ;;
    *) echo "FAIL not a failure of require with \"$text\""; status=1 ;;
  esac
done
exit $status
