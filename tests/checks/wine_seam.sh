#!/bin/sh
# wine_seam.sh WINE_RUN WINE
# The seam for Wine's faults, WINE_RUN (wine/wine_run.sh), in a prefix of
# its own ($WINEPREFIX), whose server the fixture started: commands of our
# own stand in for a test, so that what the seam does is all that is seen.
# - A command whose server ends under it (killed here, as a crash ends it)
#   is stopped soon after, not at its time limit, and runs again, once,
#   with the server started anew, after a RETRY line that says so; with
#   RETRIES=0 (`make test RETRIES=0`) it runs once, and fails with a FAIL
#   line that gives the evidence, and no RETRY line.
# - A command that fails while its server runs keeps its status, and does
#   not run again.
# - The command reads the seam's own standard input.
# - At the end, the stop fixture's wine_stop.sh stops the server and the
#   programs of the one killed, whose services outlive it; then the server
#   starts again, as the fixture left it.
# Each runs with no RETRY_LOG, so that `make test` counts none of these.
set -eu
. "$(dirname "$0")/checks.sh"
wine_run=$1 wine=$2
. "$(dirname "$wine_run")/wine_server.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
seam() {  # COMMAND...: its status in $status, its output in $out
  status=0
  out=$(env -u RETRY_LOG UTIL_WINDOWS_TEST=seam SERVER_GONE_GRACE=1 \
    sh "$wine_run" "$wine" "$@" 2>&1) || status=$?
  printf '%s\n' "$out"
}
says() { printf '%s\n' "$out" | grep -q "$1"; }
never_says() { ! says "$1"; }

# Its first run ends the server and then would wait for a minute; its
# second passes. Each run adds a line to $scratch/runs.
started=$(date +%s)
seam sh -c 'echo run >> "$1"; if [ "$(wc -l < "$1")" = 1 ]; then
  kill -9 "$(cat "$WINEPREFIX/wineserver.pid")"; sleep 60; exit 1; fi; echo "second run"' \
  - "$scratch/runs"
took=$(($(date +%s) - started))
runs=$(wc -l < "$scratch/runs")
check "a run whose server ended is stopped soon after, not at its limit (took $took s)" \
  [ "$took" -lt 30 ] || true
evidence="the prefix's wineserver (pid [0-9]*) ended during the test, which exited with"
prefix_facts
if [ "${RETRIES:-}" = 0 ]; then
  check "with RETRIES=0, it fails (exit $status)" [ "$status" != 0 ] || true
  check "with RETRIES=0, it runs once ($runs runs)" [ "$runs" = 1 ] || true
  check "with RETRIES=0, no RETRY line" never_says "^RETRY" || true
  check "with RETRIES=0, its FAIL line names the ended server" \
    says "^FAIL Wine itself failed the test, and RETRIES=0 kept it from a second run: $evidence" || true
  # The server anew, as a second run would have had it, for the checks below.
  start_wine_server "$wine"
else
  check "it runs again, and passes" [ "$status" = 0 ] || true
  check "it runs twice ($runs runs)" [ "$runs" = 2 ] || true
  check "its RETRY line names the ended server" says "^RETRY seam: $evidence" || true
  check "the second run had a server" says "^second run$" || true
  check "a server runs again (recorded: $(cat "$server_pid_file"); running: $(prefix_servers))" \
    [ -n "$(server_pid)" ] || true
fi

seam sh -c 'exit 3'
check "a failure with the server running keeps its status ($status)" [ "$status" = 3 ] || true
check "and does not run again" never_says "^RETRY" || true

out=$(echo "ours" | env -u RETRY_LOG UTIL_WINDOWS_TEST=seam sh "$wine_run" "$wine" \
  sh -c 'read -r line; echo "read $line"' 2>&1) || true
check "the command reads the seam's input: $out" says "^read ours$" || true

out=$(sh "$(dirname "$wine_run")/wine_stop.sh" 2>&1)
printf '%s\n' "$out"
check "wine_stop.sh stops the killed server's programs" \
  says "^stopped [1-9][0-9]* Wine program(s) that no server stopped: .*services.exe" || true
# A killed program takes a while to end under load: 6 of 7 took over 1 s.
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
  left=$(prefix_programs)
  [ -n "$left" ] || break
  sleep 0.5
done
check "no Wine program of the prefix is left: $(for p in $left; do
  printf '%s ' "$p" "$(cat "/proc/$p/comm" 2>/dev/null)"; done)" [ -z "$left" ] || true
# The prefix as the fixture left it, with its server, for the others' check.
start_wine_server "$wine"
checks_done
