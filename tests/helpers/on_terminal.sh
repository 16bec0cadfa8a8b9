#!/bin/sh
# on_terminal.sh COMMAND...
# Runs COMMAND REPORT with a pseudo-terminal (of 80x24, through $PTYRUN) as
# its standard streams, so that under Wine it has a console of its own, and
# prints the REPORT it writes. Exits with COMMAND's status.
set -eu
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
"$PTYRUN" "$@" "$report" >/dev/null || status=$?
cat "$report"
exit $status
