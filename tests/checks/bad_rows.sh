#!/bin/sh
# bad_rows.sh SOURCE_DIR
# A row of tests/scripts.cmake that no tree can run, or that the kit's
# README cannot list, stops the configure with the row and the name at
# fault; a good row is taken.
set -eu
check=$1/tests/checks/bad_row.cmake
status=0
expect() {  # WANT ROW TEXT: WANT "fails" or "taken"
  want=$1 row=$2 text=$3
  # CMake wraps its messages: the words are compared, not the lines.
  if out=$(cmake -DROW="$row" -P "$check" 2>&1); then got=taken; else got=fails; fi
  out=$(printf '%s' "$out" | tr '\n' ' ' | tr -s ' ')
  echo "$got: $row"
  [ "$got" = "$want" ] || { echo "FAIL $row: $want, but $got"; status=1; }
  case "$out" in *"$text"*) ;; *) echo "FAIL $row: no \"$text\" in: $out"; status=1 ;; esac
}
expect taken 'lua_test(entry HOSTS native windows)' 'taken: lua_test(entry HOSTS native windows)'
expect fails 'lua_test(entry HOSTS nativ windwos)' 'lua_test(entry HOSTS nativ windwos): no tree knows the host "nativ"'
expect fails 'lua_test(entry HOSTS native windwos)' 'no tree knows the host "windwos"'
expect fails 'lua_test(entry CHILDREN HOSTS native)' 'lua_test(entry CHILDREN HOSTS native): no such key: CHILDREN'
expect fails 'lua_test(entry HOSTS native ENVV X=1)' 'no tree knows the host "ENVV"'
expect fails 'lua_test(entry HOSTS kit)' 'a row the kit runs says what it CHECKS'
exit $status
