#!/bin/sh
# dll_faults.sh OBJCOPY PYTHON DLL README
# dll.py catches what it claims: on copies of the shipped DLL with one
# fault each, made with objcopy, it fails, and names that fault. DLL is
# built for Lua 5.1.
set -eu
. "$(dirname "$0")/checks.sh"
objcopy=$1 python=$2 dll=$3 readme=$4
check=$(dirname "$0")/dll.py
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SOURCE_DATE_EPOCH=0   # objcopy then keeps the timestamp at 0
plant() {  # NAME FAILED_CHECK OBJCOPY_OPTIONS...
  name=$1 expected=$2; shift 2
  mkdir "$scratch/$name"
  copy="$scratch/$name/$(basename "$dll")"
  cp "$dll.debug" "$copy.debug"
  "$objcopy" "$@" "$dll" "$copy"
  if "$python" "$check" "$copy" "$readme" lua51.dll > "$scratch/$name.out"; then
    fail "$name: the check passed"
  elif check "$name: reported as \"$expected\"" grep -q "^FAIL $expected" "$scratch/$name.out"; then
    echo "$name: $(grep "^FAIL" "$scratch/$name.out" | tr '\n' ' ')"
  else
    cat "$scratch/$name.out"
  fi
}
echo "int debug_info;" > "$scratch/section"
plant debug_section "no debug section" --add-section .debug_info="$scratch/section"
plant no_relocations "base relocations" --remove-section .reloc
plant newer_subsystem "subsystem version" --subsystem windows:6.0
checks_done
