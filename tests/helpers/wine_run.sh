#!/bin/sh
# wine_run.sh WINE COMMAND...
# Runs a Windows test's COMMAND in the Wine prefix $WINEPREFIX, whose one
# persistent wineserver wine_start.sh started for the whole run. Now and
# then that server crashes: Debian 12's wineserver (Wine 8.0) follows a
# null pointer in wake_up, called from its console code while it releases
# the handles of a process that has ended (four core dumps, one stack from
# the ended thread down), and writes "wineserver crashed, please enable
# coredumps (ulimit -c unlimited) and restart." to its log. A program that
# was talking to it then hangs or fails, and the next one starts a server
# of its own, in whatever mount namespace it runs in. So:
# - a server that has ended before COMMAND starts is started anew, here,
#   outside any test's namespace, and that counts as a retry (RETRIES=0
#   turns this off too);
# - where COMMAND fails and the server that ran when it began has ended,
#   that is Wine's failure, not the module's: the server is started anew
#   and COMMAND runs again (tests/checks/checks.sh's retry, with its RETRY
#   line).
# Either way the server starts as at the start of the run, services and
# all (helpers/wine_server.sh), once any server that a test's program
# started inside the test's own mount namespace is stopped; and its RETRY
# line gives the last thing our server wrote to its log, if anything.
# COMMAND runs with the address space laid out without randomization
# (setarch -R), which its Wine programs inherit. Debian's Wine has no
# preloader to reserve the low address space, and its loader is a fixed
# executable at 0x7d000000, above which the kernel starts its heap at a
# random place: now and then (about once in a few thousand 64-bit starts,
# under load) that heap covers 0x7ffe0000, where Windows' shared user data
# must go. WINEDEBUG=+process then shows "err:virtual:virtual_alloc_first_teb
# wine: failed to map the shared user data: c0000018", and the program never
# starts.
# A program that talks to an ended server hangs: COMMAND is stopped after
# $WINE_TEST_TIMEOUT seconds (180 by default, less than half of ctest's
# timeout, so that a retry has time to run), which then counts as its
# failure. Exits with COMMAND's status, and prints what it printed.
set -u
. "$(dirname "$0")/../checks/checks.sh"
. "$(dirname "$0")/wine_server.sh"
wine=$1
shift
prefix_facts
# Stops the prefix's servers in other mount namespaces, and says so.
stop_strays() {
  strays=$(prefix_servers | awk -v own="$own_namespace" '$2 != own { printf " %s", $1 }')
  [ -n "$strays" ] || return 0
  kill $strays 2>/dev/null
  for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 $strays 2>/dev/null || break; sleep 0.2; done
  kill -9 $strays 2>/dev/null
  printf '; stopped the server%s that a test started in its own mount namespace' "$strays"
}
# What the server last said of itself, if anything, for a RETRY line.
server_said() {
  said=$(tail -n 1 "$WINEPREFIX/wineserver.log" 2>/dev/null)
  if [ -n "$said" ]; then printf '; it said "%s"' "$said"; fi
}

pid=$(server_pid)
if [ -z "$pid" ] && [ "${RETRIES:-}" != 0 ]; then
  note_retry "the prefix's wineserver had ended before the test$(server_said)$(stop_strays); started anew"
  start_wine_server "$wine"
  pid=$(server_pid)
fi
server_ended() {
  if [ "$retry_status" = 0 ] || [ "$retry_status" = 77 ] || kill -0 "${pid:-0}" 2>/dev/null; then
    return 1
  fi
  echo "the prefix's wineserver (pid $pid) ended during the test, which exited with $retry_status$(server_said)$(stop_strays)"
  start_wine_server "$wine"
  pid=$(server_pid)
}
retry 1 server_ended setarch -R timeout -k 5 "${WINE_TEST_TIMEOUT:-180}" "$@"
printf '%s' "$retry_outputs"
exit "$retry_status"
