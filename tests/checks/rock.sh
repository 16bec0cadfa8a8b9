#!/bin/sh
# rock.sh SOURCE_DIR VERSION=LUA...
# `luarocks --lua-version VERSION make` of the rockspec into a scratch tree,
# offline, for each Lua VERSION; then the interpreter LUA loads util.windows
# from lib/lua/VERSION/ of that tree, and entry.lua passes.
set -eu
. "$(dirname "$0")/checks.sh"
source_dir=$1; shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A copy of the sources, so the rock's build folder stays out of the tree.
mkdir "$scratch/src"
cp -r "$source_dir/CMakeLists.txt" "$source_dir/src" "$source_dir/cmake" \
  "$source_dir"/*.rockspec "$scratch/src/"
mkdir "$scratch/src/tests"   # not built: the tests are off by default
lua_dir=$source_dir/tests/lua
for pair in "$@"; do
  version=${pair%%=*} lua=${pair#*=}
  tree=$scratch/tree-$version
  rm -rf "$scratch/src/build.luarocks"
  if ! (cd "$scratch/src" && luarocks --lua-version "$version" --tree "$tree" \
      make --deps-mode none util-windows-scm-1.rockspec) > "$scratch/log" 2>&1; then
    cat "$scratch/log"; fail "luarocks make for Lua $version"; continue
  fi
  module=$(find "$tree" -name windows.so)
  echo "Lua $version: installed ${module#$tree/}"
  check "Lua $version: installed in lib/lua/$version/util" \
    [ "$module" = "$tree/lib/lua/$version/util/windows.so" ]
  check "Lua $version: entry.lua passes in $lua" env LUA_PATH="$lua_dir/?.lua" \
    LUA_CPATH="$tree/lib/lua/$version/?.so" "$lua" "$lua_dir/entry.lua"
done
checks_done
