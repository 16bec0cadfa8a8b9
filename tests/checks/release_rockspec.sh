#!/bin/sh
# release_rockspec.sh SOURCE_DIR LUA_VERSION... [RELEASE_ROCKSPEC ROCK...]
# The scm rockspec's Lua range is that of the rows' Lua versions,
# LUA_VERSION... in order: from the first up to the one after the last; its
# description names the same Luas: "Lua <first> to <last>". The release
# rockspec that the build made, util-windows-<version>-1.rockspec, is the
# scm one at that version. Each binary ROCK (<folder>/<Lua version>/<rock>)
# carries the release rockspec but for that range, which names its own Lua:
# "lua ~> <Lua version>".
set -eu
. "$(dirname "$0")/checks.sh"
cd "$1"
shift
versions= release= rocks=
for argument in "$@"; do
  case $argument in
    *.rock) rocks="$rocks $argument" ;;
    *.rockspec) release=$argument ;;
    *) versions="$versions $argument" ;;
  esac
done
set -- $versions
last=$(eval echo "\${$#}")
range="lua >= $1, < ${last%.*}.$((${last#*.} + 1))"
scm=util-windows-scm-1.rockspec
check "$scm depends on \"$range\"" grep -q "^ *\"$range\",\$" "$scm" || true
check "$scm describes Lua $1 to $last" grep -q "(Lua $1 to $last, LuaJIT)" "$scm" || true
[ -n "$release" ] || checks_done
release_name=$(basename "$release")
version=${release_name#util-windows-}
version=${version%.rockspec}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
check "$release_name is version $version" grep -qx "version = \"$version\"" "$release" || true
grep -v '^version = ' "$scm" > "$scratch/scm" && grep -v '^version = ' "$release" > "$scratch/release"
check "$release_name is the scm rockspec, but for its version" \
  diff "$scratch/scm" "$scratch/release" || true
for rock in $rocks; do
  lua=$(basename "$(dirname "$rock")")
  "$DEBIAN_PYTHON" -c 'import sys, zipfile
sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' "$rock" "$release_name" \
    > "$scratch/rock" || true
  check "$(basename "$rock") for Lua $lua depends on \"lua ~> $lua\"" \
    grep -qx "  \"lua ~> $lua\"," "$scratch/rock" || true
  sed "s/^  \"lua ~> $lua\",\$/  \"$range\",/" "$scratch/rock" > "$scratch/unpinned"
  check "$(basename "$rock") for Lua $lua carries $release_name, but for that line" \
    diff "$release" "$scratch/unpinned" || true
done
checks_done
