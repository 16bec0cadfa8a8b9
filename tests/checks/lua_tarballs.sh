#!/bin/sh
# lua_tarballs.sh SOURCE_DIR TARBALL
# The rows whose Lua comes from a tarball (TARBALL is one, the real file),
# configured with the tests on:
# - with no tarball in LUA_TARBALLS, the row is left out, in one line that
#   names the file, its SHA-256 and -DLUA_TARBALLS, and the other rows stay;
# - with a file of that name whose SHA-256 differs, the configure stops and
#   says so, before anything is unpacked.
set -eu
. "$(dirname "$0")/checks.sh"
source_dir=$1 tarball=$2
name=$(basename "$tarball")
version=$(printf '%s\n' "$name" | sed 's/^lua-\([0-9]*\.[0-9]*\)\..*/\1/')
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/none" "$scratch/other"

if ! cmake -S "$source_dir" -B "$scratch/build" -DUTIL_WINDOWS_TESTS=ON \
    -DLUA_TARBALLS="$scratch/none" > "$scratch/log" 2>&1; then
  cat "$scratch/log"; fail "a configure without $name"; checks_done
fi
grep "left out" "$scratch/log" || true
check "one line says Lua $version is left out" [ "$(grep -c "left out" "$scratch/log")" = 1 ] || true
check "it names $name, its SHA-256 and -DLUA_TARBALLS" grep -q \
  "^-- Lua $version left out: no $name in $scratch/none; put it there (SHA-256 [0-9a-f]\{64\}), or name its folder with -DLUA_TARBALLS=" \
  "$scratch/log" || true
tests=$(cd "$scratch/build" && ctest -N)
check "no Lua $version test without it" sh -c '! printf "%s\n" "$1" | grep -q "lua$2\."' - "$tests" "$version" || true
check "the other Luas' tests stay" sh -c 'printf "%s\n" "$1" | grep -q "lua5\.4\.entry"' - "$tests" || true

# A file of the right name with other bytes: its first half.
head -c "$(($(wc -c < "$tarball") / 2))" "$tarball" > "$scratch/other/$name"
rm -rf "$scratch/build"
stopped=no
cmake -S "$source_dir" -B "$scratch/build" -DUTIL_WINDOWS_TESTS=ON \
  -DLUA_TARBALLS="$scratch/other" > "$scratch/log" 2>&1 || stopped=yes
check "a configure with a $name of other bytes stops" [ "$stopped" = yes ] || true
found=$(sha256sum < "$scratch/other/$name" | cut -c1-64)
wanted=$(sha256sum < "$tarball" | cut -c1-64)
said=$(tr -s '\n ' '  ' < "$scratch/log")
printf '%s\n' "$said" | grep -o "$name: SHA-256 .* that" || true
check "it names the SHA-256 it found and the one the row gives" \
  sh -c 'printf "%s\n" "$1" | grep -q "$2: SHA-256 $3, not the $4 that"' - "$said" "$name" "$found" "$wanted" || true
check "nothing of it was unpacked" [ ! -e "$scratch/build/lua-sources/${name%.tar.gz}" ] || true
checks_done
