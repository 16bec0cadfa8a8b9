# wine_server.sh, sourced by wine_start.sh, wine_run.sh and wine_stop.sh: the
# one way the tests start a prefix's wineserver, and find it.
#
#   start_wine_server WINE  starts the one persistent wineserver of
#                           $WINEPREFIX, and then its Windows services
#   prefix_facts            learns where $WINEPREFIX's server works, and this
#                           shell's mount namespace, for the two below
#   server_pid              the pid of the prefix's server in this mount
#                           namespace, if one runs
#   prefix_servers          each server of the prefix, as "PID MOUNT_NAMESPACE"
#   prefix_programs         the pids of every Wine program and server whose
#                           environment names $WINEPREFIX
#   stop_processes WHAT PID...  kills them, and says "stopped N WHAT: NAMES"
#
# The server starts outside any private mount namespace: it opens files for
# its clients, so a server started inside a fixture's namespace would show
# that fixture to every test. The services (wineboot, services.exe and the
# drivers it starts) are started here, by a program of our own with
# /dev/null for its streams: the first program of a new server starts them
# otherwise, and they keep that program's terminal or pipe open for as long
# as they run, so a test whose program was first would wait for the end of
# its output until it timed out (seen in a test whose server was started
# anew between two tries). setsid -w waits for wineserver, which returns
# once its daemon is ready: without it, under load, wineboot could start a
# server of its own first, one that ends whenever the prefix is idle, and
# ours would not start at all. The server's own error messages go to
# wineserver.log in the prefix, where a test that finds its server ended
# looks.
start_wine_server() {
  setsid -w "$WINESERVER" -p < /dev/null > /dev/null 2>> "$WINEPREFIX/wineserver.log"
  prefix_facts
  rm -f "$server_pid_file"
  started=$(server_pid)
  echo "$started" > "$server_pid_file"
  setarch -R "$1" wineboot -i < /dev/null > /dev/null 2>&1
}

# The server works in a folder named after the prefix's device and inode,
# but for the moments it saves the registry in the prefix itself (measured:
# 0.06 % of the time, idle; more under load, when a test that looked only
# for the folder took a live server for an ended one).
prefix_facts() {
  server_folder="server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
  prefix_folder=$(cd "$WINEPREFIX" && pwd -P)
  own_namespace=$(readlink /proc/self/ns/mnt)
  server_pid_file=$WINEPREFIX/wineserver.pid
}
is_prefix_server() {  # PID
  case "$(readlink "/proc/$1/cwd" 2>/dev/null)" in
    */"$server_folder"|"$prefix_folder") return 0 ;;
  esac
  return 1
}
# The prefix's servers: ours, started by start_wine_server outside any
# namespace, and any that a test's program started (argv[0] "wineserver")
# after ours crashed. One started in a test's private mount namespace sees
# that test's files (a resolv.conf fixture) and would open them for every
# later program of the prefix.
prefix_servers() {
  for server in $(pgrep -f '(^|/)wineserver(32|64)?( |$)' 2>/dev/null); do
    if is_prefix_server "$server"; then echo "$server $(readlink "/proc/$server/ns/mnt")"; fi
  done
}
# Ours is the one start_wine_server found and wrote down, while it runs;
# only when it has ended are all the processes searched. pgrep reads every
# process's command line: searched so before each Windows test, pgrep (with
# the resolv.conf tests' own) took 4 % of the CPU of a Windows tree's tests
# (perf, over the whole machine).
server_pid() {
  { read -r recorded < "$server_pid_file"; } 2>/dev/null || recorded=
  if [ -n "$recorded" ] && is_prefix_server "$recorded" &&
      [ "$(readlink "/proc/$recorded/ns/mnt" 2>/dev/null)" = "$own_namespace" ]; then
    echo "$recorded"
  else
    prefix_servers | awk -v own="$own_namespace" '$2 == own { print $1; exit }'
  fi
}
# Read from each process's environment: a program of a server that ended
# is no client of any server that runs.
prefix_programs() {
  for environ in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
    process=${environ%/environ}
    case "$(readlink "$process/exe" 2>/dev/null)" in
      */wine|*/wine64|*/wine-preloader|*/wine64-preloader|*/wineserver*) echo "${process#/proc/}" ;;
    esac
  done
}
stop_processes() {
  what=$1
  shift
  names=$(for p in "$@"; do cat "/proc/$p/comm" 2>/dev/null; done | sort -u | tr '\n' ' ')
  kill -9 "$@" 2>/dev/null
  echo "stopped $# $what: $names"
}
