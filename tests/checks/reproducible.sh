#!/bin/sh
# reproducible.sh BUILD_DIR TOOLCHAIN SOURCES
# A clean build of the same sources in another folder, with a path of
# another length, gives the same DLLs, zips, test kits and rocks server
# folders as BUILD_DIR.
set -eu
. "$(dirname "$0")/checks.sh"
build=$(cd "$1" && pwd) toolchain=$2 sources=$(cd "$3" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
other="$scratch/another/folder/$(basename "$build")"
if ! { cmake -S "$source_dir" -B "$other" -DCMAKE_TOOLCHAIN_FILE="$source_dir/$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DDEBIAN_SOURCES="$sources" -DUTIL_WINDOWS_TESTS=ON \
    > "$scratch/log" 2>&1 &&
    cmake --build "$other" --target dist -j "$(nproc)" >> "$scratch/log" 2>&1; }; then
  cat "$scratch/log"; fail "a clean build in $other"; checks_done
fi
for file in $(cd "$build" && echo lua5.*/util/windows.dll lua5.*/mime/core.dll \
    dist/*.zip dist/rocks/*/*); do
  check "the same bytes in both builds: $file" cmp "$build/$file" "$other/$file"
done
checks_done
