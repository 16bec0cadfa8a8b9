#!/bin/sh
# reproducible.sh BUILD_DIR TOOLCHAIN SOURCES OTHER
# A build of the same sources in the folder OTHER, whose path has another
# length, gives the same DLLs, zips, test kits and rocks server folders as
# BUILD_DIR. OTHER stays for the next run, which rebuilds there only what
# the sources changed, as in BUILD_DIR; where it does not exist yet (a fresh
# clone), the build there is a clean one.
set -eu
. "$(dirname "$0")/checks.sh"
build=$(cd "$1" && pwd) toolchain=$2 sources=$(cd "$3" && pwd)
other=$(mkdir -p "$4" && cd "$4" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The tree's own generator, whose link lines give the test programs their
# import order; OTHER made with another is made anew.
generator() { cmake -D TREE="$1" -D NAME=CMAKE_GENERATOR -P "$source_dir/tools/tree_value.cmake"; }
generator=$(generator "$build")
if [ -f "$other/CMakeCache.txt" ] && [ "$(generator "$other")" != "$generator" ]; then
  rm -rf "$other" && mkdir -p "$other"
fi
if ! { cmake -G "$generator" -S "$source_dir" -B "$other" -DCMAKE_TOOLCHAIN_FILE="$source_dir/$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DDEBIAN_SOURCES="$sources" -DUTIL_WINDOWS_TESTS=ON \
    > "$scratch/log" 2>&1 &&
    cmake --build "$other" --target dist -j "$(nproc)" >> "$scratch/log" 2>&1; }; then
  cat "$scratch/log"; fail "a build in $other"; checks_done
fi
for file in $(cd "$build" && echo lua5.*/util/windows.dll lua5.*/mime/core.dll \
    dist/*.zip dist/rocks/*/*); do
  check "the same bytes in both builds: $file" cmp "$build/$file" "$other/$file" || true
done
checks_done
