#!/bin/sh
# release_rockspec.sh SOURCE_DIR VERSION LUA_VERSION... [ROCK...]
# The release rockspec, util-windows-VERSION-1.rockspec, is the scm rockspec
# but for its version (and a comment); and each rockspec's Lua range is that
# of the rows' Lua versions, LUA_VERSION... in order: from the first up to
# the one after the last. Each binary ROCK (<folder>/<Lua version>/<rock>)
# carries the release rockspec but for that range, which names its own Lua:
# "lua ~> <Lua version>". Each rockspec's description names the same
# Luas: "Lua <first> to <last>".
set -eu
. "$(dirname "$0")/checks.sh"
cd "$1"
version=$2
release=util-windows-$version-1.rockspec
shift 2
versions= rocks=
for argument in "$@"; do
  case $argument in
    *.rock) rocks="$rocks $argument" ;;
    *) versions="$versions $argument" ;;
  esac
done
set -- $versions
last=$(eval echo "\${$#}")
range="lua >= $1, < ${last%.*}.$((${last#*.} + 1))"
for rockspec in util-windows-scm-1.rockspec "$release"; do
  check "$rockspec depends on \"$range\"" grep -q "^ *\"$range\",\$" "$rockspec"
  check "$rockspec describes Lua $1 to $last" grep -q "(Lua $1 to $last, LuaJIT)" "$rockspec"
done
if ! check "a rockspec $release for the project's version $version" [ -f "$release" ]; then
  checks_done
fi
check "$release is version $version-1" grep -qx "version = \"$version-1\"" "$release"
strip() { grep -v '^version = \|^ *--' "$1" | sed 's/ *--.*//'; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
strip util-windows-scm-1.rockspec > "$scratch/scm" && strip "$release" > "$scratch/release"
check "$release is the scm rockspec, but for its version" diff "$scratch/scm" "$scratch/release"
for rock in $rocks; do
  lua=$(basename "$(dirname "$rock")")
  "$DEBIAN_PYTHON" -c 'import sys, zipfile
sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' "$rock" "$release" \
    > "$scratch/rock" || true
  check "$(basename "$rock") for Lua $lua depends on \"lua ~> $lua\"" \
    grep -qx "  \"lua ~> $lua\"," "$scratch/rock"
  sed "s/^  \"lua ~> $lua\",\$/  \"$range\",/" "$scratch/rock" > "$scratch/unpinned"
  check "$(basename "$rock") for Lua $lua carries $release, but for that line" \
    diff "$release" "$scratch/unpinned"
done
checks_done
