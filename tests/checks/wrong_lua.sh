#!/bin/sh
# wrong_lua.sh SUFFIX RUNNER FOLDER|HOST|TEXT...
# A module built for another Lua: for each case, util/windows<SUFFIX> in
# FOLDER, loaded into the interpreter HOST (run through RUNNER, such as
# wine, unless RUNNER is ""), is a failure of require whose message holds
# TEXT, and the host carries on and exits normally: no crash.
set -eu
. "$(dirname "$0")/checks.sh"
suffix=$1 runner=$2; shift 2
for case in "$@"; do
  folder=${case%%|*} rest=${case#*|}
  host=${rest%%|*} text=${rest#*|}
  code=0
  message=$(LUA_CPATH="$folder/?$suffix" $runner "$host" -e 'local ok, e = pcall(require, "util.windows")
    io.write(ok and "loaded" or tostring(e))' 2>&1 | tr -d '\r') || code=$?
  echo "$folder in $host: $message"
  check "$folder in $host: a failure of require with \"$text\"" \
    sh -c 'case "$1" in *"$2"*) ;; *) exit 1 ;; esac' - "$message" "$text" || true
  check "$folder in $host: the host carries on, and exits with 0, not $code" [ "$code" = 0 ] || true
done
checks_done
