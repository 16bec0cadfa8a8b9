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
. "$(dirname "$0")/checks.sh"
source_dir=$1 include_dir=$2 version=$3 lua=$4; shift 4
lua_dir=$source_dir/tests/lua
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! cmake -S "$source_dir" -B "$scratch/build" > "$scratch/first.log" 2>&1; then
  cat "$scratch/first.log"; fail "a plain configure"; checks_done
fi
if ! { cmake -S "$source_dir" -B "$scratch/build" -DLUA_INCLUDE_DIR="$include_dir" > "$scratch/log" 2>&1 &&
    cmake --build "$scratch/build" -j 4 >> "$scratch/log" 2>&1 &&
    cmake --install "$scratch/build" --prefix "$scratch/prefix" >> "$scratch/log" 2>&1; }; then
  cat "$scratch/log"; fail "configured again for Lua $version, built and installed"; checks_done
fi
grep "util.windows for Lua" "$scratch/first.log" "$scratch/log"
check "configured for Lua $version" grep -q "util.windows for Lua $version " "$scratch/log" || true
installed=$(cd "$scratch/prefix" && find . -type f)
echo "installed: $installed"
check "installed in lib/lua/$version/util" [ "$installed" = "./lib/lua/$version/util/windows.so" ] || true
check "the installed module passes entry.lua in $lua" env LUA_PATH="$lua_dir/?.lua" \
  LUA_CPATH="$scratch/prefix/lib/lua/$version/?.so" "$lua" "$lua_dir/entry.lua" || true

# A folder of the user's own wins over the Lua's, also at the next configure.
if ! { cmake -S "$source_dir" -B "$scratch/build" -DUTIL_WINDOWS_MODULE_DIR=mine > "$scratch/log" 2>&1 &&
    cmake -S "$source_dir" -B "$scratch/build" >> "$scratch/log" 2>&1 &&
    cmake --install "$scratch/build" --prefix "$scratch/own" >> "$scratch/log" 2>&1; }; then
  cat "$scratch/log"; fail "configured with a folder of the user's, and again"; checks_done
fi
own=$(cd "$scratch/own" && find . -type f)
echo "installed with a folder of the user's: $own"
check "installed in the user's folder" [ "$own" = "./mine/windows.so" ] || true

# "installed" is the module installed above.
IFS='
'
set -- $(printf '%s\n' "$@" | sed "s|^installed|$scratch/prefix/lib/lua/$version|")
unset IFS
sub_check sh "$(dirname "$0")/wrong_lua.sh" .so "" "$@"
checks_done
