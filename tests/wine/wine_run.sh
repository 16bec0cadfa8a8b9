#!/bin/sh
# wine_run.sh WINE COMMAND...
# Runs a Windows test's COMMAND in the Wine prefix $WINEPREFIX, whose one
# persistent wineserver wine_start.sh started for the whole run; and is the
# one seam for Wine's own faults, the only code that runs a test again.
# CONTRIBUTING.md, "Wine's faults", tells the faults that Wine has shown
# here (the crashed server, the shared user data) and why this does what
# follows.
#
# A test that finds evidence that Wine itself failed (a program that never
# started, no console, a file still held; never what the module returned)
# says so in one line, "WINE FAULT <evidence>", and exits with the code
# reserved for that, which this names in WINE_FAULT_CODE for the tests
# (testing.wine_failed, checks.sh's wine_fault). Then, or where COMMAND
# fails and the server that ran when it began has ended, COMMAND runs once
# more, after a line "RETRY <test>: <evidence>" on standard error and in
# $RETRY_LOG, which `make test` counts; RETRIES=0 turns that off. A test
# that Wine failed and that does not run again fails, with the evidence.
# What the seam mends without a second run it says in a line "MENDED
# <test>: <what>", on standard error and in $RETRY_LOG too: a test's own
# "WINE MENDED <what>" line (checks.sh's wine_mended), and the processes
# that a run left in a resolv.conf fixture's mount namespace
# (with_resolv_conf.sh names it in $NAMESPACE_FILE, by the pid of a process
# that holds it open). They are found by the inode of each process's mount
# namespace, all read by one stat, which takes a quarter of the time of
# pgrep --ns.
#
# A server that has ended before COMMAND starts, or before it runs again,
# is started anew, here, outside any test's namespace, as at the start of
# the run, services and all (wine_server.sh), once any server that a
# test's program started inside the test's own mount namespace is stopped;
# the first counts as a retry too, and each RETRY line gives the last thing
# our server wrote to its log, if anything.
# COMMAND runs with the address space laid out without randomization
# (setarch -R), which its Wine programs inherit. Each run of COMMAND is
# stopped $SERVER_GONE_GRACE seconds after the server that ran when it
# began has ended, and in any case after $WINE_RUN_TIMEOUT seconds
# (tests/CMakeLists.txt derives it from ctest's limit, less than half of
# that, so that a second run has time); either then counts as its failure.
# Exits with COMMAND's status, and prints what it printed.
set -u
. "$(dirname "$0")/wine_server.sh"
. "$(dirname "$0")/../checks/checks.sh"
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

WINE_FAULT_CODE=75
export WINE_FAULT_CODE
test_name=${UTIL_WINDOWS_TEST:-$*}
seam_line() {  # RETRY|MENDED WHAT
  line="$1 $test_name: $2"
  printf '%s\n' "$line" >&2
  if [ -n "${RETRY_LOG:-}" ]; then printf '%s\n' "$line" >> "$RETRY_LOG"; fi
}
note_retry() { seam_line RETRY "$1"; }
pid=$(server_pid)
if [ -z "$pid" ] && [ "${RETRIES:-}" != 0 ]; then
  note_retry "the prefix's wineserver had ended before the test$(server_said)$(stop_strays); started anew"
  start_wine_server "$wine"
  pid=$(server_pid)
fi
# One run of COMMAND: its output in $output, its status in $status; then
# the evidence, if any, that Wine failed it in $evidence. The output goes
# through a file, not a pipe: a process that left timeout's process group
# (a service of a server that a test's program started after the prefix's
# crashed) would hold a pipe open after the run is stopped, and the test
# would wait for the pipe's end until ctest stopped it, as one did for
# 400 s.
output_file=$(mktemp)
NAMESPACE_FILE=$(mktemp)
export NAMESPACE_FILE
trap 'rm -f "$output_file" "$NAMESPACE_FILE"' EXIT
# Stops what the run left in its mount namespace, if it had one of its own,
# and then the namespace's holder.
stop_namespace() {
  { read -r holder < "$NAMESPACE_FILE"; } 2>/dev/null || holder=
  : > "$NAMESPACE_FILE"
  [ -n "$holder" ] || return 0
  namespace=$(stat -L -c %i "/proc/$holder/ns/mnt" 2>/dev/null) || return 0
  left=$(stat -L -c "%i %n" /proc/[0-9]*/ns/mnt 2>/dev/null |
    awk -v ns="$namespace" -v holder="$holder" \
      '$1 == ns { split($2, path, "/"); if (path[3] != holder) print path[3] }')
  if [ -n "$left" ]; then
    # shellcheck disable=SC2086
    seam_line MENDED "$(stop_processes "process(es) that the run left in its mount namespace" $left)"
  fi
  kill "$holder" 2>/dev/null
}
SERVER_GONE_GRACE=${SERVER_GONE_GRACE:-5}
# Stops RUN once the server has ended, which it asks once a second. It is
# given none of our streams: a sleep of it that outlives the run then holds
# no pipe that ctest reads.
stop_when_server_ends() {  # RUN
  [ -n "${pid:-}" ] || return 0
  while kill -0 "$pid" 2>/dev/null; do sleep 1; done
  sleep "$SERVER_GONE_GRACE"
  kill "$1" 2>/dev/null
}
# COMMAND runs in the background, which would give it /dev/null for its
# input: it keeps ours, through descriptor 3.
run_once() {
  status=0
  exec 3<&0
  setarch -R timeout -k 5 "$WINE_RUN_TIMEOUT" "$@" <&3 3<&- > "$output_file" 2>&1 &
  run=$!
  stop_when_server_ends "$run" < /dev/null > /dev/null 2>&1 3<&- &
  watcher=$!
  wait "$run" || status=$?
  kill "$watcher" 2>/dev/null
  exec 3<&-
  stop_namespace
  output=$(cat "$output_file")
  printf '%s\n' "$output" | sed -n 's/^WINE MENDED //p' | while read -r what; do
    seam_line MENDED "$what"
  done
  evidence=
  if [ "$status" = "$WINE_FAULT_CODE" ]; then
    evidence=$(wine_fault_in "$output")
  elif [ "$status" != 0 ] && [ "$status" != "$skip_code" ] && ! kill -0 "${pid:-0}" 2>/dev/null; then
    evidence="the prefix's wineserver (pid $pid) ended during the test, which exited with $status$(server_said)$(stop_strays)"
  fi
}
run_once "$@"
runs=1
if [ -n "$evidence" ] && [ "${RETRIES:-}" != 0 ]; then
  runs=2
  printf '%s\n' "$output"
  note_retry "$evidence"
  if ! kill -0 "${pid:-0}" 2>/dev/null; then
    start_wine_server "$wine"
    pid=$(server_pid)
  fi
  run_once "$@"
fi
printf '%s\n' "$output"
if [ -n "$evidence" ]; then
  if [ "$runs" = 2 ]; then why="in both runs"; else why="and RETRIES=0 kept it from a second run"; fi
  printf 'FAIL Wine itself failed the test, %s: %s\n' "$why" "$evidence"
  exit 1
fi
exit "$status"
