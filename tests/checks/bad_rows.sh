#!/bin/sh
# bad_rows.sh SOURCE_DIR
# A row of tests/scripts.cmake that no tree can run, or that the kit's
# README cannot list, stops the configure with the row and the name at
# fault; a good row is taken.
set -eu
. "$(dirname "$0")/checks.sh"
row_check=$1/tests/checks/bad_row.cmake
expect() {  # WANT ROW TEXT: WANT "fails" or "taken"
  want=$1 row=$2 text=$3
  # CMake wraps its messages: the words are compared, not the lines.
  if out=$(cmake -DROW="$row" -P "$row_check" 2>&1); then got=taken; else got=fails; fi
  out=$(printf '%s' "$out" | tr '\n' ' ' | tr -s ' ')
  echo "$got: $row"
  check "$row: $want, and $got" [ "$got" = "$want" ] || true
  check "$row: \"$text\" in: $out" sh -c 'case "$1" in *"$2"*) ;; *) exit 1 ;; esac' - "$out" "$text" || true
}
expect taken 'lua_test(entry HOSTS native windows WINE_ONLY why)' 'taken: lua_test(entry HOSTS native windows WINE_ONLY why)'
expect fails 'lua_test(entry HOSTS native windows)' 'a row of the windows host says why only Wine can run it'
expect fails 'lua_test(entry HOSTS nativ windwos)' 'lua_test(entry HOSTS nativ windwos): no tree knows the host "nativ"'
expect fails 'lua_test(entry HOSTS native windwos)' 'no tree knows the host "windwos"'
expect fails 'lua_test(entry CHILDREN HOSTS native)' 'lua_test(entry CHILDREN HOSTS native): no such key: CHILDREN'
expect fails 'lua_test(entry HOSTS native ENVV X=1)' 'no tree knows the host "ENVV"'
expect fails 'lua_test(entry HOSTS kit)' 'a row the kit runs says what it CHECKS'
expect fails 'lua_test(entry HOSTS kit CHECKS x ENV X=1)' 'the kit cannot give a script ENV'
expect fails 'lua_test(entry HOSTS kit CHECKS x CHILD)' 'the kit cannot give a script CHILD'
expect fails 'lua_test(entry HOSTS kit CHECKS x ARGS a)' 'the kit cannot give a script ARGS'
expect fails 'lua_test(entry HOSTS kit CHECKS x RESOLV_CONF each)' 'the kit cannot give a script RESOLV_CONF'
expect fails 'lua_test(entry HOSTS windows kit CHECKS x)' 'drop the windows host'
expect taken 'lua_test(entry HOSTS native kit CHECKS x)' 'taken: lua_test(entry HOSTS native kit CHECKS x)'
checks_done
