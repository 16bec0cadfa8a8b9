#!/bin/sh
# with_resolv_conf.sh RESOLV_CONF COMMAND...
# Runs COMMAND in a private mount namespace where RESOLV_CONF stands in for
# /etc/resolv.conf. Root makes one directly; another user makes it inside an
# unprivileged user namespace, where the kernel allows that, unless
# RESOLV_CONF_NEEDS_ROOT gives the reason why COMMAND cannot run in one.
# Elsewhere the test is skipped (77).
# Once COMMAND has ended, whatever it left running in the namespace, which
# holds this test's processes alone, is stopped: where the Wine prefix's
# server had crashed, COMMAND's first Windows program started a server of
# its own in here, and the services that server started (services.exe,
# winedevice.exe and the like) outlived it, keeping the test's output
# open, so that the test waited for the end of that output until ctest
# stopped it after 400 s. They are found by the inode of each process's
# mount namespace, all read by one stat, which takes a quarter of the time
# of pgrep --ns (that reads each process's status too). This runs without
# the sanitizer runtime that LD_PRELOAD gives a checked tree's tests: pgrep
# never ended under AddressSanitizer's.
set -eu
fixture=$1; shift
if [ "$(id -u)" = 0 ]; then
  namespace="unshare -m --propagation private"
elif [ -n "${RESOLV_CONF_NEEDS_ROOT:-}" ]; then
  echo "skipped: binding a resolv.conf fixture needs root here: $RESOLV_CONF_NEEDS_ROOT"
  exit 77
else
  namespace="unshare -rm --propagation private"
fi
if ! $namespace true 2>/dev/null; then
  echo "skipped: this system does not allow a private mount namespace ($namespace)"
  exit 77
fi
# So is it when the test's time limit stops COMMAND (wine_run.sh's timeout
# sends TERM to this shell too).
exec $namespace sh -c '
  fixture=$1; shift
  mount --bind "$fixture" /etc/resolv.conf || exit 1
  stop_the_rest() {
    unset LD_PRELOAD
    own=$(stat -L -c %i /proc/$$/ns/mnt)
    for pid in $(stat -L -c "%i %n" /proc/[0-9]*/ns/mnt 2>/dev/null |
        awk -v own="$own" '\''$1 == own { split($2, path, "/"); print path[3] }'\''); do
      [ "$pid" = $$ ] || kill -9 "$pid" 2>/dev/null || true
    done
  }
  trap "stop_the_rest; exit 143" TERM
  status=0
  "$@" || status=$?
  stop_the_rest
  exit $status' with_resolv_conf "$fixture" "$@"
