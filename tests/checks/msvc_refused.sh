#!/bin/sh
# msvc_refused.sh SOURCE_DIR
# Configuring for Windows with an MSVC-style compiler (Debian's clang-cl)
# stops at once with the message that says so. Debian has no Windows SDK to
# link a test program with, so CMake's compiler check builds a static
# library instead, as it would succeed on a machine with Visual Studio.
set -eu
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER=clang-cl-14 -DCMAKE_CXX_COMPILER=clang-cl-14 \
    -DCMAKE_LINKER=lld-link-14 -DCMAKE_AR=llvm-lib-14 -DCMAKE_RC_COMPILER=llvm-rc-14 \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY > "$scratch/log" 2>&1; then
  cat "$scratch/log"; echo "FAIL configuring with clang-cl succeeded"; exit 1
fi
grep -q "MSVC-style compiler" "$scratch/log" || {
  cat "$scratch/log"; echo "FAIL configuring failed, but not with the refusal"; exit 1; }
grep -q "Check for working CXX compiler: .*clang-cl" "$scratch/log" || {
  cat "$scratch/log"; echo "FAIL clang-cl was not the compiler"; exit 1; }
sed -n '/CMake Error/,/^$/p' "$scratch/log"
