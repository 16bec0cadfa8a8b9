#!/bin/sh
# rock.sh SOURCE_DIR VERSION=LUA=INCLUDE_DIR...
# `luarocks --lua-version VERSION make` of the rockspec into a scratch tree,
# offline, for each Lua VERSION, whose lua.h is in INCLUDE_DIR; then the
# interpreter LUA loads util.windows from lib/lua/VERSION/ of that tree, and
# entry.lua passes. LuaRocks is Debian's, or, with LUAROCKS_SOURCES set,
# LuaRocks' own src/ folder there, run by the Lua LUAROCKS_LUA and told the
# host's interpreter, which it would look for on the PATH.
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
luarocks() {
  if [ -n "${LUAROCKS_SOURCES:-}" ]; then
    LUA_PATH="$LUAROCKS_SOURCES/?.lua;;" LUAROCKS_CONFIG=$scratch/config.lua \
      "$LUAROCKS_LUA" "$LUAROCKS_SOURCES/bin/luarocks" "$@"
  else
    command luarocks "$@"
  fi
}
for pair in "$@"; do
  version=${pair%%=*} include_dir=${pair##*=}
  lua=${pair#*=} && lua=${lua%=*}
  tree=$scratch/tree-$version
  # Debian's LuaRocks 3.8 finds a lua.h by the number it gives for
  # LUA_VERSION_NUM, which 5.5's lua.h gives as an expression.
  if [ -z "${LUAROCKS_SOURCES:-}" ] &&
      ! grep -Eq '^#define[[:space:]]+LUA_VERSION_NUM[[:space:]]+[0-9]+' "$include_dir/lua.h"; then
    not_run "Lua $version" "$include_dir/lua.h gives LUA_VERSION_NUM as an expression, which Debian's LuaRocks $(luarocks --version | sed -n '1s/.* //p') cannot read" 3
    continue
  fi
  printf 'variables = { LUA = [[%s]] }\n' "$lua" > "$scratch/config.lua"
  rm -rf "$scratch/src/build.luarocks"
  if ! (cd "$scratch/src" && luarocks --lua-version "$version" --tree "$tree" \
      make --deps-mode none util-windows-scm-1.rockspec LUA_INCDIR="$include_dir") > "$scratch/log" 2>&1; then
    cat "$scratch/log"; fail "luarocks make for Lua $version"; continue
  fi
  module=$(find "$tree" -name windows.so)
  echo "Lua $version: installed ${module#$tree/}"
  check "Lua $version: installed in lib/lua/$version/util" \
    [ "$module" = "$tree/lib/lua/$version/util/windows.so" ] || true
  check "Lua $version: entry.lua passes in $lua" env LUA_PATH="$lua_dir/?.lua" \
    LUA_CPATH="$tree/lib/lua/$version/?.so" "$lua" "$lua_dir/entry.lua" || true
done
checks_done
