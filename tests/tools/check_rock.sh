#!/bin/sh
# check_rock.sh SOURCE_DIR LUA...
# `luarocks make` of the rockspec into a scratch tree, offline, then each
# interpreter requires util.windows from that tree.
set -eu
source_dir=$1; shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A copy of the sources, so the rock's build folder stays out of the tree.
mkdir "$scratch/src"
cp -r "$source_dir/CMakeLists.txt" "$source_dir/src" "$source_dir/cmake" \
  "$source_dir"/*.rockspec "$scratch/src/"
mkdir "$scratch/src/tests"   # not built: the tests are off by default
(cd "$scratch/src" && luarocks --lua-version 5.1 --tree "$scratch/tree" \
  make --deps-mode none util-windows-scm-1.rockspec) > "$scratch/log" 2>&1 || {
  cat "$scratch/log"; exit 1; }
module=$(find "$scratch/tree" -name windows.so)
echo "installed: ${module#$scratch/tree/}"
[ "$module" = "$scratch/tree/lib/lua/5.1/util/windows.so" ]
for lua in "$@"; do
  printf "%s: " "$lua"
  LUA_CPATH="$scratch/tree/lib/lua/5.1/?.so" "$lua" -e '
    local w = require "util.windows"
    assert(w.version == "-3.14", "version")
    assert(type(w.get_nameservers) == "function")
    print("loaded util.windows from the rock tree")'
done
