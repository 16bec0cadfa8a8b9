#!/bin/sh
# msvc_refused.sh SOURCE_DIR
# Configuring for Windows with an MSVC-style compiler (Debian's clang-cl)
# stops at once with the message that says so. Debian has no Windows SDK to
# link a test program with, so CMake's compiler check builds a static
# library instead, as it would succeed on a machine with Visual Studio.
set -eu
. "$(dirname "$0")/checks.sh"
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER=clang-cl-14 -DCMAKE_CXX_COMPILER=clang-cl-14 \
    -DCMAKE_LINKER=lld-link-14 -DCMAKE_AR=llvm-lib-14 -DCMAKE_RC_COMPILER=llvm-rc-14 \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY > "$scratch/log" 2>&1; then
  cat "$scratch/log"; fail "configuring with clang-cl succeeded"; checks_done
fi
sed -n '/CMake Error/,/^$/p' "$scratch/log"
check "configuring failed with the refusal" grep -q "MSVC-style compiler" "$scratch/log" || true
check "clang-cl was the compiler" grep -q "Check for working CXX compiler: .*clang-cl" "$scratch/log" || true
[ "$checks_failed" = 0 ] || cat "$scratch/log"
checks_done
