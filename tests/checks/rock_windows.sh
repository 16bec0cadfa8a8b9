#!/bin/sh
# rock_windows.sh SOURCE_DIR TOOLCHAIN LUA_INCDIR LUA_EXE LUA_VERSION WINE
# The rock's Windows build: the rockspec's CMake commands (rock_cmake.lua),
# cross-compiled with TOOLCHAIN, against the Lua LUA_VERSION of LUA_EXE's
# folder as a user's own Lua, run by Debian's lua5.1 (HOST_LUA); the
# installed util/windows.dll then passes entry.lua in LUA_EXE.
set -eu
. "$(dirname "$0")/checks.sh"
source_dir=$1 toolchain=$2 incdir=$3 lua=$4 version=$5 wine=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A copy of the sources, as a rock would unpack them (rock.sh).
mkdir "$scratch/src"
cp -r "$source_dir/CMakeLists.txt" "$source_dir/src" "$source_dir/cmake" \
  "$source_dir"/*.rockspec "$scratch/src/"
mkdir "$scratch/src/tests"
if ! (cd "$scratch/src" && CMAKE_TOOLCHAIN_FILE=$toolchain "$HOST_LUA" \
    "$source_dir/tests/helpers/rock_cmake.lua" util-windows-scm-1.rockspec \
    "$scratch/tree" "$incdir" "$(dirname "$lua")" "$version") > "$scratch/log" 2>&1; then
  cat "$scratch/log"; fail "the rockspec's CMake commands"; checks_done
fi
grep '^+ ' "$scratch/log"
installed=$(cd "$scratch/tree" && find . -type f | sort | tr '\n' ' ')
echo "installed: $installed"
check "installed lib/lua/$version/util/windows.dll alone" \
  [ "$installed" = "./lib/lua/$version/util/windows.dll " ] || true
check "entry.lua passes in $lua" env LUA_PATH="$source_dir/tests/lua/?.lua" \
  LUA_CPATH="$scratch/tree/lib/lua/$version/?.dll" "$wine" "$lua" "$source_dir/tests/lua/entry.lua" || true
checks_done
